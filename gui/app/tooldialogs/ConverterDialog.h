#pragma once

#include "gui/app/tooldialogs/QtDialogDispatcher.h"
#include "gui/app/tooldialogs/model/ConverterDialogWindow.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace Outils_Controles_HierarchicalGrid {
class CHierarchicalGridControl;
}

namespace Application_Velmar {

// The window the converter dialogs share: the grid over the whole width, below it the
// Start button and the progress bar side by side, the dialog's own line (how the last run
// ended, in red why it failed; hidden while empty), then whatever the dialog adds. The
// grid takes the height the window gains. Enter never ends the dialog; Esc and the close
// box end it only when the rules allow (never while a child runs). The 500 ms timer and
// the posts of the child's receiver run on this window's thread.
class CConverterDialog : public QDialog, public IConverterDialogWindow {
    Q_OBJECT
public:
    explicit CConverterDialog(QWidget* parent = nullptr);
    ~CConverterDialog() override;

    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* Grid() const { return m_grid; }
    QPushButton* StartButton() const { return m_button; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QLabel* StatusLine() const { return m_status; }
    bool IsTimerActive() const { return m_timer.isActive(); }
    // IDOK or IDCANCEL once the dialog has ended.
    int GetResult() const { return result() == QDialog::Accepted ? IDOK : IDCANCEL; }

    void SetButtonText(const std::string& text) override;
    void SetProgressPosition(int position) override;
    void SetStatusText(const std::string& text, bool error) override;
    void StartTimer() override;
    void KillTimer() override;
    void EndDialog(int result) override;
    bool OpenFile(const std::string& path) override;

public slots:
    // Enter: nothing.
    void accept() override;
    // Esc and the close box.
    void reject() override;

protected:
    virtual void OnStartButton() = 0;
    virtual void OnTimer() = 0;
    virtual bool CanClose() = 0;
    // Rows under the button row.
    QVBoxLayout* Layout() const { return m_layout; }
    Outils_Application::IUiDispatcher* Dispatcher() { return &m_dispatcher; }

private:
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* m_grid = nullptr;
    QPushButton* m_button = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QTimer m_timer;
    CQtDialogDispatcher m_dispatcher{this};
};

} // namespace Application_Velmar
