#pragma once

#include "common/console/Thread.h"
#include "common/kvf/KvfRecords.h"
#include "gui/viewing/DataFileNotices.h"

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Persistance_Kvf {
class CKvfFile;
class IKvfReaderSource;
} // namespace Persistance_Kvf

namespace Application_Velmar {

// Walks a data file's packets from where it last stopped and reports each channel that turns
// out to hold data, once per channel. Each start runs one scan; the object keeps its resume
// position (just after the last complete packet) and its reported channels across runs, so a
// growing file is read once. A stop is cooperative, polled at every packet. A scan that ends by
// itself keeps the dates of the packets read so far and tells the sink it has ended.
class CVlmDataFileAnalyzerThread : public Outils::CThread {
public:
    // The path is taken now; source null reads the file system.
    CVlmDataFileAnalyzerThread(CVlmDataFile* dataFile, std::shared_ptr<CDataFileNoticePoster> notices,
                               DocumentGeneration generation, Persistance_Kvf::IKvfReaderSource* source = nullptr);
    ~CVlmDataFileAnalyzerThread() override;

    // Takes the data file's path again (on the calling, user-interface thread; the scan never
    // reads the model) and clears a stop left over from an earlier run, then starts a scan.
    bool Start() override;
    // Asks the scan to stop; true once the thread has ended.
    bool Stop() override;
    int Run() override;

    CVlmDataFile* GetDataFile() const { return m_dataFile; }
    // The generation the next run's notices carry; set while no scan runs.
    void SetGeneration(DocumentGeneration generation) { m_generation = generation; }
    // File offset just after the last complete packet seen; 0 before the first.
    std::int64_t GetResumePosition() const { return m_resume.load(); }
    // The dates of the packets read by this object's scans; any thread.
    Outils_Application::PacketSpan GetPacketSpan() const;

protected:
    // The file to scan, null when it cannot be opened.
    virtual std::unique_ptr<Persistance_Kvf::CKvfFile> OpenFile(const std::string& path);
    // A packet read whole but its trail; false ends the scan there. The base reports a channel
    // not reported before.
    virtual bool OnPacket(Persistance_Kvf::CKvfFile& file, const Persistance_Kvf::S_kvfPacketHead& head,
                          const std::uint8_t* payload, std::size_t size);

    Persistance_Kvf::IKvfReaderSource* GetSource() const { return m_source; }

private:
    enum class E_scanEnd { EndOfData, Damage, Stopped };
    struct SDates {
        bool dated = false; // a packet holding a date was read
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    // One run's walk from the resume position; `dates` grows with the packets read.
    E_scanEnd Scan(SDates& dates);

    CVlmDataFile* m_dataFile;
    std::shared_ptr<CDataFileNoticePoster> m_notices;
    DocumentGeneration m_generation;
    Persistance_Kvf::IKvfReaderSource* m_source;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::bitset<65536> m_reported;
    std::atomic<std::int64_t> m_resume{0};
    mutable std::mutex m_spanLock; // guards the two below
    Outils_Application::PacketSpan::State m_spanState = Outils_Application::PacketSpan::State::Unknown;
    SDates m_dates; // of every run so far
};

} // namespace Application_Velmar
