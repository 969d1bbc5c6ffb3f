/*
 * Add and remove actions for the measure and enum entries of the project's instant-values
 * settings. Each Execute gets the settings through the project and quietly refuses, returning
 * false, when they are absent. Otherwise it adds or removes one entry and reports it with Changed.
 * A failed creation goes through Fail with its own message. Before removing, the action checks by
 * pointer identity that the settings still hold the entry, and it sends the hint before the entry
 * is removed.
 */
#include "gui/app/actions/InstantValuesActions.h"

#include "gui/app/actions/ActionMessages.h"

#include <algorithm>

namespace Application_Velmar_Action {

using namespace Application_Velmar;
using Metier_Velmar_InstantValues::CVlmInstantValuesSettings;

IMPLEMENT_DYNAMIC_CLASS(CVlmActAddInstantValuesMeasure, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddInstantValuesEnum, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveInstantValuesMeasure, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveInstantValuesEnum, Application_Velmar::CVlmUserAction)

namespace {

// Gives null when there is no project, so callers need only one null test to cover both the
// project and its settings.
CVlmInstantValuesSettings* SettingsOf(const CVlmProject* project) {
    return project != nullptr ? project->GetInstantValuesSettings() : nullptr;
}

// A search by identity over owning pointers: it is true only when `entry` is the very object held,
// not one with equal contents.
template <class Entry>
bool Holds(const std::vector<std::unique_ptr<Entry>>& entries, const Entry* entry) {
    return std::any_of(entries.begin(), entries.end(), [entry](const auto& held) { return held.get() == entry; });
}

} // namespace

bool CVlmActAddInstantValuesMeasure::Execute() {
    CVlmInstantValuesSettings* settings = SettingsOf(GetProject());
    // A field that is already shown is refused quietly rather than added twice.
    if (settings == nullptr || m_definition == nullptr || settings->HasMeasure(*m_definition))
        return false;
    CVlmInstantValuesMeasure* entry = settings->AddMeasure(*m_definition);
    if (entry == nullptr)
        return Fail(kIdsInstantValuesMeasureCreationFailed);
    Changed(kHintInstantValuesMeasureAdded, entry);
    return true;
}

bool CVlmActAddInstantValuesEnum::Execute() {
    CVlmInstantValuesSettings* settings = SettingsOf(GetProject());
    if (settings == nullptr || m_definition == nullptr || settings->HasEnum(*m_definition))
        return false;
    CVlmInstantValuesEnum* entry = settings->AddEnum(*m_definition);
    if (entry == nullptr)
        return Fail(kIdsInstantValuesEnumCreationFailed);
    Changed(kHintInstantValuesEnumAdded, entry);
    return true;
}

bool CVlmActRemoveInstantValuesMeasure::Execute() {
    CVlmInstantValuesSettings* settings = SettingsOf(GetProject());
    if (settings == nullptr || !Holds(settings->m_measures, m_entry))
        return false;
    // The hint goes out first, so receivers get the entry while it still exists; only then do the
    // settings remove it.
    Changed(kHintInstantValuesMeasureRemoving, m_entry);
    settings->RemoveMeasure(m_entry);
    return true;
}

bool CVlmActRemoveInstantValuesEnum::Execute() {
    CVlmInstantValuesSettings* settings = SettingsOf(GetProject());
    if (settings == nullptr || !Holds(settings->m_enums, m_entry))
        return false;
    Changed(kHintInstantValuesEnumRemoving, m_entry);
    settings->RemoveEnum(m_entry);
    return true;
}

} // namespace Application_Velmar_Action
