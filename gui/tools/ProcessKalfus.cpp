/*
 * Turns each word list from the engine's standard output into a sink call: progress lines go to
 * OnProgress, engine message lines to OnMessage, and any other line is dropped.
 */
#include "gui/tools/ProcessKalfus.h"

#include "gui/tools/ProtocolLines.h"

namespace Application_Velmar {

CProcessKalfus::~CProcessKalfus()
{
    StopReceivers();
}

int CProcessKalfus::OnCommand(const std::vector<std::string>& words)
{
    IKalfusNotification* sink = m_sink.load();
    if (sink == nullptr)
        return 0;
    float percent = 0.0f;
    int level = 0;
    int code = 0;
    std::string text;
    if (ParseProgressLine(words, percent))
        sink->OnProgress(percent);
    else if (ParseEngineMessageLine(words, level, code, text))
        sink->OnMessage(level, code, text);
    return 0;
}

} // namespace Application_Velmar
