/*
 * Provides the Qt side of the application's user-interface services: message boxes, open, save and
 * folder dialogs, dialogs looked up by id, the wait cursor and opening a target in the desktop's
 * handler. Every window it shows takes m_mainWindow as parent and message boxes take m_title as
 * title. Dialogs registered by id run through RunDialog, while the import dialog, the renew dialog
 * and URL opening go through the m_import, m_renew and m_openUrl callbacks when these are set.
 * When an id has no handler or a callback is unset, the user gets an "unavailable" message naming
 * the dialog and the call reports failure.
 */
#include "gui/app/frame/QtUiServices.h"

#include "gui/app/dialogs/DataFileChannelChooser.h"
#include "gui/app/dialogs/DataFileChooser.h"
#include "gui/app/dialogs/RoughMisalignmentChooser.h"
#include "gui/grid/HGColorDialogRunner.h"
#include "gui/app/shell/FileDialogFilter.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/core/StringTable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace Application_Velmar {

using namespace Outils_Application;

namespace {

// Passes the byte count explicitly, so the whole string is converted, embedded zero bytes
// included, with no search for a terminator.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

// Strict parsing rejects loose input; a scheme of one letter is a Windows drive, so
// "C:\data\a.kvf" has scheme "c" and becomes a local file, while "mailto:x" keeps its scheme
// "mailto" and stays a URL. Relative names such as "notes.txt" are made absolute against the
// current directory.
QUrl UrlOfTarget(const std::string& target)
{
    const QString text = FromUtf8(target);
    const QUrl url(text, QUrl::StrictMode);
    // A drive-less absolute path or a bare name is a file; "x:" with one letter too.
    if (url.isValid() && url.scheme().size() > 1 && !text.startsWith('/'))
        return url;
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

// Each handler casts the generic arguments to its own type; arguments of the wrong type make the
// handler return false without showing anything.
CQtUiServices::CQtUiServices()
{
    RegisterDialog(Outils_Controles_HierarchicalGrid::kColorDialogId, [](QWidget* parent, DialogArguments& arguments) {
        auto* colour = dynamic_cast<Outils_Controles_HierarchicalGrid::CHGColorDialogArguments*>(&arguments);
        return colour != nullptr && Outils_Controles_HierarchicalGrid::RunColorDialog(parent, *colour);
    });
    RegisterDialog(Dialogue_Velmar::IDD_ROUGH_MISALIGNMENT, [](QWidget* parent, DialogArguments& arguments) {
        auto* rough = dynamic_cast<Dialogue_Velmar::CRoughMisalignmentChooserArguments*>(&arguments);
        return rough != nullptr && Dialogue_Velmar::RunRoughMisalignmentChooser(parent, *rough);
    });
    RegisterDialog(Dialogue_Velmar::IDD_DATA_FILE_CHANNEL_CHOOSER, [](QWidget* parent, DialogArguments& arguments) {
        auto* channel = dynamic_cast<Dialogue_Velmar::CDataFileChannelChooserArguments*>(&arguments);
        return channel != nullptr && Dialogue_Velmar::RunDataFileChannelChooser(parent, *channel);
    });
    RegisterDialog(Dialogue_Velmar::IDD_DATA_FILE_CHOOSER, [](QWidget* parent, DialogArguments& arguments) {
        auto* file = dynamic_cast<Dialogue_Velmar::CDataFileChooserArguments*>(&arguments);
        return file != nullptr && Dialogue_Velmar::RunDataFileChooser(parent, *file);
    });
}

MessageAnswer CQtUiServices::ShowMessage(int textId, MessageIcon icon, MessageButtons buttons,
                                         const std::vector<std::string>& arguments)
{
    QMessageBox box(m_mainWindow.data());
    box.setWindowTitle(m_title);
    box.setText(FromUtf8(FormatMessageText(textId, arguments)));
    switch (icon) {
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Escape or the close box: Cancel, or No when there is no Cancel.
    if (buttons == MessageButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    else if (buttons != MessageButtons::Ok)
        box.setEscapeButton(QMessageBox::Cancel);
    // With an escape button set, Escape and the close box make exec return that button's value,
    // which the default case below also covers.
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

// Save dialogs always accept new names; open dialogs insist on an existing file only when
// fileMustExist is set.
std::optional<std::string> CQtUiServices::RunFileDialog(bool save, const FileDialogOptions& options)
{
    QFileDialog dialog(m_mainWindow.data());
    dialog.setWindowTitle(save ? QStringLiteral("Save As") : QStringLiteral("Open"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    // The option is the inverse of overwritePrompt, so a false overwritePrompt turns off the
    // overwrite confirmation.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    // The converted filter is one string whose entries are separated by ";;".
    const QString filter = FromUtf8(QtFileDialogFilter(options.filter));
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    // Qt wants the suffix without its dot, so ".kvf" becomes "kvf".
    QString extension = FromUtf8(options.defaultExtension);
    if (extension.startsWith('.'))
        extension.remove(0, 1);
    if (!extension.isEmpty())
        dialog.setDefaultSuffix(extension);
    const QFileInfo initial(FromUtf8(options.initialPath));
    QString folder = FromUtf8(options.initialFolder);
    // The folder of initialPath is used only when no initialFolder is given and that folder
    // exists.
    if (folder.isEmpty() && !options.initialPath.empty() && initial.dir().exists())
        folder = initial.absolutePath();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Only the file name is preselected; its folder came from the step above.
    if (!options.initialPath.empty())
        dialog.selectFile(initial.fileName());
    // Cancelling, or accepting with nothing selected, gives no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> CQtUiServices::ChooseFileToOpen(const FileDialogOptions& options)
{
    return RunFileDialog(false, options);
}

std::optional<std::string> CQtUiServices::ChooseFileToSave(const FileDialogOptions& options)
{
    return RunFileDialog(true, options);
}

// The folder dialog returns an empty string on cancel, which becomes no result.
std::optional<std::string> CQtUiServices::ChooseFolder(const std::string& title, const std::string& initialFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(m_mainWindow.data(), FromUtf8(title),
                                                             FromUtf8(initialFolder), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

void CQtUiServices::ShowUnavailable(const QString& what)
{
    QMessageBox::information(m_mainWindow.data(), m_title,
                             FromUtf8(FormatMessageText(kIdsDialogUnavailable, {what.toStdString()})));
}

// Without an import callback, this reports the dialog as unavailable and returns no path.
std::optional<std::string> CQtUiServices::RunImportDialog(const std::string& sourcePath, int importerKind)
{
    if (m_import)
        return m_import(m_mainWindow.data(), sourcePath, importerKind);
    ShowUnavailable(FromUtf8(DialogName(IDD_IMPORT)));
    return std::nullopt;
}

bool CQtUiServices::RunVelinRenewDialog(const std::string& dataFilePath)
{
    if (m_renew)
        return m_renew(m_mainWindow.data(), dataFilePath);
    ShowUnavailable(FromUtf8(DialogName(IDD_VELIN_RENEW)));
    return false;
}

// An id with no registered handler and no known name is shown as "Dialog " followed by its number.
bool CQtUiServices::RunDialog(int dialogId, DialogArguments& arguments)
{
    const auto it = m_dialogs.find(dialogId);
    if (it != m_dialogs.end())
        return it->second(m_mainWindow.data(), arguments);
    const std::string name = DialogName(dialogId);
    ShowUnavailable(name.empty() ? QStringLiteral("Dialog %1").arg(dialogId) : FromUtf8(name));
    return false;
}

void CQtUiServices::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

// The check makes an unmatched End call harmless; Qt stacks override cursors, so each
// BeginWaitCursor needs its own EndWaitCursor.
void CQtUiServices::EndWaitCursor()
{
    if (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

// The target is turned into a URL first, and a set m_openUrl callback is used instead of the
// desktop services.
bool CQtUiServices::OpenUrl(const std::string& target)
{
    const QUrl url = UrlOfTarget(target);
    if (m_openUrl)
        return m_openUrl(url);
    return QDesktopServices::openUrl(url);
}

} // namespace Application_Velmar
