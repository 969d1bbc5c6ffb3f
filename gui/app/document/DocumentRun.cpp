/*
 * Adapts a document to what an engine run needs. The run reads the project's parameters and
 * changed flag through the document, saves through the two callbacks it was given, and tells the
 * views through UpdateAllViews. ForgetDeletedResultFile stops the file's analyzer, rereads its
 * layers, drops the watchers' cached positions and time indexes for its path, then sends hints.
 * ReadResultFileAgain runs it and then starts a fresh analyzer.
 */
#include "gui/app/document/DocumentRun.h"

#include "gui/app/document/Document.h"

namespace Application_Velmar {

// m_run is declared last, so m_document and m_saves are already set when it receives *this.
CVlmDocumentRun::CVlmDocumentRun(CVlmDocument& document, SSaves saves, const Outils_Application::IClock* clock)
    : m_document(document), m_saves(std::move(saves)), m_run(*this, document.GetUiServices(), clock) {}

Metier_Velmar::CVlmSimulationParameters* CVlmDocumentRun::GetRunParameters() {
    CVlmProject* project = m_document.GetProject();
    // Null when the document holds no project.
    return project ? project->GetParameters() : nullptr;
}

bool CVlmDocumentRun::IsRunParametersChanged() const { return m_document.IsParametersChanged(); }

// An empty callback answers false without being called.
bool CVlmDocumentRun::SaveProjectForRun() { return m_saves.save && m_saves.save(); }

bool CVlmDocumentRun::SaveProjectAsForRun() { return m_saves.saveAs && m_saves.saveAs(); }

void CVlmDocumentRun::ReadResultFileAgain(Metier_Velmar::CVlmDataFile& resultFile) {
    // Forgetting comes first, so the analyzer started next scans the file now at the path rather
    // than reusing what was known.
    ForgetDeletedResultFile(m_document, resultFile);
    m_document.StartAnalyzer(&resultFile);
}

void CVlmDocumentRun::BroadcastRunHint(int hint) { m_document.UpdateAllViews(nullptr, hint); }

void ForgetDeletedResultFile(CVlmDocument& document, Metier_Velmar::CVlmDataFile& resultFile) {
    document.StopAnalyzer(&resultFile, true);
    CVlmProject* project = document.GetProject();
    const bool layersChanged =
        project != nullptr && project->GetDataModel() != nullptr && project->GetDataModel()->UpdateDataFile(&resultFile);
    Outils_Application::IDataFileWatchers& watchers = document.GetWatchers();
    watchers.InvalidateFirstPositions(resultFile.m_path);
    watchers.InvalidateLastPositions(resultFile.m_path);
    watchers.InvalidateTimeIndexes(resultFile.m_path);
    // Hint 31 only when the layers changed; 46 then 43 go out on every call, which is why a second
    // call sends just those two.
    if (layersChanged)
        document.UpdateAllViews(nullptr, kHintDataModelRebuilt, &resultFile);
    document.UpdateAllViews(nullptr, kHintDataFileShrank, &resultFile);
    document.UpdateAllViews(nullptr, kHintDataFileContentChanged, &resultFile);
}

} // namespace Application_Velmar
