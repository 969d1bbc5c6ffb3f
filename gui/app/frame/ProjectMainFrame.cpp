/*
 * The main window builds the menus, two toolbars, a status bar with a progress bar, four dock
 * panes and the graph view in the client area, and sends every command through m_router.
 * CommandAction makes one QAction per command id, and each action runs ExecuteCommand, which
 * checks the router's state before executing. A 250 ms timer and each menu's aboutToShow refresh
 * the enabled and checked states. AttachDocument swaps the processing view and the run for each
 * document and registers the other views with it. The destructor deletes the views before the
 * query manager and the receiver before the processing view.
 */
#include "gui/app/frame/ProjectMainFrame.h"

#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/core/config/VlmCnfSections.h"
#include "gui/app/frame/Appearance.h"
#include "gui/app/frame/CommandIcons.h"
#include "gui/app/frame/OutputWnd.h"
#include "gui/app/frame/DocumentSimulationRun.h"
#include "gui/app/frame/ProductArtwork.h"
#include "gui/app/rows/view/ViewProcessing.h"
#include "gui/app/shell/CommandIds.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/core/StringTable.h"
#include "gui/tools/OutputLine.h"
#include "gui/viewing/AsyncQueryManager.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "gui/app/views/values/ViewValue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

#include <set>

namespace Application_Velmar {

using Outils_Application::LoadString;

namespace {

// Converts using the byte count, so the whole string is read as UTF-8.
QString Qt8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Commands whose actions are checkable; UpdateCommands and UpdateMenu copy the router's checked
// state onto them.
const std::set<int>& ToggleCommands()
{
    static const std::set<int> ids = {ID_VIEW_MENU,           ID_VIEW_STANDARD_TOOLBAR,    ID_VIEW_TOOLS_TOOLBAR,
                                      ID_VIEW_PROCESSING_PANE, ID_VIEW_VARIABLES_PANE,     ID_VIEW_INSTANT_VALUES_PANE,
                                      ID_VIEW_OUTPUT_PANE,    ID_AUTOMATIC_REFRESH,        ID_GRAPH_LEGENDS,
                                      ID_ECHO_INSTANT_VALUES, ID_MODE_POINTER,             ID_MODE_NAVIGATION,
                                      ID_MODE_ZOOM};
    return ids;
}

// Menu text of every command of the full menus, for actions made before their menu.
void CollectTexts(const std::vector<SMenuItem>& items, std::map<int, std::string>& texts)
{
    for (const SMenuItem& item : items) {
        if (item.kind == SMenuItem::Kind::Command)
            texts.emplace(item.id, item.text);
        else if (item.kind == SMenuItem::Kind::Popup)
            CollectTexts(item.items, texts);
    }
}

// Only these four commands have keyboard shortcuts.
QKeySequence ShortcutOf(int id)
{
    switch (id) {
    case ID_FILE_NEW: return QKeySequence(QStringLiteral("Ctrl+N"));
    case ID_FILE_OPEN: return QKeySequence(QStringLiteral("Ctrl+O"));
    case ID_FILE_SAVE: return QKeySequence(QStringLiteral("Ctrl+S"));
    case ID_FILE_PRINT: return QKeySequence(QStringLiteral("Ctrl+P"));
    default: return {};
    }
}

} // namespace

// The processing view's commands while the keyboard focus is in it (the active view).
class CVlmProjectMainFrame::CActiveProcessingView : public ICommandTarget {
public:
    explicit CActiveProcessingView(CVlmProjectMainFrame& frame) : m_frame(frame) {}
    // Commands reach the processing view through this target only while the focus is inside it;
    // otherwise it declines.
    bool OnCommand(int id) override { return IsActive() && m_frame.m_processingView->OnCommand(id); }
    bool OnUpdateCommand(int id, SCommandState& state) override
    {
        // The view reports only whether a command is enabled, so state.checked is left as it was.
        return IsActive() && m_frame.m_processingView->OnUpdateCommand(id, state.enabled);
    }

private:
    bool IsActive() const
    {
        const QWidget* focus = m_frame.focusWidget();
        const QWidget* view = m_frame.m_processingView;
        // isAncestorOf also counts focus on any child widget of the view.
        return view != nullptr && focus != nullptr && (focus == view || view->isAncestorOf(focus));
    }

