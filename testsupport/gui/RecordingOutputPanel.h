#pragma once

#include "gui/core/OutputPanel.h"

#include <string>
#include <vector>

namespace testsupport {

// An output panel that keeps its lines.
class RecordingOutputPanel final : public Outils_Application::IOutputPanel {
public:
    void AppendOutput(const std::string& text) override { lines.push_back(text); }

    // Every line followed by a line feed.
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

    std::vector<std::string> lines;
};

} // namespace testsupport
