#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Application_Velmar_Configuration {

class CVlmCnfConfigFile;

// What decides where the configuration file lives.
struct ConfigurationPlace {
    std::string executablePath; // empty when it cannot be had
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME (used when absolute)
    std::string home;           // $HOME
    // True when files can be created in the folder.
    std::function<bool(const std::string& folder)> folderWritable;
};

// The running process's place: its executable, its environment, access(2).
ConfigurationPlace CurrentConfigurationPlace();

// The executable's path with the extension ".conf.xml" when its folder is writable; else
// MarvoINS.conf.xml in $XDG_CONFIG_HOME/ELVOR ($HOME/.config/ELVOR without it); empty when
// neither can be had.
std::string ChooseConfigurationPath(const ConfigurationPlace& place);

// Loads the configuration at start-up and saves it at exit. A file that exists but does not
// load is never overwritten: the save first moves it aside (".unreadable" appended). Both
// operations answer the texts to show the operator (none when all went well).
class CVlmConfigurationStore {
public:
    explicit CVlmConfigurationStore(std::string path) : m_path(std::move(path)) {}

    const std::string& GetPath() const { return m_path; }

    // A missing file leaves the defaults silently; a file that does not load leaves them
    // too and is reported; so is each value of a loaded file that is out of its range, which
    // then takes its default.
    std::vector<std::string> Load(CVlmCnfConfigFile& configuration);
    // Writes the whole document (creating the file's folder); reports a failure.
    std::vector<std::string> Save(const CVlmCnfConfigFile& configuration);

    // Where an unreadable file goes: the path with ".unreadable", or ".unreadable.N" when
    // that name is taken.
    static std::string AsidePath(const std::string& path);

private:
    std::string m_path;
    bool m_unreadable = false; // the file at m_path did not load and is still to be moved aside
};

} // namespace Application_Velmar_Configuration