    CVlmProjectMainFrame& m_frame;
};

CVlmProjectMainFrame::CVlmProjectMainFrame(Outils_Application::IUiDispatcher& dispatcher,
                                           const SVlmFrameViewServices& views, QWidget* parent)
    : QMainWindow(parent), m_processingTarget(std::make_unique<CActiveProcessingView>(*this)),
      m_receiver(std::make_unique<CKalfusReceiver>(&dispatcher, this)),
      m_queries(std::make_unique<CAsyncQueryManager>(dispatcher))
{
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QStringLiteral("MARVO INS"));
    setWindowIcon(ApplicationIcon());
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    // Texts are gathered from the four product-mode menus and the main menu, so an action made for
    // a toolbar before any menu is loaded still gets its label. emplace keeps the first text found
    // for an id.
    for (int menuId = IDR_MENU_MODE0; menuId <= IDR_MENU_MODE0 + 3; ++menuId)
        CollectTexts(LoadMenuResource(menuId).popups, m_texts);
    CollectTexts(LoadMenuResource(IDR_MAINFRAME).popups, m_texts);

    // CreatePanes must run before SetCommandTargets, which adds the graph view created there to
    // the targets.
    CreateBars();
    CreatePanes(views);
    LoadMenu(IDR_MAINFRAME);
    SetCommandTargets({}, {});
    resize(1200, 800);

    // Polls command states every 250 ms, so toolbar buttons follow changes that do not pass
    // through ExecuteCommand.
    m_idleUpdate.setInterval(250);
    connect(&m_idleUpdate, &QTimer::timeout, this, &CVlmProjectMainFrame::UpdateCommands);
    m_idleUpdate.start();
}

CVlmProjectMainFrame::~CVlmProjectMainFrame()
{
    // Detaching removes the three views from the current document, drops the run and replaces the
    // processing view with one that has no document.
    AttachDocument(nullptr);
    // The views before the loader of their queries; the tree holds the value view as a target.
    delete m_metadataView;
    m_metadataView = nullptr;
    delete m_valueView;
    m_valueView = nullptr;
    delete m_view1D;
    m_view1D = nullptr;
    m_queries.reset();
    // Posts of the receiver still queued must not reach a dead frame.
    m_receiver.reset();
    // The processing view before the run it calls.
    delete m_processingView;
    m_processingView = nullptr;
}

void CVlmProjectMainFrame::SetCommandTargets(std::vector<ICommandTarget*> before, std::vector<ICommandTarget*> after)
{
    m_before = std::move(before);
    m_after = std::move(after);
    // The active view first: the processing view while the focus is in it, else the graph view.
    std::vector<ICommandTarget*> targets{m_processingTarget.get()};
    if (m_view1D != nullptr)
        targets.push_back(m_view1D);
    targets.insert(targets.end(), m_before.begin(), m_before.end());
    targets.push_back(this);
    targets.insert(targets.end(), m_after.begin(), m_after.end());
    m_router.SetTargets(std::move(targets));
}

QAction* CVlmProjectMainFrame::CommandAction(int id, const std::string& text)
{
    // One action per id: a later call returns the existing action and ignores any new text.
    const auto found = m_actions.find(id);
    if (found != m_actions.end())
        return found->second;
    const auto known = m_texts.find(id);
    // An empty text falls back to the collected menu text; if neither exists, the label is empty.
    const std::string& menuText = text.empty() && known != m_texts.end() ? known->second : text;
    auto* action = new QAction(Qt8(menuText), this);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    action->setData(id);
    action->setToolTip(Qt8(MenuLabel(menuText)));
    action->setStatusTip(Qt8(MenuLabel(menuText)));
    action->setCheckable(ToggleCommands().count(id) > 0);
    // Icons use the current ButtonText colour; RefreshIcons redraws them when the theme changes.
    action->setIcon(CommandIcon(id, palette().color(QPalette::ButtonText)));
    action->setIconVisibleInMenu(false);
    const QKeySequence shortcut = ShortcutOf(id);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the shortcut works whatever menu is shown, or none
    }
    // Every trigger goes through ExecuteCommand, so the router can refuse a command even while its
    // action still looks enabled.
    connect(action, &QAction::triggered, this, [this, id]() { ExecuteCommand(id); });
    m_actions[id] = action;
    return action;
}

