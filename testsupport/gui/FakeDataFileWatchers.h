#pragma once

#include "gui/core/DataFileWatchers.h"
#include "gui/core/UiDispatcher.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// IDataFileWatchers that runs no thread: it records what the document asked, keeps the
// state a real one would (analyzers, watched files) and sends the notices the test makes up.
class FakeDataFileWatchers final : public Outils_Application::IDataFileWatchers {
public:
    using DataFile = Metier_Velmar::CVlmDataFile;

    // Notices go straight to the sink, or through `dispatcher` when one is given.
    explicit FakeDataFileWatchers(Outils_Application::IUiDispatcher* dispatcher = nullptr)
        : m_dispatcher(dispatcher) {}

    struct Analyzer {
        Outils_Application::AnalyzerKind kind;
        Outils_Application::DocumentGeneration generation;
        bool running = false;
        int starts = 0;
    };

    void SetNoticeSink(Outils_Application::IDataFileNoticeSink* sink) override { m_sink = sink; }
    void StartAnalyzer(Outils_Application::DocumentGeneration generation, DataFile* file,
                       Outils_Application::AnalyzerKind kind) override;
    void StopAnalyzer(DataFile* file, bool forget) override;
    Outils_Application::StartTimeAndPosition GetStartTimeAndPosition(DataFile* file) override;
    // Scanning while the file's analyzer runs; once it has ended, the span of the file's path
    // in `packetSpans` (Unknown without one, or without an analyzer).
    Outils_Application::PacketSpan GetPacketSpan(DataFile* file) override;
    void WatchFile(Outils_Application::DocumentGeneration generation, DataFile* file) override;
    void UnwatchFile(DataFile* file) override;
    void StopAll() override;
    void InvalidateFirstPositions(const std::string& path) override;
    void InvalidateLastPositions(const std::string& path) override;
    void InvalidateTimeIndexes(const std::string& path) override;
    // The file system, by path.
    Persistance_Kvf::IKvfReaderSource* GetReaderSource() override { return nullptr; }

    // Notices as a worker thread would send them.
    void EmitChannelFound(Outils_Application::DocumentGeneration generation, DataFile* file,
                          std::uint16_t channelId);
    void EmitDataFileChanged(Outils_Application::DocumentGeneration generation, DataFile* file,
                             Outils_Application::DataFileMonitorEvent event);
    // Lets a test end an analyzer's scan (it no longer runs, and may be resumed).
    void FinishAnalyzer(DataFile* file);
    // Ends the scan and sends its end notice, as an analyzer whose walk ended by itself.
    void EmitAnalyzerEnded(Outils_Application::DocumentGeneration generation, DataFile* file);

    // Answers of GetStartTimeAndPosition by file, else by the file's path (nothing found
    // otherwise); by path for a file the code under test creates.
    std::map<const DataFile*, Outils_Application::StartTimeAndPosition> startResults;
    std::map<std::string, Outils_Application::StartTimeAndPosition> startResultsByPath;
    // What an ended analyzer found of a file's dates, by path.
    std::map<std::string, Outils_Application::PacketSpan> packetSpans;

    // Every call, in order, as "StartAnalyzer", "StopAnalyzer forget", "WatchFile", ...,
    // "InvalidateLastPositions <path>".
    std::vector<std::string> calls;
    std::map<const DataFile*, Analyzer> analyzers;                       // live analyzer objects
    std::vector<std::pair<DataFile*, Outils_Application::DocumentGeneration>> watched; // in order
    Outils_Application::IDataFileNoticeSink* Sink() const { return m_sink; }

private:
    Outils_Application::IUiDispatcher* m_dispatcher;
    Outils_Application::IDataFileNoticeSink* m_sink = nullptr;
};

} // namespace testsupport
