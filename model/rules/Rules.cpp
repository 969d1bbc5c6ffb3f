/*
 * Implements the checks of the processing parameters. Each rule's Check walks one part of the
 * parameters held in m_parameters and appends a violation naming itself and the offending object
 * for each fault. It returns true only when it appended nothing. Period rules share BadPeriod,
 * through CheckPeriods for plain period lists and through CheckInstructions for the
 * standard-deviation instructions of one sensor class. A macro gives every rule its runtime class,
 * message text and message id. CVlmRuleUsableValues reuses the finite and range tests of
 * IsUsableNumber, IsUsableLatitude and IsUsableLongitude.
 */
#include "model/rules/Rules.h"

#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <cmath>
#include <initializer_list>
#include <set>

namespace Metier_Velmar_Regles {

using namespace Metier_Velmar;

IMPLEMENT_DYNAMIC_CLASS(CVlmRuleViolation, CVlmObject)
IMPLEMENT_DYNAMIC_CLASS(CVlmRule, CVlmObject)

namespace {

// Offending when both bounds are valid and the end is not strictly after the begin.
bool BadPeriod(const CDateTimeSpan& begin, const CDateTimeSpan& end) {
    // If either bound is invalid the period is not an offence, so unset bounds are never reported.
    // With valid bounds of 100 and 100 ticks the end is not after the begin, so the period
    // offends; 100 and 101 passes.
    return begin.IsValid() && end.IsValid() && !(end.GetTicks() > begin.GetTicks());
}

bool BadPeriod(const CVlmPeriod& period) { return BadPeriod(period.m_begin, period.m_end); }

template <class Periods>
bool CheckPeriods(const CVlmRule& rule, const Periods& periods, std::vector<CVlmRuleViolation>& violations) {
    // Visits every element without stopping at the first bad one, so each offending period gets
    // its own violation; an empty list gives true. Elements are dereferenced, so the list must
    // hold non-null owning pointers.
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
        // IsKindOf selects sensors of the requested class; the static_cast below relies on this
        // test.
        if (!sensor->IsKindOf(RUNTIME_CLASS(Sensor)))
            continue;
        for (const auto* instruction : instructions(static_cast<const Sensor&>(*sensor))) {
            // Null instructions and default instructions are skipped, so only a user-set
            // instruction with a bad period is reported.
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
    // Multiplying by ten million turns seconds into ticks: 10.0 gives 100000000 and passes, while
    // 0.00000005 gives 0.5 and fails. Zero, negatives, NaN and infinities all fail.
    return std::isfinite(seconds) && seconds * 10000000.0 >= 1.0;
}

} // namespace

// Each use registers the rule's runtime class under CVlmRule and defines the two message accessors
// that Rules.h declares for it.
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

VLM_RULE_MESSAGE(CVlmRuleUsableValues, 9516, "Some values are not numbers, are infinite or are out of range")

#undef VLM_RULE_MESSAGE

bool CVlmRuleSimulationPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    if (!BadPeriod(m_parameters->m_simulationBegin, m_parameters->m_simulationEnd))
        return true;
    // The violation names the parameters object itself, because the simulation bounds live on it.
    violations.emplace_back(this, m_parameters);
    return false;
}

// Uses the same one-tick test as output-rate values, so a default rate of zero, or one below one
// tick, is reported against the parameters.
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
        // insert fails when the channel pointer has already been seen. The first sensor on a
        // channel is kept and each later one is reported, so three sensors sharing one channel
        // give two violations.
        if (!seen.insert(sensor->m_channel).second) {
            violations.emplace_back(this, sensor.get());
            ok = false;
        }
    }
    return ok;
}

bool CVlmRuleRejectionInstructionPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    bool ok = true;
    // The call sits before && ok so that every group is still checked after an earlier failure;
    // written as ok && CheckPeriods, the later groups would be skipped.
    for (const auto& sensor : m_parameters->m_sensors)
        for (const auto& group : sensor->m_rejectionGroups)
            ok = CheckPeriods(*this, group->m_instructions, violations) && ok;
    return ok;
}