QAction* CVlmProjectMainFrame::Action(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

void CVlmProjectMainFrame::CreateBars()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    menuBar()->setWindowTitle(Qt8(LoadString(kIdsMenuBarTitle)));

    m_standardBar = addToolBar(Qt8(LoadString(kIdsStandardToolbarTitle)));
    m_standardBar->setObjectName(QStringLiteral("standardToolbar"));
    m_toolsBar = addToolBar(Qt8(LoadString(kIdsToolsToolbarTitle)));
    m_toolsBar->setObjectName(QStringLiteral("toolsToolbar"));
    for (QToolBar* bar : {m_standardBar, m_toolsBar}) {
        bar->setIconSize(QSize(20, 20));
        // The toolbar's resource id selects its button list; a 0 in the list becomes a separator.
        const int toolbarId = bar == m_standardBar ? IDR_TOOLBAR_STANDARD : IDR_TOOLBAR_TOOLS;
        for (int id : ToolbarButtons(toolbarId)) {
            if (id == 0)
                bar->addSeparator();
            else
                bar->addAction(CommandAction(id, {}));
        }
    }

    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->showMessage(QStringLiteral("Ready"));
    // The progress bar sits in a fixed 150-pixel permanent pane and stays hidden until
    // SetProgressVisible shows it.
    auto* progressPane = new QWidget(statusBar());
    progressPane->setFixedWidth(150);
    auto* progressLayout = new QHBoxLayout(progressPane);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(progressPane);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(14);
    m_progress->hide();
    progressLayout->addWidget(m_progress);
    statusBar()->addPermanentWidget(progressPane);
}

void CVlmProjectMainFrame::CreatePanes(const SVlmFrameViewServices& views)
{
    const auto makePane = [this](int titleId, const char* name, QWidget* view) {
        auto* pane = new QDockWidget(Qt8(LoadString(titleId)), this);
        pane->setObjectName(QString::fromLatin1(name));
        pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        view->setParent(pane);
        pane->setWidget(view);
        return pane;
    };
    // Without a configuration, expert mode and the processing settings keep their defaults.
    m_adaptors = views.adaptors;
    if (views.configuration != nullptr) {
        m_expertMode = views.configuration->m_general->m_expertMode->GetBool();
        m_processingSettings = views.configuration->m_viewProcessing;
    }
    // The first processing view has no document; AttachDocument replaces it.
    m_processingView = NewProcessingView(nullptr);
    m_metadataView = new CVlmViewMetadata(nullptr, views.configuration);
    m_metadataView->setObjectName(QStringLiteral("metadataView"));
    SVlmViewServices viewServices;
    viewServices.queries = m_queries.get();
    viewServices.cache = views.cache;
    viewServices.source = views.source;
    viewServices.configuration = views.configuration;
    viewServices.adaptors = views.adaptors;
    // The value and graph views share one set of services that includes the frame-owned query
    // manager. That is why the destructor deletes them before m_queries.
    m_valueView = new CVlmViewValue(viewServices);
    m_valueView->setObjectName(QStringLiteral("valueView"));
    // The graph view in the client area.
    m_view1D = new CVlmView1D(viewServices);
    setCentralWidget(m_view1D);
    // The two views are linked to each other before the initial updates below.
    m_view1D->SetValueView(m_valueView);
    m_valueView->SetGraphView(m_view1D);
    // The graph view runs commands and reads their states through the frame's router, the same
    // path the menus use.
    m_view1D->SetCommandRunner([this](int id) { return ExecuteCommand(id); });
    m_view1D->SetCommandStateProvider([this](int id) { return CommandState(id); });
    m_metadataView->AddDropTarget(m_view1D);
    m_metadataView->AddDropTarget(m_valueView);
    m_metadataView->OnInitialUpdate();
    m_valueView->OnInitialUpdate();
    m_view1D->OnInitialUpdate();
    m_output = new CVlmOutputWnd();

    m_processingPane = makePane(kIdsProcessingPaneTitle, "processingPane", m_processingView);
    // The tree and the value view hide without a project: each sits in a holder that keeps
    // its pane's place and size.
    const auto holder = [](QWidget* view) {
        auto* widget = new QWidget();
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        return widget;
    };
    m_variablesPane = makePane(kIdsVariablesPaneTitle, "variablesPane", holder(m_metadataView));
    m_instantValuesPane = makePane(kIdsInstantValuesPaneTitle, "instantValuesPane", holder(m_valueView));
    m_outputPane = makePane(kIdsOutputPaneTitle, "outputPane", m_output);

    // Processing on the left, the tree above the value view on the right, output at the bottom.
    // The starting sizes are widths 320 and 255 and heights 400, 200 and 150.
    addDockWidget(Qt::LeftDockWidgetArea, m_processingPane);
    addDockWidget(Qt::RightDockWidgetArea, m_variablesPane);
    splitDockWidget(m_variablesPane, m_instantValuesPane, Qt::Vertical);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);
    resizeDocks({m_processingPane, m_variablesPane}, {320, 255}, Qt::Horizontal);
    resizeDocks({m_variablesPane, m_instantValuesPane, m_outputPane}, {400, 200, 150}, Qt::Vertical);
}

