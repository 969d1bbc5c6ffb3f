#pragma once

#include "common/time/DateTime.h"
#include "common/types/Position.h"

#include <cstdint>
#include <string>

namespace Metier_Velmar {
class CVlmDataFile;
}
namespace Persistance_Kvf {
class IKvfReaderSource;
}

namespace Outils_Application {

// Document generation: the document counts up each time it drops its project, so notices
// stamped with an older generation name data files that no longer exist and are ignored.
using DocumentGeneration = std::uint64_t;

// What the monitor saw of a watched file between two polls.
enum class DataFileMonitorEvent : int { Appeared = 0, Grew = 1, Shrank = 2, Disappeared = 3 };

// Which analyzer reads a file: the output file's only reports channels; an input file's
// also finds the file's time origin and first GPS position.
enum class AnalyzerKind { InputFile, OutputFile };

// First results of an input-file analyzer.
struct StartTimeAndPosition {
    bool timeFound = false;
    Outils_Temps::CDateTime timeOrigin; // UTC date of the file's relative time 0
    bool positionFound = false;
    Metier_Positioning::CPosition position; // first GPS fix
};

// What a file's analyzer found of its packets' dates, without the file's time offset.
struct PacketSpan {
    enum class State {
        Scanning, // a scan runs
        Known,    // the last scan read every packet up to the end of the data
        Unknown,  // no analyzer, an unreadable file, damage before the end, or a stopped scan
    };
    State state = State::Unknown;
    Outils_Temps::CDateTimeSpan first, last; // Known: dates of the first and last dated packets
};

// Receives the watchers' notices on the user-interface thread (through the dispatcher).
// Each carries the generation given when the analyzer was started or the file watched.
class IDataFileNoticeSink {
public:
    virtual ~IDataFileNoticeSink() = default;
    // An analyzer found the first packet of `channelId` in `file`; once per channel and analyzer.
    virtual void OnChannelFound(DocumentGeneration generation, Metier_Velmar::CVlmDataFile* file,
                                std::uint16_t channelId) = 0;
    // The monitor saw `file` appear, grow, shrink or disappear.
    virtual void OnDataFileChanged(DocumentGeneration generation, Metier_Velmar::CVlmDataFile* file,
                                   DataFileMonitorEvent event) = 0;
    // A scan of the file's analyzer ended by itself (not on a stop); once per scan. What it
    // found of the file's dates is then in IDataFileWatchers::GetPacketSpan.
    virtual void OnAnalyzerEnded(DocumentGeneration generation, Metier_Velmar::CVlmDataFile* file) = 0;
};

// The document's watchers of its packet files: one analyzer per data file, one monitor for
// all, and the packet-file cache they keep up to date. Data files are keys by identity;
// the caller keeps them alive until it stopped their analyzer and unwatched them (or called
// StopAll). Called on the user-interface thread only.
class IDataFileWatchers {
public:
    virtual ~IDataFileWatchers() = default;

    // Where notices go; null for none. Set before anything is started.
    virtual void SetNoticeSink(IDataFileNoticeSink* sink) = 0;

    // Starts the file's analyzer, creating it when the file has none; an existing one that
    // ended resumes after the last complete packet it read and a running one is left alone.
    virtual void StartAnalyzer(DocumentGeneration generation, Metier_Velmar::CVlmDataFile* file,
                               AnalyzerKind kind) = 0;
    // Stops the file's analyzer (it is ended when this returns); `forget`: delete it, so
    // that the next start scans the file from its first packet.
    virtual void StopAnalyzer(Metier_Velmar::CVlmDataFile* file, bool forget) = 0;
    // First results of the file's input-file analyzer, waiting up to one second for those
    // not found yet; nothing found when the file has no such analyzer.
    virtual StartTimeAndPosition GetStartTimeAndPosition(Metier_Velmar::CVlmDataFile* file) = 0;
    // The dates of the file's packets as its analyzer found them; never reads the file.
    virtual PacketSpan GetPacketSpan(Metier_Velmar::CVlmDataFile* file) = 0;

    // The monitor: polls each watched file's size and modification time every two seconds;
    // starts with the first.
    virtual void WatchFile(DocumentGeneration generation, Metier_Velmar::CVlmDataFile* file) = 0;
    virtual void UnwatchFile(Metier_Velmar::CVlmDataFile* file) = 0;

    // Stops and deletes every analyzer and stops the monitor, which forgets every file.
    virtual void StopAll() = 0;

    // The packet-file cache forgets what it knew of a file (by path).
    virtual void InvalidateFirstPositions(const std::string& path) = 0;
    virtual void InvalidateLastPositions(const std::string& path) = 0;
    virtual void InvalidateTimeIndexes(const std::string& path) = 0;

    // Where the document's readers open its packet files: a result is read from the file a run
    // writes while the monitor follows one. Null: the file system, by path.
    virtual Persistance_Kvf::IKvfReaderSource* GetReaderSource() = 0;
};

} // namespace Outils_Application
