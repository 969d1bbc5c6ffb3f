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

#undef VLM_DECLARE_RULE

} // namespace Metier_Velmar_Regles
