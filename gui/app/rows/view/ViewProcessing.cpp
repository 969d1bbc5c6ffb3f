/*
 * Hosts the processing tree as a Qt widget: a hierarchical grid above a process button. The tree
 * fills the grid and handles the button's clicks and timer ticks. Optional configuration settings
 * supply the bad-parameter colour and the first column width, and the width is written back when
 * the settings are detached. Commands go to the tree first and otherwise to a runner and enabler
 * installed by SetCommandRouting. The context menu built from the tree's menu id uses the same
 * routing.
 */
#include "gui/app/rows/view/ViewProcessing.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfSections.h"
#include "gui/app/document/Document.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/app/rows/ProcessingMenu.h"
#include "gui/core/StringTable.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHierarchicalGridControl;
using Outils_Controles_HierarchicalGrid::GridRgb;

namespace {

QString Text(const std::string& text)
{
    // The explicit length converts the whole UTF-8 string without relying on a terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The context is taken by value, and the configured colour replaces the caller's only when
// settings exist.
SVlmProjectRowContext WithSettings(SVlmProjectRowContext context,
                                   const Application_Velmar_Configuration::CVlmCnfViewProcessing* settings)
{
    if (settings != nullptr)
        context.badParameterColor =
            SVlmProjectRowContext::BadParameterColorOf(Application::GetColor(*settings->m_badParameterColor));
    return context;
}

} // namespace

CVlmViewProcessing::CVlmViewProcessing(const SVlmProjectRowContext& context, IVlmSimulationRun* run,
                                       Application_Velmar_Configuration::CVlmCnfViewProcessing* settings,
                                       QWidget* parent)
    : QWidget(parent), m_context(WithSettings(context, settings)), m_settings(settings)
{
    // The grid and button are Qt children of the view; the fixed geometry holds only until the
    // first resizeEvent.
    m_grid = new CHierarchicalGridControl(this);
    m_grid->setObjectName("grid");
    m_grid->setGeometry(10, 10, 150, 300);
    m_grid->SetBackgroundColor(GridRgb(245, 250, 255));
    m_grid->SetHighlightColor(GridRgb(210, 230, 250));
    m_grid->SetTextColor(GridRgb(0, 0, 120));
    // Without settings the label column starts 170 pixels wide.
    m_grid->SetLabelColumnWidth(settings != nullptr ? Application::GetInt(*settings->m_firstColumnWidth) : 170);
    if (m_context.document != nullptr)
        m_grid->SetUiServices(&m_context.document->GetUiServices());

    m_button = new QPushButton(Text(Outils_Application::LoadString(CVlmProcessingTree::kCaptionProcess)), this);
    m_button->setObjectName("process");
    m_button->setGeometry(10, 320, 150, kButtonHeight);
    // These lambdas use m_tree, which is created only below; they run only when a click or a timer
    // tick arrives after construction.
    connect(m_button, &QPushButton::clicked, this, [this] { m_tree->OnProcessButton(); });
    connect(&m_timer, &QTimer::timeout, this, [this] { m_tree->OnButtonTimer(); });

    // The tree is given m_context, the view's own copy, which is why the destructor deletes the
    // rows before the tree.
    m_tree = std::make_unique<CVlmProcessingTree>(*m_grid, m_context, run, this);
}

CVlmViewProcessing::~CVlmViewProcessing()
{
    // The column width is stored first, while the grid still exists, and the settings pointer is
    // then cleared.
    DetachSettings();
    m_timer.stop();
    // The rows go before the tree and the context they refer to.
    m_grid->DeleteAllItems();
    m_tree.reset();
}

void CVlmViewProcessing::StoreSettings() const
{
    if (m_settings != nullptr)
        Application::SetUInt(*m_settings->m_firstColumnWidth, static_cast<std::uint32_t>(m_grid->GetLabelColumnWidth()));
}

void CVlmViewProcessing::DetachSettings()
{
    StoreSettings();
    m_settings = nullptr;
}

void CVlmViewProcessing::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // When the view is shorter than kButtonHeight, the button top clamps to 0 and the grid gets
    // zero height instead of a negative one.
    const int buttonTop = std::max(0, height() - kButtonHeight);
    m_grid->setGeometry(0, 0, width(), buttonTop);
    m_button->setGeometry(0, buttonTop, width(), kButtonHeight);
}