QDockWidget* CVlmProjectMainFrame::Pane(int paneId) const
{
    switch (paneId) {
    case ID_PROCESSING_PANE: return m_processingPane;
    case ID_VARIABLES_PANE: return m_variablesPane;
    case ID_INSTANT_VALUES_PANE: return m_instantValuesPane;
    case ID_OUTPUT_PANE: return m_outputPane;
    default: return nullptr;
    }
}

QWidget* CVlmProjectMainFrame::GetGraphView() const { return m_view1D; }

QToolBar* CVlmProjectMainFrame::Toolbar(int toolbarId) const
{
    // The view-command id and the toolbar resource id both name the same bar.
    if (toolbarId == ID_STANDARD_TOOLBAR || toolbarId == IDR_TOOLBAR_STANDARD)
        return m_standardBar;
    if (toolbarId == ID_TOOLS_TOOLBAR || toolbarId == IDR_TOOLBAR_TOOLS)
        return m_toolsBar;
    return nullptr;
}

void CVlmProjectMainFrame::LoadMenu(int menuId)
{
    m_menu = LoadMenuResource(menuId);
    m_menuId = menuId;
    // Export is removed from every product-mode menu and stays only in the main menu.
    if (menuId != IDR_MAINFRAME)
        RemoveMenuCommand(m_menu.popups, ID_FILE_EXPORT);
    // deleteLater hands the deletion to the event loop, so a menu still on the call stack, for
    // example one whose command changed the mode, is not destroyed under it. The actions belong to
    // the frame and survive.
    for (QAction* action : menuBar()->actions())
        if (action->menu() != nullptr)
            action->menu()->deleteLater();
    menuBar()->clear();
    for (const SMenuItem& popup : m_menu.popups) {
        QMenu* menu = menuBar()->addMenu(Qt8(popup.text));
        menu->setObjectName(Qt8(MenuLabel(popup.text)));
        FillMenu(menu, popup.items);
    }
    // The new menus reuse the existing actions, so only their states need refreshing.
    UpdateCommands();
}

void CVlmProjectMainFrame::FillMenu(QMenu* menu, const std::vector<SMenuItem>& items)
{
    // Each menu and submenu refreshes its actions' states just before it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu]() { UpdateMenu(menu); });
    for (const SMenuItem& item : items) {
        switch (item.kind) {
        case SMenuItem::Kind::Command: menu->addAction(CommandAction(item.id, item.text)); break;
        case SMenuItem::Kind::Separator: menu->addSeparator(); break;
        case SMenuItem::Kind::Popup: {
            QMenu* sub = menu->addMenu(Qt8(item.text));
            sub->setObjectName(Qt8(MenuLabel(item.text)));
            FillMenu(sub, item.items);
            break;
        }
        case SMenuItem::Kind::RecentFiles: {
            // A marker after which the recent files go, rebuilt each time the menu opens.
            QAction* marker = menu->addSeparator();
            // The hidden separator marks where the recent-file actions go; FillRecentFiles inserts
            // them right after it.
            marker->setVisible(false);
            marker->setObjectName(QStringLiteral("recentFiles"));
            FillRecentFiles(menu, marker);
            break;
        }
        }
    }
}

