/*
 * Builds grid sections for each sensor kind's standard-deviation instruction and for the GPS
 * threshold. CItmStdDevInstruction holds the shared rows: a mode combo, from/to time rows when the
 * instruction is not the default one, and value rows under the combo while the mode is the
 * user-defined one. Each kind supplies its model's mode, default flag, values, value labels and
 * adaptors, period rule, and the action to run. An edit re-reads the model values, replaces those
 * that have rows, and hands them to the kind's Apply. CItmGpsStdDevThreshold is a fixed three-row
 * section that sends all three values on any change.
 */
#include "gui/app/rows/ItmStdDevInstructions.h"

#include "gui/app/actions/StdDevInstructionActions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmSimulationTimeEdit.h"
#include "model/rules/Rules.h"
#include "model/values/SensorValues.h"
#include "model/values/StdDevInstructions.h"

namespace Application_Velmar {

using namespace Application_Velmar_Action;
using namespace Metier_Velmar;
using namespace Metier_Velmar_Regles;
using Outils_Temps::CDateTimeSpan;

// No rows are built here. Build calls virtual methods (ModelMode, IsDefault, ValueRows), which
// during the base constructor would not reach the kind, so each kind's constructor calls Build
// itself.
CItmStdDevInstruction::CItmStdDevInstruction(CVlmPeriod* instruction, const SVlmProjectRowContext& context)
    : CItmProjectSection(954, context), m_instruction(instruction)
{
}

void CItmStdDevInstruction::Build(CHierarchicalGrid* grid, const char* listName, int liveId, int userDefinedId)
{
    // The list holds liveId then userDefinedId, so mode 0 selects the live entry and mode 1 the
    // user-defined one; the model's mode is used directly as the index.
    m_mode = AppendRow(this, new CHGItmCombo(ProvideChoiceList(grid, listName, {liveId, userDefinedId}), 214, ModelMode()));
    // Time rows are made only here and never added or removed later. Refresh and OnChildChanged
    // test m_from for null and otherwise fall back to the model's begin and end.
    if (!IsDefault()) {
        CVlmSimulationTimeAdaptor* adaptor = &m_context.adaptors->GetSimulationTimeAdaptor();
        const CVlmSimulationParameters* parameters = m_context.Parameters();
        m_from = AppendRow(this, new CItmSimulationTimeEdit(m_instruction->m_begin, 204, parameters, adaptor, false));
        m_to = AppendRow(this, new CItmSimulationTimeEdit(m_instruction->m_end, 205, parameters, adaptor, false));
    }
    if (ModelMode() == 1)
        CreateValueRows();
}

void CItmStdDevInstruction::CreateValueRows()
{
    const std::vector<SValueRow> rows = ValueRows();
    const std::vector<double> values = ModelValues();
    // Labels and values are paired by index up to the shorter list; for GPS that is four rows. The
    // rows hang under the mode combo, and a null returned by AppendRow is not kept.
    for (std::size_t i = 0; i < rows.size() && i < values.size(); ++i)
        if (CItmNumericEdit* row = AppendRow(m_mode, new CItmNumericEdit(values[i], rows[i].labelId, rows[i].adaptor)))
            m_values.push_back(row);
}

void CItmStdDevInstruction::DeleteValueRows()
{
    std::vector<CItmNumericEdit*> rows;
    // Swapping empties m_values before any row is deleted, so IsOwnRow and the value loops never
    // see a row being removed.
    rows.swap(m_values);
    for (CItmNumericEdit* row : rows)
        DeleteRow(row);
}

void CItmStdDevInstruction::Refresh()
{
    // BeforeRefresh runs before any row is reformatted, so a kind that adjusts its adaptor (the
    // odometer copies a decimal separator) does so first.
    BeforeRefresh();
    m_mode->SetCurSel(ModelMode());
    // m_to is created together with m_from, so one null test covers both.
    if (m_from != nullptr) {
        m_from->SetValue(m_instruction->m_begin);
        m_to->SetValue(m_instruction->m_end);
    }
    const bool userDefined = ModelMode() == 1;
    // Switching to user-defined without rows creates them, already holding the model's values.
    // Switching away deletes them. Otherwise existing rows take the model values in place, which
    // does nothing when there are none.
    if (userDefined && m_values.empty()) {
        CreateValueRows();
    } else if (!userDefined && !m_values.empty()) {
        DeleteValueRows();
    } else {
        const std::vector<double> values = ModelValues();
        for (std::size_t i = 0; i < m_values.size() && i < values.size(); ++i)
            m_values[i]->SetValue(values[i]);
    }
    // The grid is redrawn only when the section is attached to one.
    if (CHierarchicalGrid* grid = GetGrid())
        grid->Invalidate();
}

void CItmStdDevInstruction::ShowViolations(const RuleViolations& violations)
{
    ColourRows(Violates(violations, PeriodRule(), m_instruction), {m_from, m_to});
}

bool CItmStdDevInstruction::IsOwnRow(const CHGItem* item) const
{
    // m_from and m_to are null for a default instruction; rejecting a null item first keeps it
    // from matching them.
    if (item == nullptr)
        return false;
    if (item == m_mode || item == m_from || item == m_to)
        return true;
    for (const CItmNumericEdit* row : m_values)
        if (item == row)
            return true;
    return false;
}

bool CItmStdDevInstruction::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (IsOwnRow(item))
        return true;
    return CItmProjectSection::OnChildChanging(item, cancel, text);
}

