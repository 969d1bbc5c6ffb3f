/*
 * Keeps the recent-file paths in memory and mirrors them to a settings store, either the user's
 * own store or a given INI file. Load fills the list from the numbered keys. Add and Remove change
 * only the list in memory. Save writes every slot, then calls the change callback only when the
 * list differs from the snapshot taken at the last Load or Save.
 */
#include "gui/app/shell/RecentFileList.h"

#include "model/files/PathUtils.h"

#include <QSettings>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Application_Velmar {

namespace {

constexpr const char* kSection = "Recent File List";

std::unique_ptr<QSettings> OpenSettings(const QString& file)
{
    // An empty name selects the user's own store; any other name is read and written as an INI
    // file.
    if (file.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("ELVOR"), QStringLiteral("MarvoINS"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

CRecentFileList::CRecentFileList(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

void CRecentFileList::Load()
{
    m_paths.clear();
    auto settings = OpenSettings(m_settingsFile);
    settings->beginGroup(QString::fromLatin1(kSection));
    // Keys are one-based (slot 0 is "File1"), and an empty or absent key is skipped, so an empty
    // File2 followed by a set File3 closes up into two entries.
    for (std::size_t i = 0; i < kSize; ++i) {
        const QString value = settings->value(QStringLiteral("File%1").arg(i + 1)).toString();
        if (!value.isEmpty())
            m_paths.push_back(value.toStdString());
    }
    settings->endGroup();
    // With this snapshot, a Save straight after Load with no edits writes the store but does not
    // call the callback.
    m_stored = m_paths;
}

void CRecentFileList::Save()
{
    auto settings = OpenSettings(m_settingsFile);
    settings->beginGroup(QString::fromLatin1(kSection));
    for (std::size_t i = 0; i < kSize; ++i) {
        const QString key = QStringLiteral("File%1").arg(i + 1);
        // Slots past the list's end are removed, so a shortened list leaves no stale keys behind.
        if (i < m_paths.size())
            settings->setValue(key, QString::fromStdString(m_paths[i]));
        else
            settings->remove(key);
    }
    settings->endGroup();
    settings->sync();
    if (m_paths == m_stored)
        return;
    m_stored = m_paths;
    if (m_onChanged)
        m_onChanged();
}

void CRecentFileList::Add(const std::string& added)
{
    if (added.empty())
        return;
    // Absolute, so that the entry names the same file from any working folder.
    const std::string path = Metier_Velmar::AbsolutePath(added);
    // The existing copy is dropped first so that each path appears at most once; entries are
    // compared as exact strings.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    // With four entries and a new path, the fifth entry after insertion is the oldest one, and it
    // is cut off.
    if (m_paths.size() > kSize)
        m_paths.resize(kSize);
}

void CRecentFileList::Remove(std::size_t index)
{
    if (index < m_paths.size())
        m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string CRecentFileList::Get(std::size_t index) const
{
    return index < m_paths.size() ? m_paths[index] : std::string();
}

std::string CRecentFileList::MenuText(std::size_t index) const
{
    if (index >= m_paths.size())
        return {};
    const std::string name = FileNameOf(m_paths[index]);
    // When two entries end in the same file name in different folders, both show their full paths
    // so the operator can tell them apart.
    const bool shared = std::count_if(m_paths.begin(), m_paths.end(),
                                      [&](const std::string& p) { return FileNameOf(p) == name; })
                        > 1;
    std::string shown = shared ? m_paths[index] : name;
    std::string escaped;
    // Each '&' is doubled so that the menu shows it as a literal character; the leading "&1" makes
    // the digit the shortcut, so "R&D.vlprj" becomes "&1 R&&D.vlprj".
    for (char c : shown) {
        if (c == '&')
            escaped += '&';
        escaped += c;
    }
    return "&" + std::to_string(index + 1) + " " + escaped;
}

} // namespace Application_Velmar
