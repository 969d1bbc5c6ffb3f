/*
 * Implements the project document. It owns the open project, loads and saves it through the
 * project-file functions or an archive, and passes analyzer requests for its data files on to the
 * watchers. Each time a project is installed, AdoptProject points it at the watchers' reader
 * source. Emptying the document stops every watcher, bumps the generation and drops the project,
 * in that order, before the base clears the action history.
 */
#include "gui/app/document/Document.h"

#include "gui/app/core/ChannelLabels.h"
#include "gui/app/model/ProjectFile.h"

namespace Application_Velmar {

using Outils_Application::AnalyzerKind;

CVlmDocument::CVlmDocument(const SVlmDocumentServices& services) : m_services(services) {}

CVlmDocument::~CVlmDocument() {
    // The watchers outlive the document: nothing of theirs may name its files any more.
    m_services.watchers.StopAll();
    // The project is destroyed right after the watchers stop, before the members and before the
    // base, whose destructor clears the actions.
    m_project.reset();
}

void CVlmDocument::SetProject(std::unique_ptr<CVlmProject> project) {
    // A null project is accepted; AdoptProject then has nothing to do.
    m_project = std::move(project);
    AdoptProject();
}

void CVlmDocument::AdoptProject() {
    if (m_project != nullptr)
        m_project->SetReaderSource(m_services.watchers.GetReaderSource());
}

void CVlmDocument::Serialize(Persistance::CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObject(m_project.get());
        return;
    }
    // The old project is dropped before the read, so a failed read leaves the document with no
    // project.
    m_project.reset();
    std::unique_ptr<CVlmProject> project = ar.ReadOwnedObject<CVlmProject>(true);
    if (project != nullptr) {
        // Objects the archive read without an owner are handed to the new project's parameters, so
        // they live as long as it does. When no project is read, they stay in the archive.
        for (auto& object : ar.TakeUnowned())
            project->m_parameters->m_unownedObjects.push_back(std::move(object));
    }
    m_project = std::move(project);
    AdoptProject();
}

bool CVlmDocument::LoadProjectFile(const std::string& path, std::string& error) {
    std::unique_ptr<CVlmProject> project = Metier_Velmar::ReadProjectFile(path, error);
    if (project == nullptr)
        return false;
    // Watchers are stopped and the generation bumped only after a successful read.
    DeleteContents();
    m_project = std::move(project);
    AdoptProject();
    return true;
}

bool CVlmDocument::SaveProjectFile(const std::string& path, std::string& error) const {
    if (m_project == nullptr) {
        error = "no project to save in " + path;
        return false;
    }
    return Metier_Velmar::WriteProjectFile(*m_project, path, error);
}

void CVlmDocument::DeleteContents() {
    m_newProject = false;
    m_services.watchers.StopAll();
    // The generation is bumped after the watchers stop and before the project goes, so any notice
    // still on its way carries the old generation.
    ++m_generation;
    m_project.reset();
    CDocumentEx::DeleteContents();
}

void CVlmDocument::SetModifiedFlags() {
    SetModifiedFlag(true);
    m_parametersChanged = true;
}

bool CVlmDocument::TranslateChannelLabel(const std::string& channelName, std::string& label) const {
    // Without a label table this gives false and leaves label untouched.
    return m_services.channelLabels != nullptr && m_services.channelLabels->TranslateChannelLabel(channelName, label);
}

void CVlmDocument::StartAnalyzer(CVlmDataFile* dataFile) {
    if (dataFile == nullptr)
        return;
    // A file counts as output only when it is the very object held as the project's output data
    // file. With no project, every file is analyzed as an input.
    const bool output = m_project != nullptr && dataFile == m_project->m_parameters->m_outputDataFile.get();
    // Passing the generation ties the analyzer's notices to the current contents of the document.
    m_services.watchers.StartAnalyzer(m_generation, dataFile, output ? AnalyzerKind::OutputFile : AnalyzerKind::InputFile);
}

bool CVlmDocument::StopAnalyzer(CVlmDataFile* dataFile, bool deleteAnalyzer) {
    // The wait cursor shows until wait leaves scope at the end of the stop.
    Outils_Application::CWaitCursor wait(m_services.ui);
    m_services.watchers.StopAnalyzer(dataFile, deleteAnalyzer);
    return true;
}

void CVlmDocument::GetStartTimeAndPosition(CVlmDataFile* dataFile, bool& timeFound, Outils_Temps::CDateTime& time,
                                           bool& positionFound, Metier_Positioning::CPosition& position) {
    // Both flags are cleared first, so each early return reports nothing found. The time and the
    // position are written only when their flag is set; otherwise the caller's values stay.
    timeFound = false;
    positionFound = false;
    if (m_project == nullptr || dataFile == nullptr)
        return;
    const Outils_Application::StartTimeAndPosition found = m_services.watchers.GetStartTimeAndPosition(dataFile);
    timeFound = found.timeFound;
    if (timeFound)
        time = found.timeOrigin;
    positionFound = found.positionFound;
    if (positionFound)
        position = found.position;
}

} // namespace Application_Velmar
