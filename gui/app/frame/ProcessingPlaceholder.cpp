/*
 * A placeholder panel that lists the open project's path and its main input and result file paths.
 * SetDocument and every OnUpdate call Refresh, which rebuilds the detail lines from the document's
 * current project.
 */
#include "gui/app/frame/ProcessingPlaceholder.h"

#include "gui/app/shell/ProjectDocument.h"

namespace Application_Velmar {

CProcessingPlaceholder::CProcessingPlaceholder(QWidget* parent)
    : CPlaceholderView(QStringLiteral("Processing"),
                       QStringLiteral("The processing parameters grid is not part of this version."), parent)
{
}

void CProcessingPlaceholder::SetDocument(const CVlmProjectDocument* document)
{
    m_document = document;
    Refresh();
}

// Any sender or hint leads to a full refresh.
void CProcessingPlaceholder::OnUpdate(Application::IDocumentView*, int, Persistance::CObject*) { Refresh(); }

void CProcessingPlaceholder::Refresh()
{
    const CVlmProject* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    // With no document, no project or no parameters the details are cleared, leaving only the name
    // and the note.
    if (project == nullptr || project->GetParameters() == nullptr) {
        SetDetails({});
        return;
    }
    const auto& parameters = *project->GetParameters();
    QStringList lines;
    lines << QStringLiteral("Project: %1").arg(QString::fromStdString(m_document->GetPathName()));
    // The input and result lines appear only when the parameters hold those file objects.
    if (parameters.m_inputDataFile)
        lines << QStringLiteral("Main input: %1").arg(QString::fromStdString(parameters.m_inputDataFile->m_path));
    if (parameters.m_outputDataFile)
        lines << QStringLiteral("Result: %1").arg(QString::fromStdString(parameters.m_outputDataFile->m_path));
    SetDetails(lines);
}

} // namespace Application_Velmar