void CVlmProjectMainFrame::FillRecentFiles(QMenu* menu, QAction* marker)
{
    // Earlier recent-file actions, found by their ids in the MRU range, are removed before new
    // ones are inserted.
    for (QAction* old : menu->actions()) {
        const int id = old->data().isValid() ? old->data().toInt() : 0;
        if (old != marker && id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
            menu->removeAction(old);
            old->deleteLater();
        }
    }
    const std::vector<std::string> paths = m_recentFiles ? m_recentFiles() : std::vector<std::string>{}; // menu texts
    const QList<QAction*> all = menu->actions();
    const qsizetype markerIndex = all.indexOf(marker);
    // New entries go before the action after the marker, or at the menu's end when the marker is
    // last.
    QAction* before = markerIndex + 1 < all.size() ? all[markerIndex + 1] : nullptr;
    if (paths.empty()) {
        // The framework's look of an empty list: one disabled item.
        auto* none = new QAction(QStringLiteral("Recent File"), menu);
        none->setEnabled(false);
        none->setData(ID_FILE_MRU_FILE1);
        none->setObjectName(QStringLiteral("noRecentFile"));
        menu->insertAction(before, none);
        return;
    }
    // The first path gets ID_FILE_MRU_FILE1, the second ID_FILE_MRU_FILE1 + 1 and so on. Paths
    // beyond ID_FILE_MRU_LAST are dropped.
    for (std::size_t i = 0; i < paths.size() && ID_FILE_MRU_FILE1 + int(i) <= ID_FILE_MRU_LAST; ++i) {
        const int id = ID_FILE_MRU_FILE1 + int(i);
        auto* action = new QAction(Qt8(paths[i]), menu);
        action->setData(id);
        action->setObjectName(QStringLiteral("command%1").arg(id));
        connect(action, &QAction::triggered, this, [this, id]() { ExecuteCommand(id); });
        menu->insertAction(before, action);
    }
}

