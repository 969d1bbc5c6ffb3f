#include "model/rules/Rules.h"

#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <cmath>
#include <set>

namespace Metier_Velmar_Regles {

using namespace Metier_Velmar;

IMPLEMENT_DYNAMIC_CLASS(CVlmRuleViolation, CVlmObject)
IMPLEMENT_DYNAMIC_CLASS(CVlmRule, CVlmObject)

namespace {

// Offending when both bounds are valid and the end is not strictly after the begin.
bool BadPeriod(const CDateTimeSpan& begin, const CDateTimeSpan& end) {
    return begin.IsValid() && end.IsValid() && !(end.GetTicks() > begin.GetTicks());
}

bool BadPeriod(const CVlmPeriod& period) { return BadPeriod(period.m_begin, period.m_end); }

template <class Periods>
bool CheckPeriods(const CVlmRule& rule, const Periods& periods, std::vector<CVlmRuleViolation>& violations) {
    bool ok = true;
    for (const auto& period : periods) {
        if (BadPeriod(*period)) {
            violations.emplace_back(&rule, period.get());
            ok = false;
        }
    }
    return ok;
}

// The instruction of every sensor of one kind: offending when not a default instruction
// and its period is bad.
template <class Sensor, class GetInstructions>
bool CheckInstructions(const CVlmRule& rule, const CVlmSimulationParameters& parameters,
                       std::vector<CVlmRuleViolation>& violations, GetInstructions instructions) {
    bool ok = true;
    for (const auto& sensor : parameters.m_sensors) {
        if (!sensor->IsKindOf(RUNTIME_CLASS(Sensor)))
            continue;
        for (const auto* instruction : instructions(static_cast<const Sensor&>(*sensor))) {
            if (instruction && !instruction->m_default && BadPeriod(*instruction)) {
                violations.emplace_back(&rule, instruction);
                ok = false;
            }
        }
    }
    return ok;
}

// An output interval the engine can use: a finite number of at least one tick (0.0000001 s).
bool UsableOutputRate(double seconds) {
    return std::isfinite(seconds) && seconds * 10000000.0 >= 1.0;
}

} // namespace

#define VLM_RULE_MESSAGE(cls, id, text)                                                           \
    IMPLEMENT_DYNAMIC_CLASS(cls, CVlmRule)                                                         \
    std::string cls::GetMessage() const { return text; }                                           \
    int cls::GetMessageId() const { return id; }

VLM_RULE_MESSAGE(CVlmRuleSimulationPeriod, 9507, "Simulation end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleDefaultOutputRate, 9501, "Default output rate value should be strictly positive")
VLM_RULE_MESSAGE(CVlmRuleSensorDataFileChannel, 9506, "Some sensors uses the same datafile channel")
VLM_RULE_MESSAGE(CVlmRuleRejectionInstructionPeriod, 9504,
                 "Rejection intruction end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleZuptPeriod, 9508, "ZUPT end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleOutputRatePeriod, 9502, "Output rate end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleAltitudeModePeriod, 9500,
                 "Altitude mode end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleOutputRateValue, 9503, "Output rate value should be strictly positive")
VLM_RULE_MESSAGE(CVlmRuleRoughMisalignment, 9505, "Bad rough misalignement value")
VLM_RULE_MESSAGE(CVlmRuleDvlStdDevInstructionPeriod, 9509,
                 "DVL standard deviation instruction end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleGpsStdDevInstructionPeriod, 9510,
                 "GPS standard deviation instruction end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleUsblStdDevInstructionPeriod, 9511,
                 "USBL standard deviation instruction end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleDepthStdDevInstructionPeriod, 9512,
                 "DEPTH standard deviation instruction end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleLblStdDevInstructionPeriod, 9513,
                 "LBL standard deviation instruction end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleEMLogStdDevInstructionPeriod, 9514,
                 "EM Log standard deviation instruction end time should be strictly greater than begin time")
VLM_RULE_MESSAGE(CVlmRuleOdometerStdDevInstructionPeriod, 9515,
                 "Odometer standard deviation instruction end time should be strictly greater than begin time")

#undef VLM_RULE_MESSAGE

bool CVlmRuleSimulationPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    if (!BadPeriod(m_parameters->m_simulationBegin, m_parameters->m_simulationEnd))
        return true;
    violations.emplace_back(this, m_parameters);
    return false;
}

bool CVlmRuleDefaultOutputRate::Check(std::vector<CVlmRuleViolation>& violations) const {
    if (UsableOutputRate(m_parameters->m_defaultOutputRate))
        return true;
    violations.emplace_back(this, m_parameters);
    return false;
}

bool CVlmRuleSensorDataFileChannel::Check(std::vector<CVlmRuleViolation>& violations) const {
    std::set<const CVlmDataFileChannel*> seen; // null counts as one channel too
    bool ok = true;
    for (const auto& sensor : m_parameters->m_sensors) {
        if (!seen.insert(sensor->m_channel).second) {
            violations.emplace_back(this, sensor.get());
            ok = false;
        }
    }
    return ok;
}

bool CVlmRuleRejectionInstructionPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    bool ok = true;
    for (const auto& sensor : m_parameters->m_sensors)
        for (const auto& group : sensor->m_rejectionGroups)
            ok = CheckPeriods(*this, group->m_instructions, violations) && ok;
    return ok;
}

bool CVlmRuleZuptPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    return CheckPeriods(*this, m_parameters->m_zupts, violations);
}

bool CVlmRuleOutputRatePeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    return CheckPeriods(*this, m_parameters->m_outputRates, violations);
}

bool CVlmRuleAltitudeModePeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    return CheckPeriods(*this, m_parameters->m_altitudeModes, violations);
}

bool CVlmRuleOutputRateValue::Check(std::vector<CVlmRuleViolation>& violations) const {
    bool ok = true;
    for (const auto& rate : m_parameters->m_outputRates) {
        if (!UsableOutputRate(rate->m_rate)) {
            violations.emplace_back(this, rate.get());
            ok = false;
        }
    }
    return ok;
}

bool CVlmRuleRoughMisalignment::Check(std::vector<CVlmRuleViolation>& violations) const {
    const CVlmTavixConfiguration* configuration = m_parameters->m_insConfiguration.get();
    const std::int32_t code = configuration->m_roughMisalignment;
    if (code >= 0 && code <= 23)
        return true;
    violations.emplace_back(this, configuration);
    return false;
}

bool CVlmRuleDvlStdDevInstructionPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    return CheckInstructions<CVlmSensorDvl>(*this, *m_parameters, violations, [](const CVlmSensorDvl& s) {
        return std::vector<const CVlmDvlStdDevInstruction*>{s.m_bottomTrackInstruction.get(),
                                                            s.m_waterTrackInstruction.get()};
    });
}

#define VLM_SINGLE_INSTRUCTION_RULE(rule, sensor, instructionClass)                                \
    bool rule::Check(std::vector<CVlmRuleViolation>& violations) const {                           \
        return CheckInstructions<sensor>(*this, *m_parameters, violations, [](const sensor& s) {   \
            return std::vector<const instructionClass*>{s.m_instruction.get()};                    \
        });                                                                                        \
    }

VLM_SINGLE_INSTRUCTION_RULE(CVlmRuleGpsStdDevInstructionPeriod, CVlmSensorGps, CVlmGpsStdDevInstruction)
VLM_SINGLE_INSTRUCTION_RULE(CVlmRuleUsblStdDevInstructionPeriod, CVlmSensorUsbl, CVlmUsblStdDevInstruction)
VLM_SINGLE_INSTRUCTION_RULE(CVlmRuleDepthStdDevInstructionPeriod, CVlmSensorDepth, CVlmDepthStdDevInstruction)
VLM_SINGLE_INSTRUCTION_RULE(CVlmRuleLblStdDevInstructionPeriod, CVlmSensorLbl, CVlmLblStdDevInstruction)
VLM_SINGLE_INSTRUCTION_RULE(CVlmRuleEMLogStdDevInstructionPeriod, CVlmSensorEMLog, CVlmEMLogStdDevInstruction)
VLM_SINGLE_INSTRUCTION_RULE(CVlmRuleOdometerStdDevInstructionPeriod, CVlmSensorOdometer,
                            CVlmOdometerStdDevInstruction)

#undef VLM_SINGLE_INSTRUCTION_RULE

} // namespace Metier_Velmar_Regles
