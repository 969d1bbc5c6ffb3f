#pragma once

#include "gui/app/shell/CommandTarget.h"
#include "gui/app/shell/MainFrameInterface.h"
#include "gui/app/shell/MenuResources.h"
#include "gui/tools/KalfusReceiver.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QDockWidget;
class QMenu;
class QProgressBar;
class QToolBar;

namespace Persistance_Kvf {
class IKvfReaderSource;
}
namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
class CVlmCnfViewProcessing;
}

namespace Application_Velmar {

class CAsyncQueryManager;
class CKvfFileCache;
class CVlmAdaptorSet;
class CVlmDocumentSimulationRun;
class CVlmOutputWnd;
class CVlmProjectDocument;
class CVlmView1D;
class CVlmViewMetadata;
class CVlmViewProcessing;
class CVlmViewValue;

// What the frame's data views read with; none is owned, each may be null (the defaults, no
// packet-file cache).
struct SVlmFrameViewServices {
    Application_Velmar_Configuration::CVlmCnfConfigFile* configuration = nullptr;
    CVlmAdaptorSet* adaptors = nullptr;
    CKvfFileCache* cache = nullptr;
    Persistance_Kvf::IKvfReaderSource* source = nullptr; // where the views read the data files
};

// The main window: menu bar, Standard and Tools toolbars, status bar with the progress of an
// engine run, the graph view in the client area and four panes (Processing, Variables,
// Instant values, Output). Commands of the menus and buttons go through its router: the
// views, the document, this frame, then the application.
class CVlmProjectMainFrame : public QMainWindow,
                             public IVlmMainFrame,
                             public ICommandTarget,
                             public IKalfusReceiverTarget {
    Q_OBJECT
public:
    explicit CVlmProjectMainFrame(Outils_Application::IUiDispatcher& dispatcher,
                                  const SVlmFrameViewServices& views = {}, QWidget* parent = nullptr);
    ~CVlmProjectMainFrame() override;

    // Targets asked before this frame (views, document) and after it (application).
    void SetCommandTargets(std::vector<ICommandTarget*> before, std::vector<ICommandTarget*> after);
    // Asked when the window is to close; false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { m_closeQuery = std::move(query); }
    // Menu texts of the recent files ("&1 name"), most recent first.
    void SetRecentFilesProvider(std::function<std::vector<std::string>()> provider)
    {
        m_recentFiles = std::move(provider);
    }
    // The document whose project the panes show (its views join it); null detaches. The
    // processing view is made again for it (the old one stores its settings first); its
    // Process button runs the document's engine run.
    void AttachDocument(CVlmProjectDocument* document);
    // Before the configuration is saved and freed: the processing view stores its column
    // width, and no view made later reads the configuration.
    void StoreViewSettings();
    // The processing view stores its column width now and keeps following the configuration
    // (a save before exit).
    void WriteViewSettings() const;
    // Theme of general/appearance.
    void ApplyAppearance(int appearance);
    // After the settings changed notations and units: every view shows its values again.
    void RefreshViews();

    // IVlmMainFrame
    void SetProductMode(int mode) override;
    int GetMenuId() const override { return m_menuId; }
    void AppendOutput(const std::string& text) override;
    void SetProgressVisible(bool visible) override;
    void SetProgressPosition(int position) override;
    CKalfusReceiver& GetReceiver() override { return *m_receiver; }
    void SetDocumentTitle(const std::string& title) override;
    // The panes' views shown or hidden by the document's project, and rebuilt.
    void InitialUpdateFrame() override;

    // ICommandTarget: the bars, panes and output panel.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, SCommandState& state) override;

    // IKalfusReceiverTarget
    void OnKalfusProgressPosted() override;
    void OnKalfusMessagePosted() override;

    // Runs a command as its menu item would: only when its update leaves it enabled.
    bool ExecuteCommand(int id);
    SCommandState CommandState(int id) const { return m_router.Update(id); }
    // Brings every menu item and button up to date with the router.
    void UpdateCommands();

    // The menu bar's menu (for tests: ids in order, texts).
    const SMenuResource& GetMenu() const { return m_menu; }
    QAction* Action(int id) const;
    QMenu* TopMenu(const std::string& text) const;
    CVlmOutputWnd* GetOutputWnd() const { return m_output; }
    QProgressBar* GetProgressControl() const { return m_progress; }
    QDockWidget* Pane(int paneId) const;
    QToolBar* Toolbar(int toolbarId) const;
    QWidget* GetGraphView() const;
    CVlmViewProcessing* GetProcessingView() const { return m_processingView; }
    CVlmViewMetadata* GetMetadataView() const { return m_metadataView; }
    CVlmViewValue* GetValueView() const { return m_valueView; }
    CVlmView1D* GetView1D() const { return m_view1D; }
    // The loader of the views' queries.
    CAsyncQueryManager& GetQueryManager() const { return *m_queries; }

    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateBars();
    void CreatePanes(const SVlmFrameViewServices& views);
    void LoadMenu(int menuId);
    void FillMenu(QMenu* menu, const std::vector<SMenuItem>& items);
    void FillRecentFiles(QMenu* menu, QAction* before);
    QAction* CommandAction(int id, const std::string& text);
    void UpdateMenu(QMenu* menu);
    void RefreshIcons();
    CVlmViewProcessing* NewProcessingView(CVlmProjectDocument* document);

    class CActiveProcessingView;
    std::unique_ptr<CActiveProcessingView> m_processingTarget;
    CCommandRouter m_router;
    CVlmProjectDocument* m_document = nullptr;
    std::vector<ICommandTarget*> m_before;
    std::vector<ICommandTarget*> m_after;
    std::function<bool()> m_closeQuery;
    std::function<std::vector<std::string>()> m_recentFiles;
    SMenuResource m_menu;
    int m_menuId = 0;
    std::map<int, QAction*> m_actions;   // one per command id, shared by menus and toolbars
    std::map<int, std::string> m_texts;  // menu text of each command
    QToolBar* m_standardBar = nullptr;
    QToolBar* m_toolsBar = nullptr;
    QProgressBar* m_progress = nullptr;
    QDockWidget* m_processingPane = nullptr;
    QDockWidget* m_variablesPane = nullptr;
    QDockWidget* m_instantValuesPane = nullptr;
    QDockWidget* m_outputPane = nullptr;
    // What the processing views are made with: the expert mode is read once, at start-up.
    CVlmAdaptorSet* m_adaptors = nullptr;
    bool m_expertMode = false;
    Application_Velmar_Configuration::CVlmCnfViewProcessing* m_processingSettings = nullptr;
    std::unique_ptr<CVlmAdaptorSet> m_ownAdaptors; // when the application gives none
    std::unique_ptr<CVlmDocumentSimulationRun> m_run;
    CVlmViewProcessing* m_processingView = nullptr;
    CVlmViewMetadata* m_metadataView = nullptr;
    CVlmViewValue* m_valueView = nullptr;
    CVlmView1D* m_view1D = nullptr;
    CVlmOutputWnd* m_output = nullptr;
    QTimer m_idleUpdate;
    std::unique_ptr<CKalfusReceiver> m_receiver;
    // Outlives the views, which the destructor deletes first.
    std::unique_ptr<CAsyncQueryManager> m_queries;
};

} // namespace Application_Velmar