void CItmStdDevInstruction::OnChildChanged(CHGItem* item)
{
    if (!IsOwnRow(item)) {
        CItmProjectSection::OnChildChanged(item);
        return;
    }
    // Values start from the model, so any value without a row keeps its number. For example, in
    // live mode there are no value rows, and the GPS action gets the model's four numbers
    // unchanged along with the newly chosen mode.
    std::vector<double> values = ModelValues();
    for (std::size_t i = 0; i < m_values.size() && i < values.size(); ++i)
        values[i] = m_values[i]->m_value;
    // A default instruction has no time rows and resends the model's own period.
    const CDateTimeSpan begin = m_from != nullptr ? m_from->GetValue() : m_instruction->m_begin;
    const CDateTimeSpan end = m_to != nullptr ? m_to->GetValue() : m_instruction->m_end;
    // Nothing is applied without a project.
    if (m_context.HasProject())
        Apply(m_mode->GetCurSel(), begin, end, values);
}

namespace {

template <class Action, class... Values>
void Run(const SVlmProjectRowContext& context, Values&&... values)
{
    context.document->ExecuteAction(std::make_unique<Action>(context.document, std::forward<Values>(values)...));
}

} // namespace

// The kinds: each reads its model's mode, default flag and values and runs its own action.

#define VLM_ITM_STDDEV_MODEL(cls, Instruction, Rule, listName, liveId, userDefinedId)              \
    cls::cls(CHierarchicalGrid* grid, Instruction* instruction, const SVlmProjectRowContext& context) \
        : CItmStdDevInstruction(instruction, context)                                              \
    {                                                                                              \
        Build(grid, listName, liveId, userDefinedId);                                              \
    }                                                                                              \
    Instruction* cls::Model() const { return static_cast<Instruction*>(GetInstruction()); }       \
    int cls::ModelMode() const { return Model()->m_mode; }                                         \
    bool cls::IsDefault() const { return Model()->m_default; }                                     \
    const Persistance::CRuntimeClass* cls::PeriodRule() const { return RUNTIME_CLASS(Rule); }

// GPS kind. Its values come in the order latitude, longitude, crossvariance, altitude, matching
// the four label rows below and v[0] to v[3] in Apply.
VLM_ITM_STDDEV_MODEL(CItmGpsStdDevInstruction, CVlmGpsStdDevInstruction,
                     CVlmRuleGpsStdDevInstructionPeriod, "gpsStdDevInstructionMode", 960, 961)

std::vector<double> CItmGpsStdDevInstruction::ModelValues() const
{
    return {Model()->m_latitude, Model()->m_longitude, Model()->m_crossvariance, Model()->m_altitude};
}

std::vector<CItmStdDevInstruction::SValueRow> CItmGpsStdDevInstruction::ValueRows() const
{
    CVlmAdaptorSet& a = *m_context.adaptors;
    return {{962, &a.GetDistanceAdaptor()}, {963, &a.GetDistanceAdaptor()}, {964, &a.GetCrossvarianceAdaptor()},
            {965, &a.GetAltitudeAdaptor()}};
}

void CItmGpsStdDevInstruction::Apply(int mode, const CDateTimeSpan& begin, const CDateTimeSpan& end,
                                     const std::vector<double>& v)
{
    // v always has four entries here, because OnChildChanged builds it from ModelValues, which
    // returns four; the indexes are not checked.
    Run<CVlmActChangeGpsStdDevInstruction>(m_context, Model(), mode, begin, end, v[0], v[1], v[2], v[3]);
}

// USBL kind, laid out like GPS with its own list, labels, rule and action.
VLM_ITM_STDDEV_MODEL(CItmUsblStdDevInstruction, CVlmUsblStdDevInstruction,
                     CVlmRuleUsblStdDevInstructionPeriod, "usblStdDevInstructionMode", 967, 968)

