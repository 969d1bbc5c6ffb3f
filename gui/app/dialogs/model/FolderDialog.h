#pragma once

#include <string>

namespace Outils_Application {
class UiServices;
}

namespace Outils_UserInterface {

// The folder browser: file-system folders only, titled "Please, select a folder for your
// project", opening on the folder path when it is set.
class CFolderDialog {
public:
    explicit CFolderDialog(Outils_Application::UiServices& owner);

    // 1 (IDOK) with the chosen folder, 2 (IDCANCEL) when the browser was cancelled.
    int DoModal();

    const std::string& GetFolderPath() const { return m_folderPath; }
    void SetFolderPath(std::string path) { m_folderPath = std::move(path); }
    const std::string& GetTitle() const { return m_title; }

private:
    Outils_Application::UiServices& m_owner;
    std::string m_title;
    std::string m_folderPath;
};

} // namespace Outils_UserInterface
