/*
 * Places, loads and saves the program's configuration file. ChooseConfigurationPath picks a file
 * beside the executable when that folder is writable, and otherwise one under the user's
 * configuration folder. Load reads the file and resets out-of-range values; Save writes it back. A
 * file that failed to load is flagged, and the next Save moves it aside instead of overwriting it.
 */
#include "gui/app/core/config/ConfigurationStore.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/ConfigurationRanges.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/core/StringTable.h"
#include "platform/ModulePath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace Application_Velmar_Configuration {

namespace fs = std::filesystem;

namespace {

constexpr int kIdsConfigurationExtension = 351;
constexpr int kIdsConfigurationUnreadable = 360;
constexpr int kIdsConfigurationNotSaved = 361;
constexpr const char* kCompanyFolder = "ELVOR";
constexpr const char* kFileName = "MarvoINS.conf.xml";

bool Exists(const std::string& path)
{
    std::error_code ec;
    // A broken symbolic link counts as existing, and any error while reading the status counts as
    // absent.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

ConfigurationPlace CurrentConfigurationPlace()
{
    ConfigurationPlace place;
    place.executablePath = platform::ExecutablePath();
    place.xdgConfigHome = EnvironmentText("XDG_CONFIG_HOME");
    place.home = EnvironmentText("HOME");
    place.folderWritable = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
    return place;
}

std::string ChooseConfigurationPath(const ConfigurationPlace& place)
{
    if (!place.executablePath.empty()) {
        const fs::path folder = fs::path(place.executablePath).parent_path();
        // The file beside the executable takes the executable's name, with its extension replaced
        // by the string table's extension text.
        if (!folder.empty() && place.folderWritable && place.folderWritable(folder.string()))
            return platform::RenameExtension(place.executablePath,
                                             Outils_Application::LoadString(kIdsConfigurationExtension));
    }
    fs::path base;
    // A relative XDG_CONFIG_HOME is ignored in favour of $HOME/.config. Without either, the path
    // is empty and Load and Save do nothing.
    if (!place.xdgConfigHome.empty() && fs::path(place.xdgConfigHome).is_absolute())
        base = place.xdgConfigHome;
    else if (!place.home.empty())
        base = fs::path(place.home) / ".config";
    else
        return {};
    return (base / kCompanyFolder / kFileName).string();
}

std::string CVlmConfigurationStore::AsidePath(const std::string& path)
{
    std::string aside = path + ".unreadable";
    // Tries ".unreadable", then ".unreadable.2" and upward; the search stops at ".unreadable.999".
    for (int n = 2; Exists(aside) && n < 1000; ++n)
        aside = path + ".unreadable." + std::to_string(n);
    return aside;
}

std::vector<std::string> CVlmConfigurationStore::Load(CVlmCnfConfigFile& configuration)
{
    m_unreadable = false;
    // A missing file is not an error: Load returns no messages and the configuration keeps its
    // current values.
    if (m_path.empty() || !Exists(m_path))
        return {};
    if (configuration.Load(m_path))
        return ResetOutOfRangeValues(configuration);
    m_unreadable = true;
    // The message names where the file will be moved at the next save. Save works out that place
    // again at that time.
    return {Outils_Application::FormatMessageText(kIdsConfigurationUnreadable, {m_path, AsidePath(m_path)})};
}

std::vector<std::string> CVlmConfigurationStore::Save(const CVlmCnfConfigFile& configuration)
{
    if (m_path.empty())
        return {};
    const std::vector<std::string> failure{Outils_Application::FormatMessageText(kIdsConfigurationNotSaved, {m_path})};
    std::error_code ec;
    if (m_unreadable && Exists(m_path)) {
        fs::rename(m_path, AsidePath(m_path), ec);
        if (ec)
            return failure;
    }
    m_unreadable = false;
    const fs::path folder = fs::path(m_path).parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    if (!Application::Save(configuration, m_path))
        return failure;
    return {};
}

} // namespace Application_Velmar_Configuration