std::vector<double> CItmUsblStdDevInstruction::ModelValues() const
{
    return {Model()->m_latitude, Model()->m_longitude, Model()->m_crossvariance, Model()->m_altitude};
}

std::vector<CItmStdDevInstruction::SValueRow> CItmUsblStdDevInstruction::ValueRows() const
{
    CVlmAdaptorSet& a = *m_context.adaptors;
    return {{969, &a.GetDistanceAdaptor()}, {970, &a.GetDistanceAdaptor()}, {971, &a.GetCrossvarianceAdaptor()},
            {972, &a.GetAltitudeAdaptor()}};
}

void CItmUsblStdDevInstruction::Apply(int mode, const CDateTimeSpan& begin, const CDateTimeSpan& end,
                                      const std::vector<double>& v)
{
    Run<CVlmActChangeUsblStdDevInstruction>(m_context, Model(), mode, begin, end, v[0], v[1], v[2], v[3]);
}

// DVL kind: three values, all shown through the linear-speed adaptor.
VLM_ITM_STDDEV_MODEL(CItmDvlStdDevInstruction, CVlmDvlStdDevInstruction,
                     CVlmRuleDvlStdDevInstructionPeriod, "dvlStdDevInstructionMode", 952, 953)

std::vector<double> CItmDvlStdDevInstruction::ModelValues() const
{
    return {Model()->m_x, Model()->m_y, Model()->m_z};
}

std::vector<CItmStdDevInstruction::SValueRow> CItmDvlStdDevInstruction::ValueRows() const
{
    const CNumericValueAdaptor* speed = &m_context.adaptors->GetLinearSpeedAdaptor();
    return {{956, speed}, {957, speed}, {958, speed}};
}

void CItmDvlStdDevInstruction::Apply(int mode, const CDateTimeSpan& begin, const CDateTimeSpan& end,
                                     const std::vector<double>& v)
{
    Run<CVlmActChangeDvlStdDevInstruction>(m_context, Model(), mode, begin, end, v[0], v[1], v[2]);
}

// The odometer kind is written out by hand because it owns its adaptor. The adaptor is created and
// set to precision 3 before Build, so the value rows format with it from the start.
CItmOdometerStdDevInstruction::CItmOdometerStdDevInstruction(CHierarchicalGrid* grid,
                                                             CVlmOdometerStdDevInstruction* instruction,
                                                             const SVlmProjectRowContext& context)
    : CItmStdDevInstruction(instruction, context), m_adaptor(std::make_unique<CNumericValueAdaptor>())
{
    m_adaptor->SetPrecision(3);
    // The decimal separator is copied before Build, so the first values built already use it.
    BeforeRefresh();
    Build(grid, "odometerStdDevInstructionMode", 991, 992);
}

CItmOdometerStdDevInstruction::~CItmOdometerStdDevInstruction() = default;

CVlmOdometerStdDevInstruction* CItmOdometerStdDevInstruction::Model() const
{
    return static_cast<CVlmOdometerStdDevInstruction*>(GetInstruction());
}
int CItmOdometerStdDevInstruction::ModelMode() const { return Model()->m_mode; }
bool CItmOdometerStdDevInstruction::IsDefault() const { return Model()->m_default; }
const Persistance::CRuntimeClass* CItmOdometerStdDevInstruction::PeriodRule() const
{
    return RUNTIME_CLASS(CVlmRuleOdometerStdDevInstructionPeriod);
}

void CItmOdometerStdDevInstruction::BeforeRefresh()
{
    // Only the separator follows the linear-speed adaptor; the precision stays at the 3 set in the
    // constructor.
    m_adaptor->SetDecimalSeparator(m_context.adaptors->GetLinearSpeedAdaptor().GetDecimalSeparator());
}

std::vector<double> CItmOdometerStdDevInstruction::ModelValues() const
{
    return {Model()->m_x, Model()->m_y, Model()->m_z};
}

std::vector<CItmStdDevInstruction::SValueRow> CItmOdometerStdDevInstruction::ValueRows() const
{
    return {{993, m_adaptor.get()}, {994, m_adaptor.get()}, {995, m_adaptor.get()}};
}

void CItmOdometerStdDevInstruction::Apply(int mode, const CDateTimeSpan& begin, const CDateTimeSpan& end,
                                          const std::vector<double>& v)
{
    Run<CVlmActChangeOdometerStdDevInstruction>(m_context, Model(), mode, begin, end, v[0], v[1], v[2]);
}

// Depth kind: one value through the altitude adaptor.
VLM_ITM_STDDEV_MODEL(CItmDepthStdDevInstruction, CVlmDepthStdDevInstruction,
                     CVlmRuleDepthStdDevInstructionPeriod, "depthStdDevInstructionMode", 974, 975)

