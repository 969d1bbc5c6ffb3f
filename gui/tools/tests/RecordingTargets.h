#pragma once

#include "gui/tools/ConverterQueue.h"
#include "gui/tools/KalfusReceiver.h"
#include "gui/tools/OutputLine.h"

#include <string>
#include <vector>

namespace faketest {

// The main frame's side of the engine receiver: records what it would show.
struct FrameTarget : Application_Velmar::IKalfusReceiverTarget {
    Application_Velmar::CKalfusReceiver* receiver = nullptr;
    std::vector<float> progress;
    std::vector<std::string> output; // output-panel lines, with the code after '#'
    void OnKalfusProgressPosted() override { progress.push_back(receiver->GetLatestProgress()); }
    void OnKalfusMessagePosted() override
    {
        int level = 0;
        int code = 0;
        std::string text;
        if (receiver->PopMessage(level, code, text))
            output.push_back(Application_Velmar::FormatOutputLine(level, text) + " #" + std::to_string(code));
    }
};

// A converter dialog's side of its queue: records what it would show.
struct DialogTarget : Application_Velmar::IConverterQueueTarget {
    std::vector<float> progress;
    std::vector<std::string> output; // output-panel lines
    void OnProgressPosted(float percent) override { progress.push_back(percent); }
    void OnMessagePosted(const Application_Velmar::SConverterMessage& message) override
    {
        output.push_back(Application_Velmar::FormatOutputLine(message.level, message.text));
    }
};

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace faketest
