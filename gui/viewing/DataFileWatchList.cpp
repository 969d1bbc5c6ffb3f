#include "gui/viewing/DataFileWatchList.h"

#include "model/files/DataFile.h"

#include <algorithm>

namespace Application_Velmar {

CVlmDataFileWatchList::CVlmDataFileWatchList(std::shared_ptr<CDataFileNoticePoster> notices,
                                             std::shared_ptr<CFollowedResults> results)
    : m_notices(std::move(notices)), m_results(std::move(results)) {}

bool CVlmDataFileWatchList::Add(CVlmDataFile* dataFile, DocumentGeneration generation) {
    if (dataFile == nullptr)
        return false;
    // The last request for a file wins: an addition cancels its queued removal and takes the
    // place of its queued addition.
    std::lock_guard lock(m_lock);
    std::erase(m_removals, dataFile);
    const auto queued = std::find_if(m_additions.begin(), m_additions.end(),
                                     [&](const SPending& pending) { return pending.dataFile == dataFile; });
    const SPending pending{dataFile, dataFile->m_path, generation, dataFile->IsOutputDataFile()};
    if (queued != m_additions.end())
        *queued = pending;
    else
        m_additions.push_back(pending);
    return true;
}

void CVlmDataFileWatchList::Remove(CVlmDataFile* dataFile) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_additions, [&](const SPending& pending) { return pending.dataFile == dataFile; });
    if (std::find(m_removals.begin(), m_removals.end(), dataFile) == m_removals.end())
        m_removals.push_back(dataFile);
}

void CVlmDataFileWatchList::TakeQueued() {
    std::lock_guard lock(m_lock);
    // A file has at most one queued request, so the order of the two lists does not matter.
    for (CVlmDataFile* removed : m_removals)
        std::erase_if(m_watched, [&](const SWatch& watch) {
            if (watch.dataFile != removed)
                return false;
            Unwatch(watch);
            return true;
        });
    m_removals.clear();
    for (SPending& pending : m_additions) {
        const auto watched = std::find_if(m_watched.begin(), m_watched.end(),
                                          [&](const SWatch& watch) { return watch.dataFile == pending.dataFile; });
        const SWatch watch{pending.dataFile, std::move(pending.path), pending.generation, pending.result, {}};
        if (watched == m_watched.end()) {
            m_watched.push_back(watch);
        } else if (watched->path != watch.path || watched->result != watch.result) {
            Unwatch(*watched);
            *watched = watch; // another file now
        } else {
            watched->generation = watch.generation;
        }
    }
    m_additions.clear();
}

bool CVlmDataFileWatchList::Look(const SWatch& watch, platform::SPathStatus& status) {
    if (watch.result && m_results != nullptr)
        return m_results->Look(watch.path, status);
    platform::QueryPathStatus(watch.path, status);
    return false;
}

void CVlmDataFileWatchList::Unwatch(const SWatch& watch) {
    if (watch.result && m_results != nullptr)
        m_results->Forget(watch.path);
}

void CVlmDataFileWatchList::Poll() {
    for (SWatch& watch : m_watched) {
        platform::SPathStatus status; // all zero when nothing is there
        const bool followed = Look(watch, status);
        const platform::SPathStatus& seen = watch.seen;
        DataFileMonitorEvent event;
        if (!status.exists) {
            if (!seen.exists)
                continue;
            event = DataFileMonitorEvent::Disappeared;
        } else if (!seen.exists) {
            // What the readers may have read at the path before this first look is not the
            // file a run writes.
            event = followed ? DataFileMonitorEvent::Shrank : DataFileMonitorEvent::Appeared;
        } else if (!(status.identity == seen.identity)) {
            // Another file under the path: whatever its size, what was read of the old one
            // is worthless.
            event = DataFileMonitorEvent::Shrank;
        } else if (status.size < seen.size) {
            event = DataFileMonitorEvent::Shrank;
        } else if (status.size > seen.size) {
            event = DataFileMonitorEvent::Grew;
        } else if (status.modifiedNanoseconds != seen.modifiedNanoseconds) {
            // Rewritten in place at the same size: nothing read of it still holds.
            event = DataFileMonitorEvent::Shrank;
        } else {
            continue;
        }
        watch.seen = status;
        if (m_notices)
            m_notices->PostDataFileChanged(watch.generation, watch.dataFile, event);
    }
}

void CVlmDataFileWatchList::Forget() {
    std::lock_guard lock(m_lock);
    m_additions.clear();
    m_removals.clear();
    for (const SWatch& watch : m_watched)
        Unwatch(watch);
    m_watched.clear();
}

} // namespace Application_Velmar
