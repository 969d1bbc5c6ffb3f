#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Outils_Application {

// Icon of a message box.
enum class MessageIcon { None, Information, Warning, Question, Error };

// Buttons of a message box.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Button the operator pressed; closing the box counts as Cancel (or No for YesNo).
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Options of a file-open or file-save dialog. Read-only files are always hidden.
struct FileDialogOptions {
    std::string initialPath;      // initial file name, with or without its folder
    std::string initialFolder;    // folder shown first; empty: the initial path's folder
    std::string filter;           // "Text files (*.txt)|*.txt|All files (*.*)|*.*||"
    int filterIndex = 0;          // entry of the filter selected first, from 1; 0: the first
    std::string defaultExtension; // appended to a name typed without one ("velin" or ".velin")
    bool fileMustExist = false;   // open dialogs
    bool overwritePrompt = false; // save dialogs
};

// Arguments of a dialog run by `UiServices::RunDialog`: each dialog derives its own
// (inputs set by the caller, outputs set by the dialog when it ends with OK).
struct DialogArguments {
    virtual ~DialogArguments() = default;
};

// What the headless windowed-program code asks of the operator and of the desktop. All
// calls are made on the user-interface thread and are modal: they return once the operator
// answered. The widget layer gives the real one; tests use a recording fake.
class UiServices {
public:
    virtual ~UiServices() = default;

    // A message box over the main window with the string-table text `textId`, its "%1".."%n"
    // filled with `arguments` (FormatString).
    virtual MessageAnswer ShowMessage(int textId, MessageIcon icon = MessageIcon::Warning,
                                      MessageButtons buttons = MessageButtons::Ok,
                                      const std::vector<std::string>& arguments = {}) = 0;

    // A file-open or file-save dialog; the chosen path, or nothing on Cancel.
    virtual std::optional<std::string> ChooseFileToOpen(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseFileToSave(const FileDialogOptions& options) = 0;
    // The folder browser (file-system folders only) with `title`, starting at `initialFolder`
    // when not empty; the chosen folder, or nothing on Cancel.
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& initialFolder) = 0;

    // The import dialog converting `sourcePath` with importer `importerKind` (E_importerKind);
    // the converted file's path when it ends with OK, else nothing.
    virtual std::optional<std::string> RunImportDialog(const std::string& sourcePath, int importerKind) = 0;
    // The data-file version update dialog for one file; true when it ends with OK.
    virtual bool RunVelinRenewDialog(const std::string& dataFilePath) = 0;
    // Any other modal dialog, named by its resource id; true when it ends with OK.
    virtual bool RunDialog(int dialogId, DialogArguments& arguments) = 0;

    // Hourglass cursor; calls nest (use CWaitCursor).
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Asks the desktop to open a file or a link ("mailto:..."); false when it cannot.
    virtual bool OpenUrl(const std::string& target) = 0;
};

// The wait cursor for the life of a scope.
class CWaitCursor {
public:
    explicit CWaitCursor(UiServices& services) : m_services(services) { m_services.BeginWaitCursor(); }
    ~CWaitCursor() { m_services.EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    UiServices& m_services;
};

} // namespace Outils_Application
