#pragma once

#include <string>

namespace Application_Velmar {

// Results of a modal dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// What a converter dialog's rules ask of its window.
class IConverterDialogWindow {
public:
    virtual ~IConverterDialogWindow() = default;
    // The Start/Stop (or Cancel) button.
    virtual void SetButtonText(const std::string& text) = 0;
    virtual void SetProgressPosition(int position) = 0;
    // The dialog's own line under the button: how the last run ended (`error`: why it failed);
    // empty hides it.
    virtual void SetStatusText(const std::string& text, bool error) = 0;
    // The 500 ms timer whose ticks call the rules' OnTimer.
    virtual void StartTimer() = 0;
    virtual void KillTimer() = 0;
    // Ends the modal dialog with IDOK or IDCANCEL.
    virtual void EndDialog(int result) = 0;
    // Asks the desktop to open a file with its program (export dialog); false when it cannot.
    virtual bool OpenFile(const std::string& path) = 0;
};

} // namespace Application_Velmar
