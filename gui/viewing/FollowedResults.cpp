/*
 * Keeps, per result path, the file a run is writing as its next version, as found by a monitor
 * poll, and lets readers open that file instead of the path, falling back to the path when it
 * cannot be opened.
 */
#include "gui/viewing/FollowedResults.h"

#include "model/run/RunResult.h"

namespace Application_Velmar {

bool CFollowedResults::Look(const std::string& resultPath, platform::SPathStatus& status) {
    status = {};
    std::string written = Metier_Velmar::ResultBeingWritten(resultPath);
    // Gone since the lock file named it: renamed into place, or abandoned.
    if (!written.empty() && !platform::QueryPathStatus(written, status))
        written.clear();
    // With no run file, the status comes from the path; that query's result is not checked, so
    // status stays reset when the path is missing.
    if (written.empty())
        platform::QueryPathStatus(resultPath, status);
    // The file system queries run outside the lock; only the map update holds it.
    std::lock_guard lock(m_lock);
    if (written.empty())
        m_written.erase(resultPath);
    else
        m_written[resultPath] = written;
    return !written.empty();
}

void CFollowedResults::Forget(const std::string& resultPath) {
    std::lock_guard lock(m_lock);
    m_written.erase(resultPath);
}

std::string CFollowedResults::FileToRead(const std::string& path) const {
    std::lock_guard lock(m_lock);
    const auto found = m_written.find(path);
    return found != m_written.end() ? found->second : path;
}

std::unique_ptr<Persistance_Kvf::IKvfReader> CFollowedResultSource::Open(const std::string& path) {
    Persistance_Kvf::IKvfReaderSource& base =
        m_base != nullptr ? *m_base : Persistance_Kvf::CKvfFileReaderSource::Instance();
    if (m_results) {
        const std::string file = m_results->FileToRead(path);
        // When the run's file cannot be opened, as after its rename into place, the path is opened
        // instead.
        if (file != path)
            if (auto reader = base.Open(file))
                return reader;
    }
    return base.Open(path);
}

} // namespace Application_Velmar
