#pragma once

#include "gui/core/OutputPanel.h"

#include <string>

namespace Application_Velmar {

class CKalfusReceiver;

// What the application and the document ask of the main frame; the window implements it and
// tests give a recording one.
class IVlmMainFrame : public Outils_Application::IOutputPanel {
public:

    // Menu bar 1050 + mode (1050 for a mode outside 0-3), without File > Export.
    virtual void SetProductMode(int mode) = 0;
    // Menu id in the menu bar now (128 before any project).
    virtual int GetMenuId() const = 0;
    // AppendOutput: one line at the end of the output panel.
    // The status bar's progress control of an engine run.
    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetProgressPosition(int position) = 0;
    // The engine's sink, posting to this frame.
    virtual CKalfusReceiver& GetReceiver() = 0;
    // The document's title in the window title ("name - MARVO INS").
    virtual void SetDocumentTitle(const std::string& title) = 0;
    // The views' first update after a document was made or opened.
    virtual void InitialUpdateFrame() = 0;
};

// Progress control position of an engine progress percent: truncated toward zero, kept in
// 0-100.
int ProgressPositionOf(float percent);

} // namespace Application_Velmar
