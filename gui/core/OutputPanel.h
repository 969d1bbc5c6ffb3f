#pragma once

#include <string>

namespace Outils_Application {

// The main frame's output panel as the engine run and the tool dialogs write to it: one line
// at a time, appended at the end. Called on the user-interface thread.
class IOutputPanel {
public:
    virtual ~IOutputPanel() = default;
    virtual void AppendOutput(const std::string& text) = 0;
};

} // namespace Outils_Application
