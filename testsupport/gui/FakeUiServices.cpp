/*
 * Records each UI request in its vector and answers from per-kind deques taken front first,
 * falling back to fixed defaults or a test-supplied handler when a script is empty.
 */
#include "testsupport/gui/FakeUiServices.h"

#include "gui/core/StringTable.h"

namespace testsupport {

using namespace Outils_Application;

namespace {

// An empty script gives nullopt; for the optional-string scripts, value_or(nullopt) makes an empty
// script and a scripted nullopt both mean cancelled.
template <class T>
std::optional<T> Next(std::deque<T>& script)
{
    if (script.empty())
        return std::nullopt;
    T value = std::move(script.front());
    script.pop_front();
    return value;
}

} // namespace

MessageAnswer FakeUiServices::ShowMessage(int textId, MessageIcon icon, MessageButtons buttons,
                                          const std::vector<std::string>& arguments)
{
    // The text is built now by FormatMessageText from the id and arguments, so a test can check
    // the wording.
    messages.push_back({textId, icon, buttons, arguments, FormatMessageText(textId, arguments)});
    if (auto answer = Next(messageAnswers))
        return *answer;
    // Unscripted, Ok or OkCancel answers Ok and any other button set answers Yes.
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                : MessageAnswer::Yes;
}

std::optional<std::string> FakeUiServices::ChooseFileToOpen(const FileDialogOptions& options)
{
    fileDialogs.push_back({FileDialogKind::Open, options});
    return Next(fileAnswers).value_or(std::nullopt);
}

std::optional<std::string> FakeUiServices::ChooseFileToSave(const FileDialogOptions& options)
{
    fileDialogs.push_back({FileDialogKind::Save, options});
    return Next(fileAnswers).value_or(std::nullopt);
}

std::optional<std::string> FakeUiServices::ChooseFolder(const std::string& title, const std::string& initialFolder)
{
    folderDialogs.push_back({title, initialFolder});
    return Next(folderAnswers).value_or(std::nullopt);
}

std::optional<std::string> FakeUiServices::RunImportDialog(const std::string& sourcePath, int importerKind)
{
    importDialogs.push_back({sourcePath, importerKind});
    // A non-empty script wins over importHandler; with neither, the dialog is cancelled.
    if (importAnswers.empty() && importHandler)
        return importHandler(sourcePath, importerKind);
    return Next(importAnswers).value_or(std::nullopt);
}

bool FakeUiServices::RunVelinRenewDialog(const std::string& dataFilePath)
{
    renewDialogs.push_back(dataFilePath);
    return Next(renewAnswers).value_or(false);
}

bool FakeUiServices::RunDialog(int dialogId, DialogArguments& arguments)
{
    dialogs.push_back(dialogId);
    // There is no script here: without dialogHandler every dialog ends false.
    return dialogHandler ? dialogHandler(dialogId, arguments) : false;
}

void FakeUiServices::BeginWaitCursor()
{
    ++waitCursorDepth;
    ++waitCursorCount;
}

void FakeUiServices::EndWaitCursor()
{
    // An End without a matching Begin is counted as a mismatch rather than taking depth below
    // zero.
    if (waitCursorDepth == 0)
        ++waitCursorMismatch;
    else
        --waitCursorDepth;
}

bool FakeUiServices::OpenUrl(const std::string& target)
{
    openedUrls.push_back(target);
    return openUrlResult;
}

std::vector<int> FakeUiServices::MessageIds() const
{
    std::vector<int> ids;
    for (const Message& message : messages)
        ids.push_back(message.textId);
    return ids;
}

} // namespace testsupport
