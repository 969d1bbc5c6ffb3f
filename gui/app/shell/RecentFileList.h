#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace Application_Velmar {

// The recent-file list: the most recent first, four entries, kept in the settings store under
// "Recent File List" ("File1" to "File4").
class CRecentFileList {
public:
    static constexpr std::size_t kSize = 4;

    // `settingsFile` empty: the user's store (company "ELVOR", application "MarvoINS");
    // otherwise that INI file (tests, the screenshot runs).
    explicit CRecentFileList(QString settingsFile = {});

    void Load();
    // Writes the list; then, when it differs from what was last loaded or written, tells the
    // change callback.
    void Save();
    void SetOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

    // Puts `path` first, made absolute, dropping an older entry of the same path and the oldest
    // beyond four.
    void Add(const std::string& path);
    void Remove(std::size_t index);

    // Entry `index`, empty when there is none.
    std::string Get(std::size_t index) const;
    std::size_t Count() const { return m_paths.size(); }
    const std::vector<std::string>& GetPaths() const { return m_paths; }

    // The menu text of entry `index`: "&1 name" with the file name only (the folder of a
    // name that several entries share is kept).
    std::string MenuText(std::size_t index) const;

private:
    QString m_settingsFile;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_stored; // as last loaded or written
    std::function<void()> m_onChanged;
};

} // namespace Application_Velmar
