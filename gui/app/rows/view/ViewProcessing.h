#pragma once

#include "gui/app/rows/ProcessingTree.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QPushButton;

namespace Application_Velmar_Configuration {
class CVlmCnfViewProcessing;
}

namespace Outils_Controles_HierarchicalGrid {
class CHierarchicalGridControl;
}

namespace Application_Velmar {

// The "Processing" pane: the project's rows in the property grid (pale blue, dark blue text)
// and, under it, the button that starts and stops the processing. The rules are
// CVlmProcessingTree's; this window gives it the grid, the button, the timer and the context
// menu of the project commands. The label column width comes from viewProcessing and goes
// back there when the view is destroyed.
class CVlmViewProcessing : public QWidget, public IVlmProcessingWindow {
    Q_OBJECT
public:
    static constexpr int kButtonHeight = 23;

    // What the context menu's commands do: run one, or tell whether it is enabled (false:
    // disabled). The view's own two commands are always its own.
    using CommandRunner = std::function<bool(int id)>;
    using CommandEnabler = std::function<bool(int id)>;
    // How a menu is shown (the real one pops up modally at the screen position).
    using MenuRunner = std::function<void(QMenu& menu, const QPoint& screenPosition)>;

    // `context` names the document, the adaptors and the expert mode; the bad-parameter colour
    // and the column width come from `settings` when given. `run` may be null.
    CVlmViewProcessing(const SVlmProjectRowContext& context, IVlmSimulationRun* run,
                       Application_Velmar_Configuration::CVlmCnfViewProcessing* settings, QWidget* parent = nullptr);
    ~CVlmViewProcessing() override;

    void OnInitialUpdate() { m_tree->OnInitialUpdate(); }
    // Stores the column width into the settings now.
    void StoreSettings() const;
    // Stores the column width into the settings now and forgets them (they are about to go).
    void DetachSettings();
    // After the settings dialog changed notations or units.
    void RefreshAllRows() { m_tree->RefreshAllRows(); }

    // Commands of the view (Add rejection instruction, Remove); false for any other.
    bool OnCommand(int id);
    bool OnUpdateCommand(int id, bool& enabled);
    void SetCommandRouting(CommandRunner runner, CommandEnabler enabler);
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

    // The context menu of the project's INS type, its items enabled as the commands are.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Where a context menu opens: at the pointer, or for the keyboard the view's top-left
    // corner plus (5, 5), in screen coordinates.
    static QPoint ContextMenuPosition(const QWidget& view, bool fromKeyboard, const QPoint& screenPosition);

    CVlmProcessingTree& GetTree() const { return *m_tree; }
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* GetGrid() const { return m_grid; }
    QPushButton* GetButton() const { return m_button; }
    QTimer& GetButtonTimer() { return m_timer; }

    // False while there is no project: the grid and the button are hidden.
    bool IsContentShown() const;

    // IVlmProcessingWindow
    void ShowView(bool shown) override;
    std::string GetButtonText() const override;
    void SetButtonText(const std::string& text) override;
    void StartButtonTimer(int milliseconds) override;
    void KillButtonTimer() override;

    // Wide enough for the labels and a value: the pane takes it when the view comes in.
    QSize sizeHint() const override { return {320, 600}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RunCommand(int id);

    SVlmProjectRowContext m_context;
    Application_Velmar_Configuration::CVlmCnfViewProcessing* m_settings;
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* m_grid = nullptr;
    QPushButton* m_button = nullptr;
    QTimer m_timer;
    CommandRunner m_runner;
    CommandEnabler m_enabler;
    MenuRunner m_menuRunner;
    std::unique_ptr<CVlmProcessingTree> m_tree;
};

} // namespace Application_Velmar
