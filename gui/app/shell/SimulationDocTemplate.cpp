#include "gui/app/shell/SimulationDocTemplate.h"

#include "gui/app/shell/MainFrameInterface.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/core/StringTable.h"

namespace Application_Velmar {

void CVlmSimulationDocTemplate::SetDefaultTitle()
{
    m_document.SetTitle(Outils_Application::LoadString(kIdsUntitled));
}

void CVlmSimulationDocTemplate::InitialUpdateFrame()
{
    // Each view's first update rebuilds it from the document; the frame's views that have an
    // initial update of their own (the processing view's collapsed rows) have it last.
    m_document.UpdateAllViews(nullptr, kHintRefreshAll);
    m_frame.InitialUpdateFrame();
}

CVlmProjectDocument* CVlmSimulationDocTemplate::CreateStartDocument()
{
    SetDefaultTitle();
    if (!m_document.OnNewEmptyDocument())
        return nullptr;
    InitialUpdateFrame();
    return &m_document;
}

CVlmProjectDocument* CVlmSimulationDocTemplate::OpenDocumentFile(const std::optional<std::string>& path)
{
    m_lastOpenFailed = false;
    if (!m_document.SaveModified())
        return nullptr;
    if (!path) {
        SetDefaultTitle();
        if (!m_document.OnNewDocument())
            return nullptr;
        InitialUpdateFrame();
        return &m_document;
    }
    const bool wasModified = m_document.IsModified();
    if (!m_document.OnOpenDocument(*path)) {
        m_lastOpenFailed = true;
        if (!m_document.IsModified()) {
            m_document.SetModifiedFlag(wasModified);
        } else {
            // The document was emptied or is unknown: start again as a new one.
            SetDefaultTitle();
            InitialUpdateFrame();
            m_document.OnNewDocument();
            // The views learn of the wizard's project too.
            if (m_document.GetProject() != nullptr)
                InitialUpdateFrame();
        }
        return nullptr;
    }
    m_document.SetPathName(*path, true);
    InitialUpdateFrame();
    return &m_document;
}

} // namespace Application_Velmar
