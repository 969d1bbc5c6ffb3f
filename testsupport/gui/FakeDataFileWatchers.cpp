/*
 * Stands in for the file watchers without a thread. Each call is logged as a string in `calls`.
 * Analyzers and watched files are kept in public containers, and queries answer from tables the
 * test fills. Emit methods build notices that reach the sink at once, or only when the dispatcher
 * is pumped.
 */
#include "testsupport/gui/FakeDataFileWatchers.h"

#include "model/files/DataFile.h"

#include <algorithm>

namespace testsupport {

using namespace Outils_Application;

void FakeDataFileWatchers::StartAnalyzer(DocumentGeneration generation, DataFile* file, AnalyzerKind kind)
{
    // The label follows the requested kind even when an entry exists, whose kind stays the one
    // from its first start.
    calls.push_back(kind == AnalyzerKind::OutputFile ? "StartAnalyzer output" : "StartAnalyzer input");
    auto it = analyzers.find(file);
    if (it == analyzers.end())
        it = analyzers.emplace(file, Analyzer{kind, generation}).first;
    // A start while running changes nothing: two starts leave starts at 1 with the first
    // generation, while start, FinishAnalyzer, start gives 2 and the new generation.
    if (it->second.running)
        return;
    it->second.generation = generation;
    it->second.running = true;
    ++it->second.starts;
}

void FakeDataFileWatchers::StopAnalyzer(DataFile* file, bool forget)
{
    calls.push_back(forget ? "StopAnalyzer forget" : "StopAnalyzer");
    const auto it = analyzers.find(file);
    // Stopping an unknown file is logged but changes nothing.
    if (it == analyzers.end())
        return;
    // Without forget the entry stays, stopped, so GetPacketSpan answers from packetSpans and a
    // later start resumes it.
    it->second.running = false;
    if (forget)
        analyzers.erase(it);
}

StartTimeAndPosition FakeDataFileWatchers::GetStartTimeAndPosition(DataFile* file)
{
    calls.push_back("GetStartTimeAndPosition");
    const auto analyzer = analyzers.find(file);
    // Only an input-file analyzer, running or stopped, gets an answer; a result keyed by the file
    // wins over one keyed by its path.
    if (analyzer == analyzers.end() || analyzer->second.kind != AnalyzerKind::InputFile)
        return {};
    if (const auto it = startResults.find(file); it != startResults.end())
        return it->second;
    if (const auto it = startResultsByPath.find(file->m_path); it != startResultsByPath.end())
        return it->second;
    return {};
}

PacketSpan FakeDataFileWatchers::GetPacketSpan(DataFile* file)
{
    // Not logged in `calls`; while running the span is Scanning whatever packetSpans holds.
    const auto analyzer = analyzers.find(file);
    if (analyzer == analyzers.end())
        return {};
    if (analyzer->second.running)
        return {PacketSpan::State::Scanning, {}, {}};
    const auto span = packetSpans.find(file->m_path);
    return span != packetSpans.end() ? span->second : PacketSpan{};
}

void FakeDataFileWatchers::WatchFile(DocumentGeneration generation, DataFile* file)
{
    calls.push_back("WatchFile");
    // A file already watched keeps its first generation.
    const bool known = std::any_of(watched.begin(), watched.end(), [file](const auto& w) { return w.first == file; });
    if (!known)
        watched.emplace_back(file, generation);
}

void FakeDataFileWatchers::UnwatchFile(DataFile* file)
{
    calls.push_back("UnwatchFile");
    std::erase_if(watched, [file](const auto& w) { return w.first == file; });
}

void FakeDataFileWatchers::StopAll()
{
    calls.push_back("StopAll");
    // Scripted tables and the call log are kept.
    analyzers.clear();
    watched.clear();
}

void FakeDataFileWatchers::InvalidateFirstPositions(const std::string& path)
{
    calls.push_back("InvalidateFirstPositions " + path);
}

void FakeDataFileWatchers::InvalidateLastPositions(const std::string& path)
{
    calls.push_back("InvalidateLastPositions " + path);
}

void FakeDataFileWatchers::InvalidateTimeIndexes(const std::string& path)
{
    calls.push_back("InvalidateTimeIndexes " + path);
}

void FakeDataFileWatchers::EmitChannelFound(DocumentGeneration generation, DataFile* file, std::uint16_t channelId)
{
    // The sink is read when the notice runs, so with a dispatcher the sink set at pump time
    // decides.
    auto notice = [this, generation, file, channelId] {
        if (m_sink)
            m_sink->OnChannelFound(generation, file, channelId);
    };
    if (m_dispatcher)
        m_dispatcher->Post(notice);
    else
        notice();
}

void FakeDataFileWatchers::EmitDataFileChanged(DocumentGeneration generation, DataFile* file,
                                               DataFileMonitorEvent event)
{
    auto notice = [this, generation, file, event] {
        if (m_sink)
            m_sink->OnDataFileChanged(generation, file, event);
    };
    if (m_dispatcher)
        m_dispatcher->Post(notice);
    else
        notice();
}

void FakeDataFileWatchers::FinishAnalyzer(DataFile* file)
{
    const auto it = analyzers.find(file);
    if (it != analyzers.end())
        it->second.running = false;
}

void FakeDataFileWatchers::EmitAnalyzerEnded(DocumentGeneration generation, DataFile* file)
{
    // Stopping first lets a sink handling the notice already get the path's span rather than
    // Scanning.
    FinishAnalyzer(file);
    auto notice = [this, generation, file] {
        if (m_sink)
            m_sink->OnAnalyzerEnded(generation, file);
    };
    if (m_dispatcher)
        m_dispatcher->Post(notice);
    else
        notice();
}

} // namespace testsupport
