/*
 * Project-grid sections for time-bounded settings. Each shows a first row, a mode list or, for the
 * output rate, a number, followed by From and To time rows on the period's bounds. The base
 * section accepts edits to its three rows. Once one has changed, it hands all three current values
 * to the derived Apply, which sends a single change to the document. Derived classes supply the
 * period's concrete type, the rule classes that colour their rows, and the document call that
 * applies a change.
 */
#include "gui/app/rows/ItmPeriods.h"

#include "gui/app/actions/PeriodActions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmSimulationTimeEdit.h"
#include "model/rejection/Rejection.h"
#include "model/rules/Rules.h"

namespace Application_Velmar {

using namespace Metier_Velmar;
using namespace Metier_Velmar_Regles;

CItmPeriodSection::CItmPeriodSection(int captionId, CVlmPeriod* period, const SVlmProjectRowContext& context)
    : CItmProjectSection(captionId, context), m_period(period)
{
}

const Persistance::CObject* CItmPeriodSection::GetModelObject() const
{
    return m_period;
}

void CItmPeriodSection::AppendRows(CHGItem* first)
{
    CVlmSimulationTimeAdaptor* adaptor = &m_context.adaptors->GetSimulationTimeAdaptor();
    const CVlmSimulationParameters* parameters = m_context.Parameters();
    // m_first records this row so that IsOwnRow recognises its changes.
    m_first = AppendRow(this, first);
    m_from = AppendRow(this, new CItmSimulationTimeEdit(m_period->m_begin, 204, parameters, adaptor, false));
    m_to = AppendRow(this, new CItmSimulationTimeEdit(m_period->m_end, 205, parameters, adaptor, false));
}

void CItmPeriodSection::RefreshPeriod()
{
    m_from->SetValue(m_period->m_begin);
    m_to->SetValue(m_period->m_end);
}

bool CItmPeriodSection::IsOwnRow(const CHGItem* item) const
{
    // A null item never counts as one of the section's rows, even while a row pointer is still
    // unset.
    return item != nullptr && (item == m_first || item == m_from || item == m_to);
}

bool CItmPeriodSection::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (IsOwnRow(item))
        return true;
    return CItmProjectSection::OnChildChanging(item, cancel, text);
}

void CItmPeriodSection::OnChildChanged(CHGItem* item)
{
    // A change to any one of the three rows applies all three together. With no project nothing is
    // applied.
    if (!IsOwnRow(item)) {
        CItmProjectSection::OnChildChanged(item);
        return;
    }
    if (m_context.HasProject())
        Apply();
}

CItmModePeriodSection::CItmModePeriodSection(CHierarchicalGrid* grid, int captionId, CVlmPeriod* period,
                                             const SVlmProjectRowContext& context, const char* listName,
                                             std::initializer_list<int> entries, int modeLabelId)
    : CItmPeriodSection(captionId, period, context)
{
    // The derived object is not built yet: the mode is set by the derived constructor.
    m_mode = new CHGItmCombo(ProvideChoiceList(grid, listName, entries), modeLabelId, -1);
    // The combo becomes m_first, ahead of From and To.
    AppendRows(m_mode);
}

void CItmModePeriodSection::Refresh()
{
    // The model's mode number is used as the combo's selection index.
    m_mode->SetCurSel(ModelMode());
    RefreshPeriod();
}

CItmAltitudeMode::CItmAltitudeMode(CHierarchicalGrid* grid, CVlmAltitudeMode* altitudeMode,
                                   const SVlmProjectRowContext& context)
    : CItmModePeriodSection(grid, 291, altitudeMode, context, "altitudeMode", {292, 293, 294, 295, 296}, 214)
{
    // Done here because ModelMode cannot dispatch to this class while the base constructor runs.
    m_mode->SetCurSel(ModelMode());
}

CVlmAltitudeMode* CItmAltitudeMode::GetAltitudeMode() const
{
    return static_cast<CVlmAltitudeMode*>(m_period);
}

int CItmAltitudeMode::ModelMode() const
{
    return GetAltitudeMode()->m_mode;
}

