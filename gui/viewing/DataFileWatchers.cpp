/*
 * Keeps one analyzer thread per data file, keyed by the file pointer, plus one monitor, and all of
 * them post through a shared notice poster. StartAnalyzer creates an analyzer on first use or when
 * the analyzer kind changes. Otherwise it starts the existing one again, which carries over its
 * resume position and reported channels. The queries read the map without starting anything, and
 * watching goes straight to the monitor.
 */
#include "gui/viewing/DataFileWatchers.h"

namespace Application_Velmar {

using Outils_Application::AnalyzerKind;

CVlmDataFileWatchers::CVlmDataFileWatchers(Outils_Application::IUiDispatcher& dispatcher,
                                           Persistance_Kvf::IKvfReaderSource* source,
                                           std::chrono::milliseconds pollPeriod, std::chrono::milliseconds wakePeriod)
    : CVlmDataFileWatchers(dispatcher, source,
                           [pollPeriod, wakePeriod](std::shared_ptr<CDataFileNoticePoster> notices,
                                                    std::shared_ptr<CFollowedResults> results) {
                               return std::make_unique<CVlmDataFileMonitorThread>(std::move(notices), pollPeriod,
                                                                                  wakePeriod, std::move(results));
                           }) {}

// Members initialize in declaration order, so both shared pointers exist before m_reading and the
// factory use them.
CVlmDataFileWatchers::CVlmDataFileWatchers(Outils_Application::IUiDispatcher& dispatcher,
                                           Persistance_Kvf::IKvfReaderSource* source, const MonitorFactory& makeMonitor)
    : m_notices(std::make_shared<CDataFileNoticePoster>(dispatcher)), m_results(std::make_shared<CFollowedResults>()),
      m_reading(m_results, source), m_monitor(makeMonitor(m_notices, m_results)) {}

CVlmDataFileWatchers::~CVlmDataFileWatchers() {
    // Every thread is stopped before Close drops the undelivered notices.
    StopAll();
    m_notices->Close();
}

void CVlmDataFileWatchers::SetNoticeSink(IDataFileNoticeSink* sink) { m_notices->SetSink(sink); }

void CVlmDataFileWatchers::StartAnalyzer(DocumentGeneration generation, CVlmDataFile* file, AnalyzerKind kind) {
    if (file == nullptr)
        return;
    auto found = m_analyzers.find(file);
    // A kind change erases the old analyzer, so the new object scans from offset 0 with no channel
    // reported yet.
    if (found != m_analyzers.end() && found->second.kind != kind) {
        // Another kind of file now: its analyzer starts over.
        found->second.thread->Terminate();
        m_analyzers.erase(found);
        found = m_analyzers.end();
    }
    if (found == m_analyzers.end()) {
        std::unique_ptr<CVlmDataFileAnalyzerThread> thread;
        // Only InputFile gets the Velin analyzer, and GetStartTimeAndPosition relies on this for
        // its cast.
        if (kind == AnalyzerKind::InputFile)
            thread = std::make_unique<CVlmVelinDataFileAnalyzerThread>(file, m_notices, generation, &m_reading);
        else
            thread = std::make_unique<CVlmDataFileAnalyzerThread>(file, m_notices, generation, &m_reading);
        found = m_analyzers.emplace(file, SAnalyzer{kind, std::move(thread)}).first;
    }
    CVlmDataFileAnalyzerThread& analyzer = *found->second.thread;
    // A running scan keeps its generation, because the generation may only be set while no scan
    // runs.
    if (analyzer.IsRunning())
        return;
    analyzer.SetGeneration(generation);
    analyzer.Start();
}

void CVlmDataFileWatchers::StopAnalyzer(CVlmDataFile* file, bool forget) {
    const auto found = m_analyzers.find(file);
    if (found == m_analyzers.end())
        return;
    // The scan polls its stop at every packet: it ends at once.
    found->second.thread->Terminate();
    // Without forget the analyzer stays in the map, and a later StartAnalyzer resumes where it
    // stopped.
    if (forget)
        m_analyzers.erase(found);
}

Outils_Application::StartTimeAndPosition CVlmDataFileWatchers::GetStartTimeAndPosition(CVlmDataFile* file) {
    Outils_Application::StartTimeAndPosition results;
    const auto found = m_analyzers.find(file);
    // Unknown files and other kinds get the default-constructed result.
    if (found == m_analyzers.end() || found->second.kind != AnalyzerKind::InputFile)
        return results;
    auto& input = static_cast<CVlmVelinDataFileAnalyzerThread&>(*found->second.thread);
    input.GetStartTimeAndPosition(results.timeFound, results.timeOrigin, results.positionFound, results.position);
    return results;
}

Outils_Application::PacketSpan CVlmDataFileWatchers::GetPacketSpan(CVlmDataFile* file) {
    const auto found = m_analyzers.find(file);
    if (found == m_analyzers.end())
        return {};
    return found->second.thread->GetPacketSpan();
}

void CVlmDataFileWatchers::WatchFile(DocumentGeneration generation, CVlmDataFile* file) {
    m_monitor->AddFile(file, generation);
}

void CVlmDataFileWatchers::UnwatchFile(CVlmDataFile* file) { m_monitor->RemoveFile(file); }

void CVlmDataFileWatchers::StopAll() {
    // Every thread is asked to stop first, then each is waited for.
    for (auto& [file, analyzer] : m_analyzers)
        analyzer.thread->Stop();
    m_monitor->Stop();
    // Clearing the map destroys the analyzers only after all of them were asked to stop, and the
    // monitor is waited for last.
    m_analyzers.clear();
    m_monitor->Terminate();
}

bool CVlmDataFileWatchers::IsAnalyzerRunning(CVlmDataFile* file) const {
    const auto found = m_analyzers.find(file);
    return found != m_analyzers.end() && found->second.thread->IsRunning();
}

bool CVlmDataFileWatchers::IsAnyAnalyzerRunning() const {
    for (const auto& [file, analyzer] : m_analyzers)
        if (analyzer.thread->IsRunning())
            return true;
    return false;
}

} // namespace Application_Velmar