void CVlmViewProcessing::ShowView(bool shown)
{
    // The grid and the button go, not the view: a hidden view would shrink its pane.
    m_grid->setVisible(shown);
    m_button->setVisible(shown);
}

bool CVlmViewProcessing::IsContentShown() const
{
    // isHidden reflects the explicit hide done by ShowView, whether or not the view itself is
    // currently visible.
    return !m_grid->isHidden();
}

std::string CVlmViewProcessing::GetButtonText() const
{
    return m_button->text().toStdString();
}

void CVlmViewProcessing::SetButtonText(const std::string& text)
{
    m_button->setText(Text(text));
    // repaint draws at once instead of waiting for the event loop, so the new caption appears even
    // while the caller keeps the thread busy.
    m_button->repaint();
}

void CVlmViewProcessing::StartButtonTimer(int milliseconds)
{
    // QTimer::start restarts a running timer with the new interval.
    m_timer.start(milliseconds);
}

void CVlmViewProcessing::KillButtonTimer()
{
    m_timer.stop();
}

bool CVlmViewProcessing::OnCommand(int id)
{
    switch (id) {
    case kCmdAddRejectionInstruction: m_tree->OnAddRejectionInstruction(); return true;
    case kCmdRemove: m_tree->OnRemove(); return true;
    default: return false;
    }
}

bool CVlmViewProcessing::OnUpdateCommand(int id, bool& enabled)
{
    switch (id) {
    case kCmdAddRejectionInstruction: enabled = m_tree->CanAddRejectionInstruction(); return true;
    case kCmdRemove: enabled = m_tree->CanRemove(); return true;
    default: return false;
    }
}

void CVlmViewProcessing::SetCommandRouting(CommandRunner runner, CommandEnabler enabler)
{
    m_runner = std::move(runner);
    m_enabler = std::move(enabler);
}

void CVlmViewProcessing::RunCommand(int id)
{
    // A command the view does not handle goes to the runner. With no runner installed, it is
    // dropped.
    if (!OnCommand(id) && m_runner)
        m_runner(id);
}

std::unique_ptr<QMenu> CVlmViewProcessing::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    // Separator entries become menu separators without actions or command ids.
    for (const SProcessingMenuItem& item : ProcessingContextMenu(m_tree->GetContextMenuId())) {
        if (item.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(Text(item.text));
        action->setData(item.id);
        bool enabled = false;
        // The view decides the enabled state for its own commands; any other entry is enabled only
        // if an enabler exists and returns true.
        if (!OnUpdateCommand(item.id, enabled))
            enabled = m_enabler && m_enabler(item.id);
        action->setEnabled(enabled);
        // The id is copied out because item is a reference into the list, which is gone once the
        // menu is built.
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    return menu;
}

QPoint CVlmViewProcessing::ContextMenuPosition(const QWidget& view, bool fromKeyboard, const QPoint& screenPosition)
{
    if (fromKeyboard)
        return view.mapToGlobal(QPoint(5, 5));
    return screenPosition;
}

void CVlmViewProcessing::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = ContextMenuPosition(*this, event->reason() == QContextMenuEvent::Keyboard, event->globalPos());
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    // When set, m_menuRunner gets the menu instead of the modal exec. The menu is destroyed when
    // this handler returns, so the runner has to finish with it before then.
    if (m_menuRunner)
        m_menuRunner(*menu, at);
    else
        menu->exec(at);
    event->accept();
}

} // namespace Application_Velmar