void CVlmProjectMainFrame::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("recentFiles")) {
            FillRecentFiles(menu, action);
            break;
        }
    }
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu() != nullptr || !action->data().isValid())
            continue;
        const int id = action->data().toInt();
        // Recent-file entries only follow the enabled state, and the empty-list entry stays
        // disabled.
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
            if (action->objectName() != QLatin1String("noRecentFile"))
                action->setEnabled(m_router.Update(id).enabled);
            continue;
        }
        const SCommandState state = m_router.Update(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

void CVlmProjectMainFrame::UpdateCommands()
{
    for (const auto& [id, action] : m_actions) {
        const SCommandState state = m_router.Update(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

// A command the router reports as disabled returns false without running. After a run, every
// action's state is refreshed.
bool CVlmProjectMainFrame::ExecuteCommand(int id)
{
    if (!m_router.Update(id).enabled)
        return false;
    const bool done = m_router.Execute(id);
    UpdateCommands();
    return done;
}

QMenu* CVlmProjectMainFrame::TopMenu(const std::string& text) const
{
    for (QAction* action : menuBar()->actions())
        if (action->menu() != nullptr && action->menu()->objectName() == Qt8(text))
            return action->menu();
    return nullptr;
}

bool CVlmProjectMainFrame::OnCommand(int id)
{
    // The processing view gets the first chance at every command, even without focus.
    if (m_processingView != nullptr && m_processingView->OnCommand(id))
        return true;
    switch (id) {
    case ID_VIEW_MENU: menuBar()->setVisible(menuBar()->isHidden()); return true;
    case ID_VIEW_STANDARD_TOOLBAR: m_standardBar->setVisible(m_standardBar->isHidden()); return true;
    case ID_VIEW_TOOLS_TOOLBAR: m_toolsBar->setVisible(m_toolsBar->isHidden()); return true;
    case ID_VIEW_PROCESSING_PANE:
    case ID_VIEW_VARIABLES_PANE:
    case ID_VIEW_INSTANT_VALUES_PANE:
    case ID_VIEW_OUTPUT_PANE: {
        QDockWidget* pane = Pane(id);
        pane->setVisible(pane->isHidden());
        return true;
    }
    case ID_CLEAN_OUTPUT: m_output->Clean(); return true;
    case ID_ECHO_INSTANT_VALUES: m_valueView->OnEchoInstantValues(); return true;
    // Ids in the frame's reserved range count as handled, although nothing is done for them.
    default: return id >= ID_FRAME_RESERVED_FIRST && id <= ID_FRAME_RESERVED_LAST;
    }
}

bool CVlmProjectMainFrame::OnUpdateCommand(int id, SCommandState& state)
{
    if (m_processingView != nullptr && m_processingView->OnUpdateCommand(id, state.enabled))
        return true;
    // Every command reaching here starts out enabled; the cases then set the checked states.
    state.enabled = true;
    switch (id) {
    case ID_VIEW_MENU: state.checked = !menuBar()->isHidden(); return true;
    case ID_VIEW_STANDARD_TOOLBAR: state.checked = !m_standardBar->isHidden(); return true;
    case ID_VIEW_TOOLS_TOOLBAR: state.checked = !m_toolsBar->isHidden(); return true;
    case ID_VIEW_PROCESSING_PANE:
    case ID_VIEW_VARIABLES_PANE:
    case ID_VIEW_INSTANT_VALUES_PANE:
    case ID_VIEW_OUTPUT_PANE: state.checked = !Pane(id)->isHidden(); return true;
    case ID_CLEAN_OUTPUT: return true;
    case ID_ECHO_INSTANT_VALUES: m_valueView->OnUpdateEchoInstantValues(state.enabled, state.checked); return true;
    default: return id >= ID_FRAME_RESERVED_FIRST && id <= ID_FRAME_RESERVED_LAST;
    }
}

void CVlmProjectMainFrame::AttachDocument(CVlmProjectDocument* document)
{
    // The old processing view stores its column width and leaves its document first.
    delete m_processingView;
    m_processingView = nullptr;
    // The run refers to the old document, so it goes with it, and a new one is made only for a
    // non-null document. The new processing view is built after m_run so that it receives the new
    // run.
    m_run.reset();
    if (m_document != nullptr) {
        m_document->RemoveView(m_metadataView);
        m_document->RemoveView(m_valueView);
        m_document->RemoveView(m_view1D);
    }
    m_document = document;
    if (document != nullptr)
        m_run = std::make_unique<CVlmDocumentSimulationRun>(*document);
    m_processingView = NewProcessingView(document);
    m_processingPane->setWidget(m_processingView);
    m_processingView->OnInitialUpdate();
    m_metadataView->SetDocument(document);
    m_valueView->SetDocument(document);
    m_view1D->SetDocument(document);
    // Views are registered with the document only after each has been given it through
    // SetDocument.
    if (document != nullptr) {
        document->AddView(m_metadataView);
        document->AddView(m_valueView);
        document->AddView(m_view1D);
    }
}

void CVlmProjectMainFrame::WriteViewSettings() const
{
    // Writes the processing view's settings and keeps it attached to them.
    if (m_processingView != nullptr)
        m_processingView->StoreSettings();
}

void CVlmProjectMainFrame::StoreViewSettings()
{
    // Detaches the processing view from its settings and forgets them, so processing views made
    // later get none.
    if (m_processingView != nullptr)
        m_processingView->DetachSettings();
    m_processingSettings = nullptr;
}

CVlmViewProcessing* CVlmProjectMainFrame::NewProcessingView(CVlmProjectDocument* document)
{
    SVlmProjectRowContext context;
    context.document = document;
    context.adaptors = m_adaptors;
    // The frame-owned adaptor set is made once, on first need, and reused for later documents.
    if (context.adaptors == nullptr && document != nullptr) {
        // Without the application's adaptors the rows format with the default units.
        if (!m_ownAdaptors) {
            m_ownAdaptors = std::make_unique<CVlmAdaptorSet>();
            m_ownAdaptors->RegisterUnits();
        }
        context.adaptors = m_ownAdaptors.get();
    }
    context.expertMode = m_expertMode;
    auto* view = new CVlmViewProcessing(context, m_run.get(), m_processingSettings);
    view->setObjectName(QStringLiteral("processingView"));
    // The view runs and checks commands through the frame's router.
    view->SetCommandRouting([this](int id) { return ExecuteCommand(id); },
                            [this](int id) { return CommandState(id).enabled; });
    return view;
}

void CVlmProjectMainFrame::InitialUpdateFrame()
{
    if (m_processingView != nullptr)
        m_processingView->OnInitialUpdate();
    m_metadataView->OnInitialUpdate();
    m_valueView->OnInitialUpdate();
    m_view1D->OnInitialUpdate();
}

void CVlmProjectMainFrame::SetProductMode(int mode)
{
    // Modes outside 0..3 fall back to mode 0; for example, mode 5 loads IDR_MENU_MODE0.
    LoadMenu(IDR_MENU_MODE0 + (mode >= 0 && mode <= 3 ? mode : 0));
}

void CVlmProjectMainFrame::AppendOutput(const std::string& text)
{
    if (m_output != nullptr)
        m_output->AppendLine(text);
}

void CVlmProjectMainFrame::SetProgressVisible(bool visible) { m_progress->setVisible(visible); }

void CVlmProjectMainFrame::SetProgressPosition(int position) { m_progress->setValue(position); }

void CVlmProjectMainFrame::SetDocumentTitle(const std::string& title)
{
    const QString application = QStringLiteral("MARVO INS");
    // For example, "a.prj" gives "a.prj - MARVO INS", and an empty title gives "MARVO INS" alone.
    setWindowTitle(title.empty() ? application : Qt8(title) + QStringLiteral(" - ") + application);
}

void CVlmProjectMainFrame::OnKalfusProgressPosted()
{
    // Each post shows the receiver's latest progress, so only the newest value matters.
    SetProgressPosition(ProgressPositionOf(m_receiver->GetLatestProgress()));
}

void CVlmProjectMainFrame::OnKalfusMessagePosted()
{
    int level = 0;
    int code = 0;
    std::string text;
    // One message is taken per post; its code is read but not shown.
    if (m_receiver->PopMessage(level, code, text))
        AppendOutput(FormatOutputLine(level, text));
}

void CVlmProjectMainFrame::ApplyAppearance(int appearance)
{
    ApplyAppearanceToApplication(appearance);
    // The frame takes the new application palette, and the icons are then redrawn in its
    // ButtonText colour.
    setPalette(QApplication::palette());
    RefreshIcons();
}

void CVlmProjectMainFrame::RefreshViews()
{
    // Processing rows are refreshed first, then each view repaints, and the value view re-reads
    // its settings.
    if (m_processingView != nullptr)
        m_processingView->RefreshAllRows();
    for (QWidget* view : {static_cast<QWidget*>(m_view1D), static_cast<QWidget*>(m_processingView),
                          static_cast<QWidget*>(m_metadataView)})
        if (view != nullptr)
            view->update();
    if (m_valueView != nullptr)
        m_valueView->OnSettingsChanged();
}

void CVlmProjectMainFrame::RefreshIcons()
{
    const QColor ink = QApplication::palette().color(QPalette::ButtonText);
    for (const auto& [id, action] : m_actions)
        action->setIcon(CommandIcon(id, ink));
}

QMenu* CVlmProjectMainFrame::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu == nullptr)
        menu = new QMenu(this);
    // The menu bar can be hidden from the Display menu; this is the way back.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    QAction* menuBarToggle = new QAction(Qt8(LoadString(kIdsMenuBarTitle)), menu);
    menuBarToggle->setCheckable(true);
    menuBarToggle->setChecked(!menuBar()->isHidden());
    connect(menuBarToggle, &QAction::triggered, this, [this]() { ExecuteCommand(ID_VIEW_MENU); });
    menu->insertAction(first, menuBarToggle);
    return menu;
}

void CVlmProjectMainFrame::closeEvent(QCloseEvent* event)
{
    // A close query that returns false cancels the close; without a query the window always
    // closes.
    if (m_closeQuery && !m_closeQuery()) {
        event->ignore();
        return;
    }
    // The window's end: the views keep their layout for the next run.
    m_valueView->StoreLabelColumnWidth();
    event->accept();
}

} // namespace Application_Velmar
