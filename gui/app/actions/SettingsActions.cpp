/*
 * Applies the project-wide processing settings and the INS configuration carried by two actions.
 * Each Execute finds the project, assigns every stored field, and only when some field differed
 * marks the document modified and sends one hint with no object.
 */
#include "gui/app/actions/SettingsActions.h"

#include "gui/app/actions/SameValues.h"

namespace Application_Velmar_Action {

using namespace Application_Velmar;

// Registers both classes with CVlmUserAction as their dynamic-class base, matching the header's
// declarations.
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSimulationParameters, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeTavixConfiguration, Application_Velmar::CVlmUserAction)

bool CVlmActChangeSimulationParameters::Execute() {
    CVlmProject* project = GetProject();
    // No project: a silent refusal, with no message shown.
    if (project == nullptr)
        return false;
    // GetParameters is dereferenced without a check, so a project reaching this point must have
    // parameters.
    Metier_Velmar::CVlmSimulationParameters& parameters = *project->GetParameters();
    // Uses |= rather than || so every Assign runs, even after an earlier one has reported a
    // change.
    bool changed = Assign(parameters.m_processingMode, m_algorithm);
    changed |= Assign(parameters.m_heaveAlgorithm, m_heaveAlgorithm);
    changed |= Assign(parameters.m_seaState, m_seaState);
    changed |= Assign(parameters.m_simulationBegin, m_simulationBegin);
    changed |= Assign(parameters.m_simulationEnd, m_simulationEnd);
    changed |= Assign(parameters.m_defaultOutputRate, m_defaultOutputRate);
    changed |= Assign(parameters.m_gpsAltitudeReference, m_gpsAltitudeReference);
    changed |= Assign(parameters.m_referencePosition, m_referencePosition);
    if (changed)
        Changed(kHintSimulationParametersChanged, nullptr);
    // Also success when every value already matched and no hint went out.
    return true;
}

bool CVlmActChangeTavixConfiguration::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    // The configuration and its pointer-held misalignments and lever arms are dereferenced
    // unchecked. The rough misalignment is a plain integer and is assigned directly.
    Metier_Velmar::CVlmTavixConfiguration& configuration = *project->GetParameters()->m_insConfiguration;
    bool changed = Assign(*configuration.m_factoryMisalignment, m_factoryMisalignment);
    changed |= Assign(configuration.m_roughMisalignment, m_roughMisalignment);
    changed |= Assign(*configuration.m_fineMisalignment, m_fineMisalignment);
    changed |= Assign(*configuration.m_userMisalignment, m_userMisalignment);
    changed |= Assign(*configuration.m_primaryLeverArm, m_primaryLeverArm);
    changed |= Assign(*configuration.m_secondaryLeverArmA, m_secondaryLeverArmA);
    changed |= Assign(*configuration.m_secondaryLeverArmB, m_secondaryLeverArmB);
    changed |= Assign(*configuration.m_secondaryLeverArmC, m_secondaryLeverArmC);
    changed |= Assign(*configuration.m_gravityCentreLeverArm, m_gravityCentreLeverArm);
    if (changed)
        Changed(kHintTavixConfigurationChanged, nullptr);
    return true;
}

} // namespace Application_Velmar_Action
