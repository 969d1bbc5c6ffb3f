#pragma once

#include "gui/app/document/DocumentView.h"
#include "gui/app/views/metadata/MetadataDrag.h"

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QTreeWidget>

#include <map>
#include <vector>

namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
}
namespace Metier_Velmar {
class CVlmDataFile;
}
namespace Metier_Velmar_DataModel {
class CVlmDataLayer;
}

namespace Application_Velmar {

class CVlmDocument;

// The tree of what the project's data files hold: one root item per layer that is present and
// has definitions, in data-file order (main input, output, then the additional files), with
// its measure and enum definitions as children. It follows the document's hints 0, 1, 2, 27
// and 31, and is the drag source of the definitions: a drag runs under the view's mouse grab
// and ends on release, Escape, focus loss or window deactivation. User-interface thread only.
class CVlmViewMetadata : public QTreeWidget, public Application::IDocumentView {
    Q_OBJECT
public:
    // The document is not owned and its creator registers the view with it; `configuration`
    // gives viewMetadata/translateChannelLabel and displayChannelLabel (null: their defaults).
    CVlmViewMetadata(CVlmDocument* document, const Application_Velmar_Configuration::CVlmCnfConfigFile* configuration,
                     QWidget* parent = nullptr);
    ~CVlmViewMetadata() override;

    // Shown with a project, hidden without; rebuilt either way.
    void OnInitialUpdate();
    // Another document (null for none): any drag ends, then as OnInitialUpdate. The caller
    // registers the view with the document.
    void SetDocument(CVlmDocument* document);
    void OnUpdate(Application::IDocumentView* sender, int hint, Persistance::CObject* object) override;

    // Drop targets in the order they are asked; not owned.
    void AddDropTarget(IVlmViewMetadataDropTarget* target) { m_drag.AddDropTarget(target); }
    void RemoveDropTarget(IVlmViewMetadataDropTarget* target) { m_drag.RemoveDropTarget(target); }
    CVlmMetadataDrag& GetDrag() { return m_drag; }

    // Every item anew from the project's model.
    void Rebuild();
    void OnDataFileAdded(Metier_Velmar::CVlmDataFile* dataFile);
    void OnDataFileRemoved(Metier_Velmar::CVlmDataFile* dataFile);
    // Adds the file's layers that turned present at their model places among its items.
    void SyncFileLayers(Metier_Velmar::CVlmDataFile* dataFile);
    // Drops the items of layers the model no longer holds, then SyncFileLayers.
    void OnDataFileUpdated(Metier_Velmar::CVlmDataFile* dataFile);

    QTreeWidgetItem* ItemOfLayer(const Metier_Velmar_DataModel::CVlmDataLayer* layer) const;
    QTreeWidgetItem* FirstItemOfFile(const Metier_Velmar::CVlmDataFile* dataFile) const;
    QTreeWidgetItem* LastItemOfFile(const Metier_Velmar::CVlmDataFile* dataFile) const;
    // The layer of a root item, the definition of a child item; null for none.
    static Persistance::CObject* ItemObject(const QTreeWidgetItem* item);
    // The text of a layer's root item.
    std::string LayerText(const Metier_Velmar_DataModel::CVlmDataLayer& layer) const;

    // Starts dragging the item's definition under the view's mouse grab (the tree's own drag
    // detection calls it); false for a layer item or while a drag is under way.
    bool BeginDrag(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Root item of a layer at `index` among the root items; null, nothing inserted, for a
    // layer not present or without definitions.
    QTreeWidgetItem* InsertLayer(Metier_Velmar_DataModel::CVlmDataLayer* layer, int index);
    // The file's layers in model order from `index` on; returns the last item inserted.
    QTreeWidgetItem* InsertFileLayers(Metier_Velmar::CVlmDataFile* dataFile, int index);
    // Where the items of a file without items go: after the last item of the nearest file
    // before it in project order, else first.
    int InsertionIndexOf(const Metier_Velmar::CVlmDataFile* dataFile) const;
    std::vector<Metier_Velmar::CVlmDataFile*> ProjectFiles() const;
    std::vector<Metier_Velmar_DataModel::CVlmDataLayer*> ModelLayersOf(const Metier_Velmar::CVlmDataFile* dataFile) const;
    void ForgetFile(const Metier_Velmar::CVlmDataFile* dataFile);
    void DeleteRootItem(QTreeWidgetItem* item);
    // Follows the drag's pointer state; ends the grab once the drag is over.
    void UpdateDragPointer();

    CVlmDocument* m_document;
    const Application_Velmar_Configuration::CVlmCnfConfigFile* m_configuration;
    QIcon m_images[5];
    QCursor m_acceptCursor;
    QCursor m_refuseCursor;
    std::map<const Metier_Velmar::CVlmDataFile*, QTreeWidgetItem*> m_firstItems;
    std::map<const Metier_Velmar::CVlmDataFile*, QTreeWidgetItem*> m_lastItems;
    std::map<const Metier_Velmar_DataModel::CVlmDataLayer*, QTreeWidgetItem*> m_layerItems;
    CVlmMetadataDrag m_drag;
    bool m_grabbing = false;
    bool m_cursorOverridden = false;
    QPointer<QWidget> m_grabber;
    // Where the left button went down, for the drag threshold.
    bool m_pressed = false;
    QPoint m_pressPoint;
};

} // namespace Application_Velmar