bool CVlmRuleZuptPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    // ZUPT, output-rate and altitude-mode periods are plain lists on the parameters, checked in
    // list order.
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
        // Only the value is tested here; bad bounds on the same period are reported by
        // CVlmRuleOutputRatePeriod.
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
    // Codes 0 to 23 inclusive pass; -1 or 24 gives one violation naming the INS configuration.
    if (code >= 0 && code <= 23)
        return true;
    violations.emplace_back(this, configuration);
    return false;
}

bool CVlmRuleDvlStdDevInstructionPeriod::Check(std::vector<CVlmRuleViolation>& violations) const {
    // Each DVL sensor contributes its bottom-track and water-track instructions, so one sensor can
    // give two violations. Either pointer may be null and is then skipped.
    return CheckInstructions<CVlmSensorDvl>(*this, *m_parameters, violations, [](const CVlmSensorDvl& s) {
        return std::vector<const CVlmDvlStdDevInstruction*>{s.m_bottomTrackInstruction.get(),
                                                            s.m_waterTrackInstruction.get()};
    });
}

// Builds Check for a sensor class holding a single m_instruction, wrapped in a one-element list
// for CheckInstructions.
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

bool IsUsableNumber(double value) { return std::isfinite(value); }
// The bounds are inclusive. A NaN fails both comparisons, so these range tests also reject NaN
// without a separate finiteness test.
bool IsUsableLatitude(double degrees) { return degrees >= -90.0 && degrees <= 90.0; }
bool IsUsableLongitude(double degrees) { return degrees >= -180.0 && degrees <= 180.0; }