std::vector<double> CItmDepthStdDevInstruction::ModelValues() const
{
    return {Model()->m_value};
}

std::vector<CItmStdDevInstruction::SValueRow> CItmDepthStdDevInstruction::ValueRows() const
{
    return {{976, &m_context.adaptors->GetAltitudeAdaptor()}};
}

void CItmDepthStdDevInstruction::Apply(int mode, const CDateTimeSpan& begin, const CDateTimeSpan& end,
                                       const std::vector<double>& v)
{
    // Depth, EM log and LBL go through document methods rather than an action built with Run.
    m_context.document->ChangeDepthStdDevInstruction(Model(), mode, begin, end, v[0]);
}

// EM log kind: one value through the linear-speed adaptor.
VLM_ITM_STDDEV_MODEL(CItmEMLogStdDevInstruction, CVlmEMLogStdDevInstruction,
                     CVlmRuleEMLogStdDevInstructionPeriod, "emLogStdDevInstructionMode", 982, 983)

std::vector<double> CItmEMLogStdDevInstruction::ModelValues() const
{
    return {Model()->m_value};
}

std::vector<CItmStdDevInstruction::SValueRow> CItmEMLogStdDevInstruction::ValueRows() const
{
    return {{984, &m_context.adaptors->GetLinearSpeedAdaptor()}};
}

void CItmEMLogStdDevInstruction::Apply(int mode, const CDateTimeSpan& begin, const CDateTimeSpan& end,
                                       const std::vector<double>& v)
{
    m_context.document->ChangeEMLogStdDevInstruction(Model(), mode, begin, end, v[0]);
}

// LBL kind: one value through the distance adaptor.
VLM_ITM_STDDEV_MODEL(CItmLblStdDevInstruction, CVlmLblStdDevInstruction,
                     CVlmRuleLblStdDevInstructionPeriod, "lblStdDevInstructionMode", 978, 979)

std::vector<double> CItmLblStdDevInstruction::ModelValues() const
{
    return {Model()->m_value};
}

std::vector<CItmStdDevInstruction::SValueRow> CItmLblStdDevInstruction::ValueRows() const
{
    return {{980, &m_context.adaptors->GetDistanceAdaptor()}};
}

void CItmLblStdDevInstruction::Apply(int mode, const CDateTimeSpan& begin, const CDateTimeSpan& end,
                                     const std::vector<double>& v)
{
    m_context.document->ChangeLblStdDevInstruction(Model(), mode, begin, end, v[0]);
}

#undef VLM_ITM_STDDEV_MODEL

// The grid argument is unused. The three rows, for latitude, longitude and altitude, reuse the GPS
// instruction's labels for those values, with no crossvariance row; m_rows keeps them at indexes 0
// to 2 in that order.
CItmGpsStdDevThreshold::CItmGpsStdDevThreshold(CVlmGpsStdDevThreshold* threshold, CHierarchicalGrid*,
                                               const SVlmProjectRowContext& context)
    : CItmProjectSection(941, context), m_threshold(threshold)
{
    CVlmAdaptorSet& a = *context.adaptors;
    m_rows = {AppendRow(this, new CItmNumericEdit(threshold->m_latitude, 962, &a.GetDistanceAdaptor())),
              AppendRow(this, new CItmNumericEdit(threshold->m_longitude, 963, &a.GetDistanceAdaptor())),
              AppendRow(this, new CItmNumericEdit(threshold->m_altitude, 965, &a.GetAltitudeAdaptor()))};
}

void CItmGpsStdDevThreshold::Refresh()
{
    // The rows are fixed, so Refresh only resets their values.
    m_rows[0]->SetValue(m_threshold->m_latitude);
    m_rows[1]->SetValue(m_threshold->m_longitude);
    m_rows[2]->SetValue(m_threshold->m_altitude);
}

bool CItmGpsStdDevThreshold::IsOwnRow(const CHGItem* item) const
{
    return item != nullptr && (item == m_rows[0] || item == m_rows[1] || item == m_rows[2]);
}

bool CItmGpsStdDevThreshold::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (IsOwnRow(item))
        return true;
    return CItmProjectSection::OnChildChanging(item, cancel, text);
}

void CItmGpsStdDevThreshold::OnChildChanged(CHGItem* item)
{
    if (!IsOwnRow(item)) {
        CItmProjectSection::OnChildChanged(item);
        return;
    }
    // All three values come from the rows rather than the model, so the edited one goes out
    // together with the other two as they are shown.
    m_context.document->ChangeGpsStdDevThreshold(m_threshold, m_rows[0]->m_value, m_rows[1]->m_value,
                                                 m_rows[2]->m_value);
}

} // namespace Application_Velmar
