#include "engine/setup/KlfParameterChecks.h"

#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rules.h"

#include <cstdint>
#include <vector>

namespace Application_Kalfus {

using namespace Metier_Velmar;
using namespace Metier_Velmar_Regles;

bool CheckInsTypeCodes(const CVlmSimulationParameters& parameters, std::string& message)
{
    const auto* ins = parameters.m_insConfiguration.get();
    if (ins == nullptr || ins->m_insType == nullptr)
        return true; // the set-up uses the default type
    const CVlmTavixType& type = *ins->m_insType;
    const struct {
        const char* name;
        std::int32_t code;
        std::int32_t last;
    } codes[] = {{"equipment", type.m_equipment, 16},
                 {"housing", type.m_housing, 6},
                 {"gyro class", type.m_gyroClass, 3},
                 {"accelerometer class", type.m_accelerometerClass, 4},
                 {"saturation", type.m_saturation, 3},
                 {"algorithm", type.m_algorithm, 3}};
    for (const auto& c : codes) {
        if (c.code < 1 || c.code > c.last) {
            message = std::string("Unknown ") + c.name + " code in the INS type: " + std::to_string(c.code);
            return false;
        }
    }
    return true;
}

bool AnyOutputRate(const CVlmSimulationParameters& parameters, bool (*refused)(double rate))
{
    if (refused(parameters.m_defaultOutputRate))
        return true;
    for (const auto& rate : parameters.m_outputRates)
        if (rate && refused(rate->m_rate))
            return true;
    return false;
}

bool CheckPeriodsAndRates(const CVlmSimulationParameters& parameters, std::string& message)
{
    // A rate under one tick gives an output interval of 0 ticks: no output at all. Said
    // before the rules, which refuse such a rate too with a text about rates not above 0.
    constexpr double kTicksPerSecond = 10000000.0;
    if (AnyOutputRate(parameters, [](double rate) { return rate > 0.0 && rate * kTicksPerSecond < 1.0; })) {
        message = "Output rate must be at least 0.0000001 s";
        return false;
    }
    // The rules of the parameters that the windowed program runs before a job.
    const CVlmRuleRejectionInstructionPeriod rejections(&parameters);
    const CVlmRuleZuptPeriod zupts(&parameters);
    const CVlmRuleOutputRatePeriod ratePeriods(&parameters);
    const CVlmRuleAltitudeModePeriod altitudeModes(&parameters);
    const CVlmRuleDefaultOutputRate defaultRate(&parameters);
    const CVlmRuleOutputRateValue rateValues(&parameters);
    const CVlmRule* rules[] = {&defaultRate, &rejections, &zupts, &ratePeriods, &altitudeModes, &rateValues};
    for (const CVlmRule* rule : rules) {
        std::vector<CVlmRuleViolation> violations;
        if (!rule->Check(violations)) {
            message = rule->GetMessage();
            return false;
        }
    }
    return true;
}

} // namespace Application_Kalfus
