#pragma once

#include "common/time/DateTime.h"
#include "common/types/Position.h"
#include "gui/viewing/DataFileAnalyzerThread.h"
#include "platform/Event.h"

#include <chrono>
#include <mutex>

namespace Application_Velmar {

// The analyzer of an input file. On the way it also takes the file's time origin (from its
// first UTC packet) and its first GPS position, which the new-project flow asks for while the
// scan runs. An outdated or foreign file is not scanned at all.
class CVlmVelinDataFileAnalyzerThread : public CVlmDataFileAnalyzerThread {
public:
    using CVlmDataFileAnalyzerThread::CVlmDataFileAnalyzerThread;
    ~CVlmVelinDataFileAnalyzerThread() override;

    // The results so far; waits, up to the timeout from the call, until both are found.
    void GetStartTimeAndPosition(bool& timeFound, Outils_Temps::CDateTime& timeOrigin, bool& positionFound,
                                 Metier_Positioning::CPosition& firstPosition,
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

protected:
    std::unique_ptr<Persistance_Kvf::CKvfFile> OpenFile(const std::string& path) override;
    bool OnPacket(Persistance_Kvf::CKvfFile& file, const Persistance_Kvf::S_kvfPacketHead& head,
                  const std::uint8_t* payload, std::size_t size) override;

private:
    std::mutex m_lock; // guards the four results
    bool m_timeFound = false;
    Outils_Temps::CDateTime m_timeOrigin;
    bool m_positionFound = false;
    Metier_Positioning::CPosition m_firstPosition;
    platform::Event m_resultEvent; // auto-reset, set at each result found
};

} // namespace Application_Velmar
