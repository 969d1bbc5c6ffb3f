#pragma once

#include "gui/viewing/UiPoster.h"

#include <cstdint>

namespace Metier_Velmar {
class CVlmDataFile;
}

namespace Application_Velmar {

using Metier_Velmar::CVlmDataFile;

// What the monitor saw of a watched file between two polls.
enum DataFileMonitorEvent : int {
    DataFileAppeared = 0,    // found for the first time, or again after it had disappeared
    DataFileGrew = 1,        // larger than at the previous poll
    DataFileShrank = 2,      // smaller, or replaced by another file (read it again whole)
    DataFileDisappeared = 3, // can no longer be found
};

// The document's side of the data-file threads, called on the user-interface thread. Each
// notice carries the generation its thread was given and the data file: the file object may be
// gone by then, so the receiver compares the generation before it touches the file.
class IDataFileNoticeReceiver {
public:
    virtual ~IDataFileNoticeReceiver() = default;
    // A packet of this channel was found in the file; once per channel per analyzer.
    virtual void OnChannelFound(std::uint64_t generation, CVlmDataFile* dataFile, std::uint16_t channelId) = 0;
    virtual void OnDataFileChanged(std::uint64_t generation, CVlmDataFile* dataFile, DataFileMonitorEvent event) = 0;
};

// Where the threads post their notices. Shared by the threads; the receiver's owner closes it
// before the receiver goes, dropping notices not yet delivered.
class CDataFileNoticePoster {
public:
    CDataFileNoticePoster(Outils_Application::IUiDispatcher& dispatcher, IDataFileNoticeReceiver& receiver)
        : m_poster(dispatcher), m_receiver(receiver) {}

    // Any thread.
    void PostChannelFound(std::uint64_t generation, CVlmDataFile* dataFile, std::uint16_t channelId) {
        IDataFileNoticeReceiver* receiver = &m_receiver;
        m_poster.Post([=] { receiver->OnChannelFound(generation, dataFile, channelId); });
    }
    void PostDataFileChanged(std::uint64_t generation, CVlmDataFile* dataFile, DataFileMonitorEvent event) {
        IDataFileNoticeReceiver* receiver = &m_receiver;
        m_poster.Post([=] { receiver->OnDataFileChanged(generation, dataFile, event); });
    }
    // User-interface thread.
    void Close() { m_poster.Close(); }

private:
    CUiPoster m_poster;
    IDataFileNoticeReceiver& m_receiver;
};

} // namespace Application_Velmar
