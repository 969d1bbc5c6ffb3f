#pragma once

#include "gui/app/document/SimulationRun.h"

namespace Application_Velmar {

class CVlmProjectDocument;

// The processing view's button on the document's engine run.
class CVlmDocumentSimulationRun : public IVlmSimulationRun {
public:
    explicit CVlmDocumentSimulationRun(CVlmProjectDocument& document) : m_document(document) {}

    bool StartSimulation() override;
    bool StopSimulation() override;
    bool IsSimulationRunning() override;

private:
    CVlmProjectDocument& m_document;
};

} // namespace Application_Velmar
