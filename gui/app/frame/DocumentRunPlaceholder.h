#pragma once

#include "gui/app/document/SimulationRun.h"

namespace Application_Velmar {

class CVlmProjectDocument;

// The document's engine run while no engine is wired: the placeholder run, with the document
// told whether a run is on, so that closing and the commands refused during a run follow it.
class CVlmDocumentRunPlaceholder : public CVlmSimulationRunPlaceholder {
public:
    explicit CVlmDocumentRunPlaceholder(CVlmProjectDocument& document);

    bool StartSimulation() override;
    bool StopSimulation() override;
    bool IsSimulationRunning() override;

private:
    CVlmProjectDocument& m_document;
};

} // namespace Application_Velmar
