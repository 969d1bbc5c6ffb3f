/*
 * Implements the data-file user actions and the shared cleanup for a file that leaves the project.
 * Adding runs through PacketFileOf, which settles which file to reference (as it is, renewed or
 * imported). The action then refuses duplicates by canonical path, creates the entry, starts its
 * analyzer and watch, and derives its time offset before sending the change hint. Removal sends
 * its hint first, then ForgetDataFile drops what the document keeps about the file, and only then
 * does the project delete it. Failures show a string-table message through Fail; a cancel returns
 * false without one.
 */
#include "gui/app/actions/DataFileActions.h"

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/app/actions/ActionMessages.h"
#include "gui/app/actions/SameValues.h"
#include "gui/core/StringTable.h"
#include "model/files/PathUtils.h"
#include "platform/FileContents.h"

#include <system_error>

namespace Application_Velmar_Action {

using namespace Outils_Application;

IMPLEMENT_DYNAMIC_CLASS(CVlmActAddDataFile, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveDataFile, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeDataFileTimeOffset, Application_Velmar::CVlmUserAction)

namespace {

// Takes the path by value and returns the canonical copy, so the caller's string is left
// unchanged.
std::string Canonical(std::string path) {
    Metier_Velmar::CanonicalizePath(path);
    return path;
}

// The importer that converts a data file of this type; false for the kinds that cannot be
// imported here (unknown files, raw and decoded INS logs).
bool ImporterOf(E_dataFileType type, E_importerKind& kind) {
    // These four kinds are refused here whatever ImporterKindOf would answer for them.
    if (type == kDataFileUnrecognised || type == kDataFilePacketFile || type == kDataFileRawIns ||
        type == kDataFileDecodedIns)
        return false;
    return ImporterKindOf(type, kind);
}

} // namespace

// Stops the analyzer first, then drops the watch and the caches keyed by path; it reads
// dataFile->m_path, so it must run before the file object is deleted.
void ForgetDataFile(CVlmDocument& document, CVlmDataFile* dataFile) {
    document.StopAnalyzer(dataFile, true);
    IDataFileWatchers& watchers = document.GetWatchers();
    watchers.UnwatchFile(dataFile);
    watchers.InvalidateFirstPositions(dataFile->m_path);
    watchers.InvalidateLastPositions(dataFile->m_path);
    watchers.InvalidateTimeIndexes(dataFile->m_path);
}

bool CVlmActAddDataFile::PacketFileOf(const std::string& chosen, std::string& packetFile) const {
    UiServices& ui = m_document->GetUiServices();
    E_dataFileType type = kDataFileUnrecognised;
    if (!m_document->GetTypeDetection().DetectDataFileType(type, chosen))
        return Fail(kIdsDataTypeAnalysisFailed);
    if (type == kDataFilePacketFile) {
        bool outdated = false;
        // A readable version is referenced unchanged; when the check fails, outdated decides
        // whether renewing is offered.
        if (Persistance_Kvf_Velin::CKvfVelinFileV3::CheckFileVersion(chosen, outdated)) {
            packetFile = chosen;
            return true;
        }
        if (outdated) {
            // Both the Ok answer and a successful renew dialog are required; either refusal
            // returns false with no message.
            if (ui.ShowMessage(kIdsUpgradeInputDataFile, MessageIcon::Warning, MessageButtons::OkCancel) != MessageAnswer::Ok)
                return false;
            if (!ui.RunVelinRenewDialog(chosen))
                return false;
            packetFile = chosen;
            return true;
        }
        type = kDataFileUnrecognised; // neither reads nor can be brought up to date
    }
    // Only the starting value; ImporterOf decides the kind actually used.
    E_importerKind importer = kImporterNmea;
    if (!ImporterOf(type, importer))
        return Fail(kIdsUnrecognizedDataFileFormat);
    if (ui.ShowMessage(kIdsConvertDataFile, MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    const std::optional<std::string> converted = ui.RunImportDialog(chosen, importer);
    // A cancelled import, or a result that is not a regular file, ends the action without a
    // message.
    if (!converted || !platform::IsRegularFile(*converted))
        return false;
    packetFile = *converted;
    return true;
}

bool CVlmActAddDataFile::Execute() {
    Metier_Velmar::CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    UiServices& ui = m_document->GetUiServices();
    FileDialogOptions options;
    options.filter = LoadString(kIdsInputDataFileFilter);
    options.defaultExtension = "velin";
    options.fileMustExist = true;
    const std::optional<std::string> chosen = ui.ChooseFileToOpen(options);
    if (!chosen)
        return false;
    std::string packetFile;
    if (!PacketFileOf(*chosen, packetFile))
        return false;

    // Paths name files exactly, once "." and ".." are resolved.
    const std::string path = Canonical(packetFile);
    // Dereferences the input and output files unchecked, so both must be set; for example,
    // /d/x/../m.velin matches /d/m.velin once both are made canonical.
    const Metier_Velmar::CVlmSimulationParameters& parameters = *project->GetParameters();
    bool duplicate = Canonical(parameters.m_inputDataFile->m_path) == path ||
                     Canonical(parameters.m_outputDataFile->m_path) == path;
    for (const auto& file : parameters.m_externalDataFiles)
        duplicate = duplicate || Canonical(file->m_path) == path;
    if (duplicate)
        return Fail(kIdsDataFileAlreadyReferenced);

    CVlmDataFile* dataFile = project->AddDataFile(path);
    if (dataFile == nullptr)
        return Fail(kIdsDataFileCreationFailed);

    // The analyzer and the watch start before the start time is read, and the watch is tagged with
    // the document's current generation.
    m_document->StartAnalyzer(dataFile);
    m_document->GetWatchers().WatchFile(m_document->GetGeneration(), dataFile);
    {
        // The wait cursor lasts only for the start-time lookup and ends at the closing brace.
        CWaitCursor wait(ui);
        bool timeFound = false, positionFound = false;
        Outils_Temps::CDateTime start;
        Metier_Positioning::CPosition position;
        m_document->GetStartTimeAndPosition(dataFile, timeFound, start, positionFound, position);
        // The offset is set only when both times are known; for example, a start of 12:00:30 with
        // an origin of 12:00:00 gives 30 s. Otherwise the offset stays as AddDataFile left it.
        if (timeFound && parameters.m_timeOriginKnown)
            dataFile->m_timeOffset = start - parameters.m_timeOrigin;
    }
    // The hint goes out only after the analyzer, the watch and the offset are in place.
    Changed(Application_Velmar::kHintDataFileAdded, dataFile);
    return true;
}

bool CVlmActRemoveDataFile::Execute() {
    Metier_Velmar::CVlmProject* project = GetProject();
    if (project == nullptr || m_dataFile == nullptr)
        return false;
    // Refuses the main input and output files, which are not in the project's list, as well as any
    // file something still references.
    if (!project->HoldsDataFile(m_dataFile) || m_dataFile->IsReferenced())
        return Fail(kIdsDataFileCannotBeRemoved);
    // The flags and the removing hint come before any teardown, so views can still read the file.
    SetModifiedFlags();
    Hint(Application_Velmar::kHintDataFileRemoving, m_dataFile);
    ForgetDataFile(*m_document, m_dataFile);
    // Deleted last, because ForgetDataFile still needed the file's path.
    project->RemoveDataFile(m_dataFile);
    return true;
}

bool CVlmActChangeDataFileTimeOffset::Execute() {
    Metier_Velmar::CVlmProject* project = GetProject();
    if (project == nullptr || m_dataFile == nullptr)
        return false;
    if (!project->HoldsDataFile(m_dataFile))
        return false; // the main input and output files keep their offset
    // The hint goes out only when Assign reports a change, and the action succeeds either way.
    if (Assign(m_dataFile->m_timeOffset, m_timeOffset))
        Changed(Application_Velmar::kHintDataFileTimeOffsetChanged, m_dataFile);
    return true;
}

} // namespace Application_Velmar_Action