namespace {

bool Usable(std::initializer_list<double> values) {
    // Stops at the first non-finite value; an empty list counts as usable.
    for (double value : values)
        if (!IsUsableNumber(value))
            return false;
    return true;
}

// A missing part counts as usable, so only lever arms, misalignments, current models and speed
// biases that are present get tested.
bool Usable(const CLeverArm* arm) { return arm == nullptr || Usable({arm->m_x, arm->m_y, arm->m_z}); }
bool Usable(const CMisalignment* m) { return m == nullptr || Usable({m->m_heading, m->m_roll, m->m_pitch}); }
bool Usable(const CVlmCurrentModeling* c) { return c == nullptr || Usable({c->m_time, c->m_amplitude}); }
bool Usable(const CVlmSpeedBias* b) { return b == nullptr || Usable({b->m_x, b->m_y, b->m_z}); }

// The sensor when one of its own numbers is unusable, then each of its standard-deviation
// instructions and its threshold (objects of their own) whose numbers are.
void CheckSensor(const CVlmRule& rule, const CVlmSensor& sensor, std::vector<CVlmRuleViolation>& violations) {
    // Reports an object once for each failed group of numbers, so a sensor with several bad
    // numbers of its own still gives one violation for itself.
    const auto check = [&](const CVlmObject* object, bool usable) {
        if (!usable)
            violations.emplace_back(&rule, object);
    };
    // The casts are tried in this order and only the first match is checked; a sensor of none of
    // these classes adds nothing.
    if (const auto* s = dynamic_cast<const CVlmSensorDvl*>(&sensor)) {
        check(s, Usable(s->m_leverArm.get()) && Usable(s->m_misalignment.get()) && Usable({s->m_scaleFactor}) &&
                     Usable(s->m_currentModel.get()) && Usable(s->m_speedBias.get()));
        // Each non-null DVL instruction is reported as its own offending object.
        for (const CVlmDvlStdDevInstruction* i : {s->m_bottomTrackInstruction.get(), s->m_waterTrackInstruction.get()})
            if (i != nullptr)
                check(i, Usable({i->m_x, i->m_y, i->m_z}));
    } else if (const auto* s = dynamic_cast<const CVlmSensorOdometer*>(&sensor)) {
        check(s, Usable(s->m_leverArm.get()) && Usable(s->m_misalignment.get()) && Usable({s->m_scaleFactor}));
        if (const auto* i = s->m_instruction.get())
            check(i, Usable({i->m_x, i->m_y, i->m_z}));
    } else if (const auto* s = dynamic_cast<const CVlmSensorPlatformOrientation*>(&sensor)) {
        check(s, Usable(s->m_insLeverArm.get()) && Usable(s->m_platformLeverArm.get()) &&
                     Usable(s->m_insMisalignment.get()) && Usable(s->m_platformMisalignment.get()));
    } else if (const auto* s = dynamic_cast<const CVlmSensorGps*>(&sensor)) {
        check(s, Usable(s->m_leverArm.get()));
        // A GPS sensor can give up to three violations: one for itself, one for its instruction
        // and one for its threshold.
        if (const auto* i = s->m_instruction.get())
            check(i, Usable({i->m_latitude, i->m_longitude, i->m_crossvariance, i->m_altitude}));
        if (const auto* t = s->m_threshold.get())
            check(t, Usable({t->m_latitude, t->m_longitude, t->m_altitude}));
    } else if (const auto* s = dynamic_cast<const CVlmSensorUsbl*>(&sensor)) {
        check(s, Usable(s->m_leverArm.get()));
        if (const auto* i = s->m_instruction.get())
            check(i, Usable({i->m_latitude, i->m_longitude, i->m_crossvariance, i->m_altitude}));
    } else if (const auto* s = dynamic_cast<const CVlmSensorDepth*>(&sensor)) {
        check(s, Usable(s->m_leverArm.get()));
        if (const auto* i = s->m_instruction.get())
            check(i, Usable({i->m_value}));
    } else if (const auto* s = dynamic_cast<const CVlmSensorEMLog*>(&sensor)) {
        check(s, Usable(s->m_leverArm.get()));
        if (const auto* i = s->m_instruction.get())
            check(i, Usable({i->m_value}));
    } else if (const auto* s = dynamic_cast<const CVlmSensorLbl*>(&sensor)) {
        check(s, Usable(s->m_leverArm.get()));
        if (const auto* i = s->m_instruction.get())
            check(i, Usable({i->m_value}));
    }
}

// Returns false at the first unusable misalignment or lever arm, and the configuration is then
// reported once as a whole, not per part.
bool ConfigurationUsable(const CVlmTavixConfiguration& c) {
    for (const CMisalignment* m :
         {c.m_factoryMisalignment.get(), c.m_fineMisalignment.get(), c.m_userMisalignment.get()})
        if (!Usable(m))
            return false;
    for (const CLeverArm* arm : {c.m_primaryLeverArm.get(), c.m_secondaryLeverArmA.get(), c.m_secondaryLeverArmB.get(),
                                 c.m_secondaryLeverArmC.get(), c.m_gravityCentreLeverArm.get()})
        if (!Usable(arm))
            return false;
    return Usable(c.m_currentModel.get());
}

} // namespace

bool CVlmRuleUsableValues::Check(std::vector<CVlmRuleViolation>& violations) const {
    // CheckSensor returns nothing, so success is judged by whether the list has grown since this
    // point.
    const std::size_t before = violations.size();
    const CVlmSimulationParameters& p = *m_parameters;
    const Metier_Positioning::CPosition& position = p.m_referencePosition;
    // Latitude, longitude, altitude and the default output rate together give at most one
    // violation on the parameters. Here the default rate is tested only for finiteness; its tick
    // minimum is checked by CVlmRuleDefaultOutputRate.
    if (!IsUsableLatitude(position.m_latitude) || !IsUsableLongitude(position.m_longitude) ||
        !Usable({position.m_altitude, p.m_defaultOutputRate}))
        violations.emplace_back(this, &p);
    // An output rate is tested only for finiteness here, so a rate of 0 passes this rule while
    // CVlmRuleOutputRateValue reports it.
    for (const auto& rate : p.m_outputRates)
        if (!Usable({rate->m_rate}))
            violations.emplace_back(this, rate.get());
    for (const auto& sensor : p.m_sensors)
        CheckSensor(*this, *sensor, violations);
    // This rule neither checks nor reports a missing INS configuration.
    if (p.m_insConfiguration && !ConfigurationUsable(*p.m_insConfiguration))
        violations.emplace_back(this, p.m_insConfiguration.get());
    return violations.size() == before;
}

} // namespace Metier_Velmar_Regles
