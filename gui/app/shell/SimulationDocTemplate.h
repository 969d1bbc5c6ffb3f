#pragma once

#include <optional>
#include <string>

namespace Application_Velmar {

class CVlmProjectDocument;
class IVlmMainFrame;

// The single-document template: one document in one main frame, reused for every new and
// opened project.
class CVlmSimulationDocTemplate {
public:
    CVlmSimulationDocTemplate(CVlmProjectDocument& document, IVlmMainFrame& frame)
        : m_document(document), m_frame(frame) {}

    // Start-up: an empty document without the wizard, the default title, the views' first
    // update.
    CVlmProjectDocument* CreateStartDocument();
    // Without a path: a new project (wizard). With one: that project file. Null when the
    // save prompt of the current project is refused or the document could not be made;
    // a failed open resets the document as a new one, which runs the wizard.
    CVlmProjectDocument* OpenDocumentFile(const std::optional<std::string>& path);

    // True when the last OpenDocumentFile with a path failed to read the file (false when the
    // save prompt was refused).
    bool LastOpenFailed() const { return m_lastOpenFailed; }

    void SetDefaultTitle();
    void InitialUpdateFrame();

    CVlmProjectDocument& GetDocument() const { return m_document; }

private:
    CVlmProjectDocument& m_document;
    IVlmMainFrame& m_frame;
    bool m_lastOpenFailed = false;
};

} // namespace Application_Velmar
