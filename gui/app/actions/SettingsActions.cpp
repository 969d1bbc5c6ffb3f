#include "gui/app/actions/SettingsActions.h"

#include "gui/app/actions/SameValues.h"

namespace Application_Velmar_Action {

using namespace Application_Velmar;

IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSimulationParameters, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeTavixConfiguration, Application_Velmar::CVlmUserAction)

bool CVlmActChangeSimulationParameters::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    Metier_Velmar::CVlmSimulationParameters& parameters = *project->GetParameters();
    if (parameters.m_processingMode == m_algorithm && parameters.m_heaveAlgorithm == m_heaveAlgorithm &&
        parameters.m_seaState == m_seaState && parameters.m_simulationBegin == m_simulationBegin &&
        parameters.m_simulationEnd == m_simulationEnd && parameters.m_defaultOutputRate == m_defaultOutputRate &&
        parameters.m_gpsAltitudeReference == m_gpsAltitudeReference &&
        Same(parameters.m_referencePosition, m_referencePosition))
        return true;
    parameters.m_processingMode = m_algorithm;
    parameters.m_heaveAlgorithm = m_heaveAlgorithm;
    parameters.m_seaState = m_seaState;
    parameters.m_simulationBegin = m_simulationBegin;
    parameters.m_simulationEnd = m_simulationEnd;
    parameters.m_defaultOutputRate = m_defaultOutputRate;
    parameters.m_gpsAltitudeReference = m_gpsAltitudeReference;
    parameters.m_referencePosition = m_referencePosition;
    Changed(kHintSimulationParametersChanged, nullptr);
    return true;
}

bool CVlmActChangeTavixConfiguration::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    Metier_Velmar::CVlmTavixConfiguration& configuration = *project->GetParameters()->m_insConfiguration;
    if (Same(*configuration.m_factoryMisalignment, m_factoryMisalignment) &&
        configuration.m_roughMisalignment == m_roughMisalignment &&
        Same(*configuration.m_fineMisalignment, m_fineMisalignment) &&
        Same(*configuration.m_userMisalignment, m_userMisalignment) &&
        Same(*configuration.m_primaryLeverArm, m_primaryLeverArm) &&
        Same(*configuration.m_secondaryLeverArmA, m_secondaryLeverArmA) &&
        Same(*configuration.m_secondaryLeverArmB, m_secondaryLeverArmB) &&
        Same(*configuration.m_secondaryLeverArmC, m_secondaryLeverArmC) &&
        Same(*configuration.m_gravityCentreLeverArm, m_gravityCentreLeverArm))
        return true;
    *configuration.m_factoryMisalignment = m_factoryMisalignment;
    configuration.m_roughMisalignment = m_roughMisalignment;
    *configuration.m_fineMisalignment = m_fineMisalignment;
    *configuration.m_userMisalignment = m_userMisalignment;
    *configuration.m_primaryLeverArm = m_primaryLeverArm;
    *configuration.m_secondaryLeverArmA = m_secondaryLeverArmA;
    *configuration.m_secondaryLeverArmB = m_secondaryLeverArmB;
    *configuration.m_secondaryLeverArmC = m_secondaryLeverArmC;
    *configuration.m_gravityCentreLeverArm = m_gravityCentreLeverArm;
    Changed(kHintTavixConfigurationChanged, nullptr);
    return true;
}

} // namespace Application_Velmar_Action
