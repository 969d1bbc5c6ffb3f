#pragma once

#include "model/rules/Rule.h"

namespace Metier_Velmar_Regles {

#define VLM_DECLARE_RULE(cls)                                                                      \
    class cls : public CVlmRule {                                                                  \
        DECLARE_DYNAMIC_CLASS(cls)                                                                 \
    public:                                                                                        \
        using CVlmRule::CVlmRule;                                                                  \
        bool Check(std::vector<CVlmRuleViolation>& violations) const override;                     \
        std::string GetMessage() const override;                                                   \
        int GetMessageId() const override;                                                         \
    };

// The sixteen rules, in the order the parameters evaluate them.
VLM_DECLARE_RULE(CVlmRuleSimulationPeriod)
VLM_DECLARE_RULE(CVlmRuleDefaultOutputRate)
VLM_DECLARE_RULE(CVlmRuleSensorDataFileChannel)
VLM_DECLARE_RULE(CVlmRuleRejectionInstructionPeriod)
VLM_DECLARE_RULE(CVlmRuleZuptPeriod)
VLM_DECLARE_RULE(CVlmRuleOutputRatePeriod)
VLM_DECLARE_RULE(CVlmRuleAltitudeModePeriod)
VLM_DECLARE_RULE(CVlmRuleOutputRateValue)
VLM_DECLARE_RULE(CVlmRuleRoughMisalignment)
VLM_DECLARE_RULE(CVlmRuleDvlStdDevInstructionPeriod)
VLM_DECLARE_RULE(CVlmRuleGpsStdDevInstructionPeriod)
VLM_DECLARE_RULE(CVlmRuleUsblStdDevInstructionPeriod)
VLM_DECLARE_RULE(CVlmRuleDepthStdDevInstructionPeriod)
VLM_DECLARE_RULE(CVlmRuleLblStdDevInstructionPeriod)
VLM_DECLARE_RULE(CVlmRuleEMLogStdDevInstructionPeriod)
VLM_DECLARE_RULE(CVlmRuleOdometerStdDevInstructionPeriod)

// The checks the editor makes of a typed value, for values that come from a file: every
// number finite, the reference latitude within ±90° and its longitude within ±180°. The
// offending object is the one holding the value (the parameters, an output rate, a sensor, a
// standard-deviation instruction or threshold, the INS configuration). Not one of the sixteen:
// the parameters run it after them.
VLM_DECLARE_RULE(CVlmRuleUsableValues)

#undef VLM_DECLARE_RULE

// A number as the editor accepts it typed.
bool IsUsableNumber(double value);
bool IsUsableLatitude(double degrees);
bool IsUsableLongitude(double degrees);

} // namespace Metier_Velmar_Regles
