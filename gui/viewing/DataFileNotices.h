#pragma once

#include "gui/core/DataFileWatchers.h"
#include "gui/viewing/UiPoster.h"

#include <cstdint>

namespace Application_Velmar {

using Metier_Velmar::CVlmDataFile;
using Outils_Application::DataFileMonitorEvent;
using Outils_Application::DocumentGeneration;
using Outils_Application::IDataFileNoticeSink;

// Where the data-file threads post their notices: to the sink, on the user-interface thread.
// Shared by the threads; the sink's owner closes it before the sink goes, and notices not yet
// delivered are dropped. Each notice carries the generation its thread was given and the data
// file, which the sink checks before it touches the file.
class CDataFileNoticePoster {
public:
    explicit CDataFileNoticePoster(Outils_Application::IUiDispatcher& dispatcher, IDataFileNoticeSink* sink = nullptr)
        : m_poster(dispatcher), m_sink(sink) {}

    // User-interface thread; null for none.
    void SetSink(IDataFileNoticeSink* sink) { m_sink = sink; }

    // Any thread.
    void PostChannelFound(DocumentGeneration generation, CVlmDataFile* dataFile, std::uint16_t channelId) {
        m_poster.Post([this, generation, dataFile, channelId] {
            if (m_sink != nullptr)
                m_sink->OnChannelFound(generation, dataFile, channelId);
        });
    }
    void PostDataFileChanged(DocumentGeneration generation, CVlmDataFile* dataFile, DataFileMonitorEvent event) {
        m_poster.Post([this, generation, dataFile, event] {
            if (m_sink != nullptr)
                m_sink->OnDataFileChanged(generation, dataFile, event);
        });
    }
    void PostAnalyzerEnded(DocumentGeneration generation, CVlmDataFile* dataFile) {
        m_poster.Post([this, generation, dataFile] {
            if (m_sink != nullptr)
                m_sink->OnAnalyzerEnded(generation, dataFile);
        });
    }
    // User-interface thread.
    void Close() { m_poster.Close(); }

private:
    CUiPoster m_poster;
    IDataFileNoticeSink* m_sink;
};

} // namespace Application_Velmar
