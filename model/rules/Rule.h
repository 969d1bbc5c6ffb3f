#pragma once

#include "model/base/VlmObject.h"

#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Metier_Velmar_Regles {

class CVlmRule;

// One offending object found by a rule. Neither pointer is owned.
class CVlmRuleViolation : public Metier_Velmar::CVlmObject {
    DECLARE_DYNAMIC_CLASS(CVlmRuleViolation)
public:
    CVlmRuleViolation() = default;
    CVlmRuleViolation(const CVlmRule* rule, const Metier_Velmar::CVlmObject* object) : m_rule(rule), m_object(object) {}

    const CVlmRule* m_rule = nullptr;
    const Metier_Velmar::CVlmObject* m_object = nullptr;
};

// A check of one aspect of the processing parameters. Rules are never stored.
class CVlmRule : public Metier_Velmar::CVlmObject {
    DECLARE_DYNAMIC_CLASS(CVlmRule)
public:
    explicit CVlmRule(const Metier_Velmar::CVlmSimulationParameters* parameters) : m_parameters(parameters) {}

    // Appends one violation per offending object, in visiting order; true when it appended
    // nothing. Never removes anything from the list.
    virtual bool Check(std::vector<CVlmRuleViolation>& violations) const { return true; }
    // Message of the rule, and its id in the program's string table.
    virtual std::string GetMessage() const { return {}; }
    virtual int GetMessageId() const { return 0; }

    const Metier_Velmar::CVlmSimulationParameters* m_parameters;
};

// The first violation of `violations` by a rule of class `ruleClass` (exactly that class)
// about `object`; null when there is none.
const CVlmRuleViolation* FindRuleViolation(const std::vector<CVlmRuleViolation>& violations,
                                           const Persistance::CRuntimeClass* ruleClass,
                                           const Metier_Velmar::CVlmObject* object);

} // namespace Metier_Velmar_Regles
