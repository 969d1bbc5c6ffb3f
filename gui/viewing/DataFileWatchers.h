#pragma once

#include "gui/core/DataFileWatchers.h"
#include "gui/viewing/DataFileMonitorThread.h"
#include "gui/viewing/FollowedResults.h"
#include "gui/viewing/KvfFileCache.h"
#include "gui/viewing/VelinDataFileAnalyzerThread.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace Persistance_Kvf {
class IKvfReaderSource;
}

namespace Application_Velmar {

// The document's watchers of its packet files: one analyzer thread per data file, the
// monitor thread, the packet-file cache that the document's queries share, and the source every
// reader of the document's files opens them from (a result is read from the file a run writes
// while the monitor follows one). Destroying it stops every thread, waits for them, and drops
// the notices not yet delivered.
class CVlmDataFileWatchers final : public Outils_Application::IDataFileWatchers {
public:
    // Makes the monitor, given where it posts its notices and where it notes the results it
    // follows.
    using MonitorFactory = std::function<std::unique_ptr<IVlmDataFileMonitor>(
        std::shared_ptr<CDataFileNoticePoster> notices, std::shared_ptr<CFollowedResults> results)>;

    // source null reads the file system; the periods are the monitor thread's.
    explicit CVlmDataFileWatchers(Outils_Application::IUiDispatcher& dispatcher,
                                  Persistance_Kvf::IKvfReaderSource* source = nullptr,
                                  std::chrono::milliseconds pollPeriod = std::chrono::seconds(2),
                                  std::chrono::milliseconds wakePeriod = std::chrono::milliseconds(500));
    // Watchers over a monitor of another making.
    CVlmDataFileWatchers(Outils_Application::IUiDispatcher& dispatcher, Persistance_Kvf::IKvfReaderSource* source,
                         const MonitorFactory& makeMonitor);
    CVlmDataFileWatchers(const CVlmDataFileWatchers&) = delete;
    CVlmDataFileWatchers& operator=(const CVlmDataFileWatchers&) = delete;
    ~CVlmDataFileWatchers() override;

    void SetNoticeSink(IDataFileNoticeSink* sink) override;
    void StartAnalyzer(DocumentGeneration generation, CVlmDataFile* file,
                       Outils_Application::AnalyzerKind kind) override;
    void StopAnalyzer(CVlmDataFile* file, bool forget) override;
    Outils_Application::StartTimeAndPosition GetStartTimeAndPosition(CVlmDataFile* file) override;
    Outils_Application::PacketSpan GetPacketSpan(CVlmDataFile* file) override;
    void WatchFile(DocumentGeneration generation, CVlmDataFile* file) override;
    void UnwatchFile(CVlmDataFile* file) override;
    void StopAll() override;
    void InvalidateFirstPositions(const std::string& path) override { m_cache.InvalidateFirstPositions(path); }
    void InvalidateLastPositions(const std::string& path) override { m_cache.InvalidateLastPositions(path); }
    void InvalidateTimeIndexes(const std::string& path) override { m_cache.InvalidateTimeIndexes(path); }
    Persistance_Kvf::IKvfReaderSource* GetReaderSource() override { return &m_reading; }

    // The cache the document's data queries use.
    CKvfFileCache& GetCache() { return m_cache; }
    // Whether the file's analyzer is scanning, for tests and the document's status.
    bool IsAnalyzerRunning(CVlmDataFile* file) const;
    // Whether any analyzer is scanning.
    bool IsAnyAnalyzerRunning() const;

private:
    struct SAnalyzer {
        Outils_Application::AnalyzerKind kind;
        std::unique_ptr<CVlmDataFileAnalyzerThread> thread;
    };

    std::shared_ptr<CDataFileNoticePoster> m_notices;
    std::shared_ptr<CFollowedResults> m_results;
    CFollowedResultSource m_reading; // over the source given
    CKvfFileCache m_cache;
    std::map<CVlmDataFile*, SAnalyzer> m_analyzers;
    std::unique_ptr<IVlmDataFileMonitor> m_monitor;
};

} // namespace Application_Velmar
