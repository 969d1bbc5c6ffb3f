#pragma once

#include "common/time/DateTimeSpan.h"
#include "gui/app/document/DocumentView.h"
#include "gui/viewing/ViewServices.h"
#include "gui/app/views/metadata/MetadataDropTarget.h"
#include "gui/viewing/values/ViewValueDataQuery.h"
#include "gui/app/views/values/ValueCache.h"
#include "gui/app/views/values/ValueQueryLists.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QMenu;

namespace Metier_Velmar {
class CVlmDataFile;
class CVlmObject;
} // namespace Metier_Velmar
namespace Metier_Velmar_DataModel {
class CVlmDataLayer;
class CVlmDataModel;
} // namespace Metier_Velmar_DataModel
namespace Outils_Controles_HierarchicalGrid {
class CHGItem;
class CHGItmSection;
class CHGItmStatic;
class CHierarchicalGridControl;
} // namespace Outils_Controles_HierarchicalGrid

namespace Application_Velmar {

class CVlmDocument;
class IVlmGraphEcho;

// The query manager must outlive the view, or DetachQueries be called before it goes.
using SVlmViewValueServices = SVlmViewServices;

// The instant-values panel: a grid whose first row shows the graph cursor's instant and, below
// it, one section per layer with a row per field of the project's instant-values settings
// (sections of a data file kept together, captions coloured by the file's kind). Each layer's
// values are read by one query at a time on the document's loader; the rows show what the
// value cache holds for the current instant. Numeric values can be echoed as markers on the
// graph view. It takes definitions dropped from the metadata tree and follows the hints 0, 2,
// 8, 9, 27, 31 to 35 and 43. User-interface thread only.
class CVlmViewValue : public QWidget,
                      public IVlmViewMetadataDropTarget,
                      public Application::IDocumentView,
                      public IVlmViewValueQueryClient {
    Q_OBJECT
public:
    static constexpr int kRemoveCommand = 32874;
    static constexpr int kEchoInstantValuesCommand = 32878;

    explicit CVlmViewValue(const SVlmViewValueServices& services, QWidget* parent = nullptr);
    // Takes back every query, waiting for the running one: no completion reaches the view.
    ~CVlmViewValue() override;

    // Shown with a project, hidden without; the pending queries taken back, the cache emptied,
    // the rows rebuilt.
    void OnInitialUpdate();
    // Another document (null for none), then as OnInitialUpdate. The caller registers the
    // view with the document.
    void SetDocument(CVlmDocument* document);
    void OnUpdate(Application::IDocumentView* sender, int hint, Persistance::CObject* object) override;
    // The graph view's cursor moved to `time` (project time).
    void SetInstant(const Outils_Temps::CDateTimeSpan& time);
    // After the settings dialog: the instant and the values formatted anew.
    void OnSettingsChanged();
    // The graph view whose markers echo the values; not owned, null to unlink.
    void SetGraphView(IVlmGraphEcho* graphView) { m_graphView = graphView; }
    // Takes every query back for good before the query manager goes.
    void DetachQueries();
    // The label column's width into viewValue/firstColumnWidth, for the next run: the main
    // window calls it when it closes.
    void StoreLabelColumnWidth();

    // Commands: Remove (the selected entry row) and Echo instant values on graph.
    void OnRemove();
    bool OnUpdateRemove() const;
    void OnEchoInstantValues();
    // Enabled with a project; checked while the echo is on.
    void OnUpdateEchoInstantValues(bool& enabled, bool& checked) const;
    // The context menu's items, with their states; the view runs them.
    QMenu* CreateContextMenu(QWidget* parent);

    // IVlmViewMetadataDropTarget: a measure or enum definition not shown yet, whatever the point.
    bool CanDrop(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) override;
    void DragOver(const QPoint&, Metier_Velmar_DataModel::CVlmFieldDef*) override {}
    void DragLeave() override {}
    bool Drop(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) override;
    QWidget* GetDropWindow() override { return this; }

    // IVlmViewValueQueryClient
    void OnValueQueryCompleted(CVlmViewValueDataQuery* query) override;
    void OnValueQueryAborted(CVlmViewValueDataQuery* query) override;

    // What the view holds, for the main frame and tests.
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* GetGrid() const { return m_grid; }
    Outils_Controles_HierarchicalGrid::CHGItmStatic* GetTimeRow() const { return m_timeRow; }
    Outils_Controles_HierarchicalGrid::CHGItmSection* SectionOfLayer(const Metier_Velmar_DataModel::CVlmDataLayer* layer) const;
    Outils_Controles_HierarchicalGrid::CHGItmStatic* RowOfEntry(const Metier_Velmar::CVlmObject* entry) const;
    Outils_Controles_HierarchicalGrid::CHGItmSection* FirstSectionOfFile(const Metier_Velmar::CVlmDataFile* file) const;
    Outils_Controles_HierarchicalGrid::CHGItmSection* LastSectionOfFile(const Metier_Velmar::CVlmDataFile* file) const;
    const CVlmValueCache& GetValueCache() const { return m_cache; }
    const CVlmValueQueryLists& GetQueries() const { return *m_queries; }
    bool IsInstantSet() const { return m_instantSet; }
    const Outils_Temps::CDateTimeSpan& GetInstant() const { return m_instant; }
    bool IsEchoToGraph() const { return m_echoToGraph; }

    void Rebuild();
    void AddEntryRow(Metier_Velmar::CVlmObject* entry);
    void RemoveEntryRow(Metier_Velmar::CVlmObject* entry);
    void RemoveDataFileRows(Metier_Velmar::CVlmDataFile* dataFile);
    void OnDataModelRebuilt(Metier_Velmar::CVlmDataFile* dataFile);
    void AddMissingRows(Metier_Velmar::CVlmDataFile* dataFile);
    void RequestValue(Metier_Velmar_DataModel::CVlmDataLayer* layer);
    void RefreshRows();

    // The grid takes the whole view, whose layout has no other content to size it by.
    QSize sizeHint() const override { return {250, 200}; }
    QSize minimumSizeHint() const override { return {80, 60}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct SEntryKey {
        Metier_Velmar::CVlmDataFile* dataFile = nullptr;
        std::uint16_t channelId = 0;
        std::int32_t fieldIndex = 0;
        bool measure = false;
    };
    // What an entry row shows: a measure or an enum entry of the settings.
    static bool EntryKey(const Metier_Velmar::CVlmObject* entry, SEntryKey& key);
    bool HasModel() const;
    Metier_Velmar_DataModel::CVlmDataModel* Model() const;
    void AppendTimeRow();
    void FormatTimeRow();
    // Repaints the grid now, so that it follows the cursor while queries run.
    void RepaintNow();
    std::string SectionCaption(const Metier_Velmar_DataModel::CVlmDataLayer& layer) const;
    std::int32_t SectionColor(const Metier_Velmar_DataModel::CVlmDataLayer& layer) const;
    // Removes a section with its rows and fixes the file's first and last sections.
    void DeleteSection(Outils_Controles_HierarchicalGrid::CHGItmSection* section, bool hideEchoes);
    void HideEcho(const Metier_Velmar::CVlmObject* entry);
    // Echo of one measure row from its layer's record.
    void EchoRow(const Metier_Velmar::CVlmObject* entry, bool show);
    std::string RowText(const Metier_Velmar::CVlmObject* entry, const Metier_Velmar_DataModel::CVlmDataLayer& layer,
                        const CVlmValueCache::SRecord& record) const;
    // Drops the records of layers the model no longer holds for the file (all of them for a
    // file that leaves).
    void ForgetLayersOf(const Metier_Velmar::CVlmDataFile* dataFile, bool all);
    void CancelQueriesOf(const Metier_Velmar::CVlmDataFile* dataFile, const std::uint16_t* channelId);
    void ResetLayer(Metier_Velmar_DataModel::CVlmDataLayer* layer);

    SVlmViewValueServices m_services;
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* m_grid = nullptr;
    Outils_Controles_HierarchicalGrid::CHGItmStatic* m_timeRow = nullptr;
    std::map<const Metier_Velmar_DataModel::CVlmDataLayer*, Outils_Controles_HierarchicalGrid::CHGItmSection*> m_sections;
    std::map<const Metier_Velmar::CVlmObject*, Outils_Controles_HierarchicalGrid::CHGItmStatic*> m_rows;
    std::map<const Metier_Velmar::CVlmDataFile*, Outils_Controles_HierarchicalGrid::CHGItmSection*> m_firstSections;
    std::map<const Metier_Velmar::CVlmDataFile*, Outils_Controles_HierarchicalGrid::CHGItmSection*> m_lastSections;
    std::unique_ptr<CVlmValueQueryLists> m_queries;
    Outils_Temps::CDateTimeSpan m_instant{0};
    bool m_instantSet = false;
    CVlmValueCache m_cache;
    bool m_echoToGraph = true;
    IVlmGraphEcho* m_graphView = nullptr;
};

} // namespace Application_Velmar
