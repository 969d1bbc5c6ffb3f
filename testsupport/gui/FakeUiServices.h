#pragma once

#include "gui/core/UiServices.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// UiServices that records every call and answers from scripts the test fills. Without a
// script: message boxes answer their first button (Ok or Yes), file and folder dialogs and
// the import dialog are cancelled, the update dialog and other dialogs end with Cancel
// (false), URLs open.
class FakeUiServices final : public Outils_Application::UiServices {
public:
    struct Message {
        int textId;
        Outils_Application::MessageIcon icon;
        Outils_Application::MessageButtons buttons;
        std::vector<std::string> arguments;
        std::string text; // the string-table text with its inserts filled
    };
    enum class FileDialogKind { Open, Save };
    struct FileDialog {
        FileDialogKind kind;
        Outils_Application::FileDialogOptions options;
    };
    struct FolderDialog {
        std::string title;
        std::string initialFolder;
    };
    struct ImportDialog {
        std::string sourcePath;
        int importerKind;
    };

    Outils_Application::MessageAnswer ShowMessage(int textId, Outils_Application::MessageIcon icon,
                                                  Outils_Application::MessageButtons buttons,
                                                  const std::vector<std::string>& arguments) override;
    std::optional<std::string> ChooseFileToOpen(const Outils_Application::FileDialogOptions& options) override;
    std::optional<std::string> ChooseFileToSave(const Outils_Application::FileDialogOptions& options) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialFolder) override;
    std::optional<std::string> RunImportDialog(const std::string& sourcePath, int importerKind) override;
    bool RunVelinRenewDialog(const std::string& dataFilePath) override;
    bool RunDialog(int dialogId, Outils_Application::DialogArguments& arguments) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool OpenUrl(const std::string& target) override;

    // Scripts, consumed in order.
    std::deque<Outils_Application::MessageAnswer> messageAnswers;
    std::deque<std::optional<std::string>> fileAnswers;   // open and save dialogs
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<std::string>> importAnswers; // the converted file, or cancelled
    std::deque<bool> renewAnswers;
    // Runs in place of the dialog; its answer is the dialog's.
    std::function<bool(int dialogId, Outils_Application::DialogArguments&)> dialogHandler;
    // Runs in place of the import dialog when importAnswers is empty; its answer is the dialog's.
    std::function<std::optional<std::string>(const std::string& sourcePath, int importerKind)> importHandler;
    bool openUrlResult = true;

    // What was asked, in order.
    std::vector<Message> messages;
    std::vector<FileDialog> fileDialogs;
    std::vector<FolderDialog> folderDialogs;
    std::vector<ImportDialog> importDialogs;
    std::vector<std::string> renewDialogs;
    std::vector<int> dialogs;
    std::vector<std::string> openedUrls;
    int waitCursorDepth = 0;   // nesting now
    int waitCursorCount = 0;   // BeginWaitCursor calls so far
    int waitCursorMismatch = 0; // EndWaitCursor calls without a Begin

    // Ids of the messages shown, in order.
    std::vector<int> MessageIds() const;
};

} // namespace testsupport
