#pragma once

#include "gui/core/UiServices.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <map>

namespace Application_Velmar {

// The operator's dialogs and the desktop over Qt: message boxes, file and folder dialogs, the
// wait cursor, links opened by the desktop, and the program's dialogs by resource id.
class CQtUiServices final : public Outils_Application::UiServices {
public:
    using DialogRunner = std::function<bool(QWidget* parent, Outils_Application::DialogArguments&)>;
    using ImportRunner = std::function<std::optional<std::string>(QWidget* parent, const std::string& sourcePath,
                                                                  int importerKind)>;
    using RenewRunner = std::function<bool(QWidget* parent, const std::string& dataFilePath)>;
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Registers the colour dialog (10) and the rough misalignment chooser (650).
    CQtUiServices();

    // The window the dialogs are modal over (the main frame once it exists).
    void SetMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* GetMainWindow() const { return m_mainWindow.data(); }
    // Title of the message boxes.
    void SetTitle(const QString& title) { m_title = title; }

    // The dialogs of later parts of the program register here; an id with no runner shows
    // that the dialog is not available and ends with Cancel.
    void RegisterDialog(int dialogId, DialogRunner runner) { m_dialogs[dialogId] = std::move(runner); }
    void SetImportRunner(ImportRunner runner) { m_import = std::move(runner); }
    void SetRenewRunner(RenewRunner runner) { m_renew = std::move(runner); }
    // QDesktopServices::openUrl unless replaced (tests).
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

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
    // A target with a scheme ("mailto:", "https:") is a link, anything else a local file.
    bool OpenUrl(const std::string& target) override;

private:
    std::optional<std::string> RunFileDialog(bool save, const Outils_Application::FileDialogOptions& options);
    void ShowUnavailable(const QString& what);

    QPointer<QWidget> m_mainWindow;
    QString m_title = QStringLiteral("MARVO INS");
    std::map<int, DialogRunner> m_dialogs;
    ImportRunner m_import;
    RenewRunner m_renew;
    UrlOpener m_openUrl;
};

// The target of OpenUrl as a URL.
QUrl UrlOfTarget(const std::string& target);

} // namespace Application_Velmar
