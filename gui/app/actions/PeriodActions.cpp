/*
 * Add, change and remove actions for the three kinds of period in the project's simulation
 * parameters: ZUPT, output rate and altitude mode. An add asks the parameters to create a period
 * and reports it, or calls Fail with a creation message when none comes back. A change writes the
 * mode or rate and both bounds through Assign, sends a hint only when some value differed, and
 * returns true in both cases. A remove takes ownership of the period out of its list and sends the
 * hint while the period still exists. The period is destroyed when the local owner goes out of
 * scope.
 */
#include "gui/app/actions/PeriodActions.h"

#include "gui/app/actions/ActionMessages.h"
#include "gui/app/actions/SameValues.h"

namespace Application_Velmar_Action {

using namespace Application_Velmar;

IMPLEMENT_DYNAMIC_CLASS(CVlmActAddZupt, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddOutputRate, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddAltitudeMode, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeZupt, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeOutputRate, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeAltitudeMode, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveZupt, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveOutputRate, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveAltitudeMode, Application_Velmar::CVlmUserAction)

bool CVlmActAddZupt::Execute() {
    CVlmProject* project = GetProject();
    // With no project the action is refused quietly; a failed creation reports a message instead.
    if (project == nullptr)
        return false;
    CVlmZupt* zupt = project->GetParameters()->AddZupt();
    if (zupt == nullptr)
        return Fail(kIdsZuptCreationFailed);
    Changed(kHintZuptAdded, zupt);
    return true;
}

bool CVlmActAddOutputRate::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    CVlmOutputRate* outputRate = project->GetParameters()->AddOutputRate();
    if (outputRate == nullptr)
        return Fail(kIdsOutputRateCreationFailed);
    Changed(kHintOutputRateAdded, outputRate);
    return true;
}

bool CVlmActAddAltitudeMode::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    CVlmAltitudeMode* altitudeMode = project->GetParameters()->AddAltitudeMode();
    if (altitudeMode == nullptr)
        return Fail(kIdsAltitudeModeCreationFailed);
    Changed(kHintAltitudeModeAdded, altitudeMode);
    return true;
}

bool CVlmActChangeZupt::Execute() {
    if (GetProject() == nullptr || m_zupt == nullptr)
        return false;
    // AssignPeriod runs all three writes, so the mode and both bounds are all stored even after
    // one of them differs; input equal to what is held sends no hint.
    if (AssignPeriod(*m_zupt, m_mode, m_begin, m_end))
        Changed(kHintZuptChanged, m_zupt);
    return true;
}

bool CVlmActChangeOutputRate::Execute() {
    if (GetProject() == nullptr || m_outputRate == nullptr)
        return false;
    // Using |= rather than || keeps every Assign running. For example, with 10.0 held and 10.0
    // given, changed is false after this line, yet both bounds are still compared and written.
    bool changed = Assign(m_outputRate->m_rate, m_rate);
    changed |= Assign(m_outputRate->m_begin, m_begin);
    changed |= Assign(m_outputRate->m_end, m_end);
    if (changed)
        Changed(kHintOutputRateChanged, m_outputRate);
    return true;
}

bool CVlmActChangeAltitudeMode::Execute() {
    if (GetProject() == nullptr || m_altitudeMode == nullptr)
        return false;
    if (AssignPeriod(*m_altitudeMode, m_mode, m_begin, m_end))
        Changed(kHintAltitudeModeChanged, m_altitudeMode);
    return true;
}

bool CVlmActRemoveZupt::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    // Out of its list first, deleted once the views have dropped it.
    const std::unique_ptr<CVlmZupt> removed = project->GetParameters()->RemoveZupt(m_zupt);
    // When no owner is handed back, nothing was taken out, so no hint is sent and the action is
    // refused.
    if (removed == nullptr)
        return false;
    // `removed` still owns the period here, so the hint carries a live pointer; the period is
    // destroyed when `removed` leaves scope at return.
    Changed(kHintZuptRemoved, removed.get());
    return true;
}

bool CVlmActRemoveOutputRate::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    // Out of its list first, deleted once the views have dropped it.
    const std::unique_ptr<CVlmOutputRate> removed = project->GetParameters()->RemoveOutputRate(m_outputRate);
    if (removed == nullptr)
        return false;
    Changed(kHintOutputRateRemoved, removed.get());
    return true;
}

bool CVlmActRemoveAltitudeMode::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    // Out of its list first, deleted once the views have dropped it.
    const std::unique_ptr<CVlmAltitudeMode> removed = project->GetParameters()->RemoveAltitudeMode(m_altitudeMode);
    if (removed == nullptr)
        return false;
    Changed(kHintAltitudeModeRemoved, removed.get());
    return true;
}

} // namespace Application_Velmar_Action
