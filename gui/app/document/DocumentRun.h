#pragma once

#include "gui/tools/EngineRun.h"

#include <functional>

namespace Outils_Application {
class IClock;
}

namespace Application_Velmar {

class CVlmDocument;

// A document's processing runs: the engine run over the document's project, its saves, its
// views and the watchers of its result file. The document's lifecycle gives the two saves.
class CVlmDocumentRun final : public IEngineRunDocument {
public:
    struct SSaves {
        std::function<bool()> save;   // under the project's name
        std::function<bool()> saveAs; // under a name the operator chooses
    };

    CVlmDocumentRun(CVlmDocument& document, SSaves saves, const Outils_Application::IClock* clock = nullptr);

    CEngineRun& Engine() { return m_run; }

    Metier_Velmar::CVlmSimulationParameters* GetRunParameters() override;
    bool IsRunParametersChanged() const override;
    bool SaveProjectForRun() override;
    bool SaveProjectAsForRun() override;
    void ReadResultFileAgain(Metier_Velmar::CVlmDataFile& resultFile) override;
    void BroadcastRunHint(int hint) override;

private:
    CVlmDocument& m_document;
    SSaves m_saves;
    CEngineRun m_run;
};

// What the document forgets of its result file once the file it read is gone (deleted, or the
// file a dead run wrote removed): the analyzer (the next start scans the file now there from its
// first packet), the file's layers (its description reread into the data model), what the
// packet-file cache knew of its path; hint 31 when the layers changed, then hints 46 and 43.
void ForgetDeletedResultFile(CVlmDocument& document, Metier_Velmar::CVlmDataFile& resultFile);

} // namespace Application_Velmar
