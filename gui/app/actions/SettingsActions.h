/*
 * Declares two actions that replace project-wide settings: the processing parameters and the INS
 * configuration. Each copies every value at construction and writes them all into the project's
 * parameters when Execute runs.
 */
#pragma once

#include "gui/app/actions/VlmUserAction.h"

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;
using Outils_Temps::CDateTimeSpan;

// The project-wide processing settings. Hint 6, no object.
class CVlmActChangeSimulationParameters : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSimulationParameters)
public:
    // Every argument is copied, and the integer codes are stored as given without range checks.
    CVlmActChangeSimulationParameters(CVlmDocument* document, std::int32_t algorithm, std::int32_t heaveAlgorithm,
                                      std::int32_t seaState, const CDateTimeSpan& simulationBegin,
                                      const CDateTimeSpan& simulationEnd, double defaultOutputRate,
                                      std::int32_t gpsAltitudeReference,
                                      const Metier_Positioning::CPosition& referencePosition)
        : CVlmUserAction(document), m_algorithm(algorithm), m_heaveAlgorithm(heaveAlgorithm), m_seaState(seaState),
          m_simulationBegin(simulationBegin), m_simulationEnd(simulationEnd), m_defaultOutputRate(defaultOutputRate),
          m_gpsAltitudeReference(gpsAltitudeReference), m_referencePosition(referencePosition) {}
    bool Execute() override;

private:
    // Written to the parameters' m_processingMode, not to a field named algorithm.
    std::int32_t m_algorithm;
    std::int32_t m_heaveAlgorithm;
    std::int32_t m_seaState;
    // Begin and end are assigned as given; Execute never compares them with each other.
    CDateTimeSpan m_simulationBegin;
    CDateTimeSpan m_simulationEnd;
    // Copied as given; a zero or negative rate is not refused here.
    double m_defaultOutputRate;
    std::int32_t m_gpsAltitudeReference;
    Metier_Positioning::CPosition m_referencePosition;
};

// Misalignments and lever arms of the INS configuration. Hint 7, no object.
class CVlmActChangeTavixConfiguration : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeTavixConfiguration)
public:
    // The one integer, the rough misalignment, comes second. The other misalignments and lever
    // arms share types, so swapped arguments still compile.
    CVlmActChangeTavixConfiguration(CVlmDocument* document, const CMisalignment& factoryMisalignment,
                                    std::int32_t roughMisalignment, const CMisalignment& fineMisalignment,
                                    const CMisalignment& userMisalignment, const CLeverArm& primaryLeverArm,
                                    const CLeverArm& secondaryLeverArmA, const CLeverArm& secondaryLeverArmB,
                                    const CLeverArm& secondaryLeverArmC, const CLeverArm& gravityCentreLeverArm)
        : CVlmUserAction(document), m_factoryMisalignment(factoryMisalignment), m_roughMisalignment(roughMisalignment),
          m_fineMisalignment(fineMisalignment), m_userMisalignment(userMisalignment),
          m_primaryLeverArm(primaryLeverArm), m_secondaryLeverArmA(secondaryLeverArmA),
          m_secondaryLeverArmB(secondaryLeverArmB), m_secondaryLeverArmC(secondaryLeverArmC),
          m_gravityCentreLeverArm(gravityCentreLeverArm) {}
    bool Execute() override;

private:
    CMisalignment m_factoryMisalignment;
    // Assigned directly in Execute, whereas each other setting of this action goes through a
    // pointer held by the configuration.
    std::int32_t m_roughMisalignment;
    CMisalignment m_fineMisalignment;
    CMisalignment m_userMisalignment;
    CLeverArm m_primaryLeverArm;
    CLeverArm m_secondaryLeverArmA;
    CLeverArm m_secondaryLeverArmB;
    CLeverArm m_secondaryLeverArmC;
    CLeverArm m_gravityCentreLeverArm;
};

} // namespace Application_Velmar_Action