void CItmAltitudeMode::ShowViolations(const RuleViolations& violations)
{
    // Only From and To are coloured, by whether the violations include the altitude-mode period
    // rule for this period.
    ColourRows(Violates(violations, RUNTIME_CLASS(CVlmRuleAltitudeModePeriod), m_period), {m_from, m_to});
}

void CItmAltitudeMode::Apply()
{
    // The combo's selection index is sent as the mode together with both bounds, so a change to
    // any one row resends all three.
    m_context.document->ChangeAltitudeMode(GetAltitudeMode(), m_mode->GetCurSel(), m_from->GetValue(), m_to->GetValue());
}

CItmZupt::CItmZupt(CHierarchicalGrid* grid, CVlmZupt* zupt, const SVlmProjectRowContext& context)
    : CItmModePeriodSection(grid, 213, zupt, context, "zupt", {338, 339, 340, 341, 342, 343, 344}, 214)
{
    m_mode->SetCurSel(ModelMode());
}

CVlmZupt* CItmZupt::GetZupt() const
{
    return static_cast<CVlmZupt*>(m_period);
}

int CItmZupt::ModelMode() const
{
    return GetZupt()->m_mode;
}

void CItmZupt::ShowViolations(const RuleViolations& violations)
{
    ColourRows(Violates(violations, RUNTIME_CLASS(CVlmRuleZuptPeriod), m_period), {m_from, m_to});
}

void CItmZupt::Apply()
{
    m_context.document->ChangeZupt(GetZupt(), m_mode->GetCurSel(), m_from->GetValue(), m_to->GetValue());
}

CItmRejectionInstruction::CItmRejectionInstruction(CHierarchicalGrid* grid, CVlmRejectionInstruction* instruction,
                                                   const SVlmProjectRowContext& context)
    : CItmModePeriodSection(grid, 195, instruction, context, "rejectionMode", {310, 311, 312, 313}, 203)
{
    m_mode->SetCurSel(ModelMode());
}

CVlmRejectionInstruction* CItmRejectionInstruction::GetInstruction() const
{
    return static_cast<CVlmRejectionInstruction*>(m_period);
}

int CItmRejectionInstruction::ModelMode() const
{
    return GetInstruction()->m_mode;
}

void CItmRejectionInstruction::ShowViolations(const RuleViolations& violations)
{
    ColourRows(Violates(violations, RUNTIME_CLASS(CVlmRuleRejectionInstructionPeriod), m_period), {m_from, m_to});
}

void CItmRejectionInstruction::Apply()
{
    // The rejection mode goes with the bounds as one document change, as in the other mode
    // sections.
    m_context.document->ChangeRejectionInstruction(GetInstruction(), m_mode->GetCurSel(), m_from->GetValue(),
                                                   m_to->GetValue());
}

CItmOutputRate::CItmOutputRate(CHierarchicalGrid*, CVlmOutputRate* outputRate, const SVlmProjectRowContext& context)
    : CItmPeriodSection(216, outputRate, context)
{
    // The rate row takes the place of a mode list as the first row.
    m_value = new CItmNumericEdit(outputRate->m_rate, 215, &context.adaptors->GetRateAdaptor());
    AppendRows(m_value);
}

CVlmOutputRate* CItmOutputRate::GetOutputRate() const
{
    return static_cast<CVlmOutputRate*>(m_period);
}

void CItmOutputRate::Refresh()
{
    m_value->SetValue(GetOutputRate()->m_rate);
    RefreshPeriod();
}

void CItmOutputRate::ShowViolations(const RuleViolations& violations)
{
    ColourRows(Violates(violations, RUNTIME_CLASS(CVlmRuleOutputRateValue), m_period), {m_value});
    ColourRows(Violates(violations, RUNTIME_CLASS(CVlmRuleOutputRatePeriod), m_period), {m_from, m_to});
}

void CItmOutputRate::Apply()
{
    // Unlike the mode sections, this builds the change as an action object for the document to
    // execute. m_value is the last rate the numeric row accepted.
    m_context.document->ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActChangeOutputRate>(
        m_context.document, GetOutputRate(), m_value->m_value, m_from->GetValue(), m_to->GetValue()));
}

} // namespace Application_Velmar
