#pragma once

#include "gui/app/actions/VlmUserAction.h"

#include <string>

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Metier_Velmar::CVlmDataFile;
using Outils_Temps::CDateTimeSpan;

// The operator chooses a file; a packet file of a supported version (or one brought up to
// date) is added as it is, other kinds are converted by the import dialog first. The new
// file's analyzer starts, the monitor watches it, and its time offset is its start time
// minus the project's reference date when both are known. Hint 1.
class CVlmActAddDataFile : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddDataFile)
public:
    explicit CVlmActAddDataFile(CVlmDocument* document) : CVlmUserAction(document) {}
    bool Execute() override;

private:
    // The packet file to add for the chosen file, or false (the reason shown, or cancelled).
    bool PacketFileOf(const std::string& chosen, std::string& packetFile) const;
};

// Removes an additional data file that nothing references (message 326 otherwise). Hint 2
// goes out first, while the file is still readable; then its analyzer, its watch, its
// cache entries and every item of it in the project go.
class CVlmActRemoveDataFile : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveDataFile)
public:
    CVlmActRemoveDataFile(CVlmDocument* document, CVlmDataFile* dataFile)
        : CVlmUserAction(document), m_dataFile(dataFile) {}
    bool Execute() override;

private:
    CVlmDataFile* m_dataFile;
};

// The time offset of an additional data file; refused silently for the main input and output
// files and for a file not in the list. Hint 8.
class CVlmActChangeDataFileTimeOffset : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeDataFileTimeOffset)
public:
    CVlmActChangeDataFileTimeOffset(CVlmDocument* document, CVlmDataFile* dataFile, const CDateTimeSpan& timeOffset)
        : CVlmUserAction(document), m_dataFile(dataFile), m_timeOffset(timeOffset) {}
    bool Execute() override;

private:
    CVlmDataFile* m_dataFile;
    CDateTimeSpan m_timeOffset;
};

// Lets go of everything the document keeps about a data file that leaves the project: its
// analyzer, its watch and its entries in the packet-file cache.
void ForgetDataFile(CVlmDocument& document, CVlmDataFile* dataFile);

} // namespace Application_Velmar_Action
