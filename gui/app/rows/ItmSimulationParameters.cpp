/*
 * Builds the simulation-parameters section of the project grid and turns each accepted edit into
 * one change action. The constructor creates the choice lists and the rows from the model. Refresh
 * pushes the model back into the rows, and adds or removes the sea-state row as the heave
 * algorithm moves to or from the real-time one. OnChildChanged starts from every current model
 * value, replaces only the one held by the edited row, and hands them all to a single
 * CVlmActChangeSimulationParameters action. The IMU data frequency row is filled once here and is
 * not among the editable rows.
 */
#include "gui/app/rows/ItmSimulationParameters.h"

#include "gui/app/actions/SettingsActions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/document/Document.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/app/rows/ItmLatitudeLongitudeEdit.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmSimulationTimeEdit.h"
#include "gui/core/StringTable.h"
#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rules.h"

namespace Application_Velmar {

using namespace Metier_Velmar;
using namespace Metier_Velmar_Regles;

namespace {

// Heave algorithm value under which a sea-state row exists below the heave row; the constructor
// and Refresh both test against it, so they decide the same way.
constexpr int kRealTimeHeave = 1;

} // namespace

std::string CItmSimulationParameters::ImuDataFrequencyText(int hertz)
{
    // Zero gets its own fixed string; any other value, such as 100, is turned into the text "100"
    // and passed to the formatted message.
    if (hertz == 0)
        return Outils_Application::LoadString(176);
    return Outils_Application::FormatMessageText(177, {std::to_string(hertz)});
}

CItmSimulationParameters::CItmSimulationParameters(CHierarchicalGrid* grid, CVlmSimulationParameters* parameters,
                                                   const SVlmProjectRowContext& context)
    : CItmProjectSection(160, context), m_parameters(parameters), m_grid(grid)
{
    // Each combo's selection index is the model's integer itself: the constructor and Refresh set
    // it with the model value, and OnChildChanged reads it back with GetCurSel, so the list order
    // must match the model's numbering. The sea-state list is provided here under the same name
    // and entries that NewSeaStateRow asks for later.
    CHGItmComboCtrl* algorithms = ProvideChoiceList(grid, "algorithm", {320, 321});
    CHGItmComboCtrl* references = ProvideChoiceList(grid, "gpsAltitudeReference", {357, 358});
    CHGItmComboCtrl* heaves = ProvideChoiceList(grid, "heaveAlgorithm", {2290, 2291, 2292});
    ProvideChoiceList(grid, "heaveSeaState", {2300, 2301, 2302, 2303, 2304});

    // context.adaptors is dereferenced without a check, so the context must carry an adaptor set.
    CVlmAdaptorSet& adaptors = *context.adaptors;
    CVlmSimulationTimeAdaptor* time = &adaptors.GetSimulationTimeAdaptor();
    const Metier_Positioning::CPosition& position = parameters->m_referencePosition;
    m_algorithm = AppendRow(this, new CHGItmCombo(algorithms, 161, parameters->m_processingMode));
    m_imuDataFrequency = AppendRow(this, new CHGItmEdit(169, ImuDataFrequencyText(parameters->m_imuDataFrequency), false, true));
    m_begin = AppendRow(this, new CItmSimulationTimeEdit(parameters->m_simulationBegin, 162, parameters, time, false));
    m_end = AppendRow(this, new CItmSimulationTimeEdit(parameters->m_simulationEnd, 163, parameters, time, false));
    m_defaultOutputRate =
        AppendRow(this, new CItmNumericEdit(parameters->m_defaultOutputRate, 164, &adaptors.GetRateAdaptor()));
    m_gpsAltitudeReference = AppendRow(this, new CHGItmCombo(references, 985, parameters->m_gpsAltitudeReference));
    // The reference position's three rows are children of this section, which is collapsed only
    // after they are appended.
    CHGItmSection* reference = AppendRow(this, new CHGItmSection(165));
    m_latitude = AppendRow(reference, new CItmLatitudeLongitudeEdit(position.m_latitude, 166,
                                                                     &adaptors.GetGeographicPositionAdaptor().Latitude()));
    m_longitude = AppendRow(reference, new CItmLatitudeLongitudeEdit(position.m_longitude, 167,
                                                                      &adaptors.GetGeographicPositionAdaptor().Longitude()));
    m_altitude = AppendRow(reference, new CItmNumericEdit(position.m_altitude, 168, &adaptors.GetAltitudeAdaptor()));
    m_heave = AppendRow(this, new CHGItmCombo(heaves, 2243, parameters->m_heaveAlgorithm));
    // The sea-state row is a child of the heave row, not of the section.
    if (parameters->m_heaveAlgorithm == kRealTimeHeave)
        m_seaState = AppendRow(m_heave, NewSeaStateRow());
    CollapseRow(reference);
}

// Refresh calls this to rebuild the row on demand, so it reads the grid and parameters stored in
// members instead of constructor arguments.
CHGItmCombo* CItmSimulationParameters::NewSeaStateRow() const
{
    return new CHGItmCombo(ProvideChoiceList(m_grid, "heaveSeaState", {2300, 2301, 2302, 2303, 2304}), 2244,
                           m_parameters->m_seaState);
}

void CItmSimulationParameters::Refresh()
{
    m_algorithm->SetCurSel(m_parameters->m_processingMode);
    m_heave->SetCurSel(m_parameters->m_heaveAlgorithm);
    // There are four cases. Real-time heave with no row adds one, starting from the model's sea
    // state. Another heave with a row removes it. An existing row otherwise just takes the model
    // value. No row and a heave that is not real-time does nothing.
    if (m_parameters->m_heaveAlgorithm == kRealTimeHeave && m_seaState == nullptr) {
        m_seaState = AppendRow(m_heave, NewSeaStateRow());
    } else if (m_parameters->m_heaveAlgorithm != kRealTimeHeave && m_seaState != nullptr) {
        // The member is cleared before the row is deleted, so it never points at a deleted row.
        CHGItmCombo* row = m_seaState;
        m_seaState = nullptr;
        DeleteRow(row);
    } else if (m_seaState != nullptr) {
        m_seaState->SetCurSel(m_parameters->m_seaState);
    }
    m_begin->SetValue(m_parameters->m_simulationBegin);
    m_end->SetValue(m_parameters->m_simulationEnd);
    m_defaultOutputRate->SetValue(m_parameters->m_defaultOutputRate);
    m_latitude->SetValue(m_parameters->m_referencePosition.m_latitude);
    m_longitude->SetValue(m_parameters->m_referencePosition.m_longitude);
    m_altitude->SetValue(m_parameters->m_referencePosition.m_altitude);
    m_gpsAltitudeReference->SetCurSel(m_parameters->m_gpsAltitudeReference);
}

void CItmSimulationParameters::ShowViolations(const RuleViolations& violations)
{
    // Each rule colours only the rows it concerns; the period rule marks begin and end together.
    ColourRows(Violates(violations, RUNTIME_CLASS(CVlmRuleSimulationPeriod), m_parameters), {m_begin, m_end});
    ColourRows(Violates(violations, RUNTIME_CLASS(CVlmRuleDefaultOutputRate), m_parameters), {m_defaultOutputRate});
}

bool CItmSimulationParameters::IsEditableRow(const CHGItem* item) const
{
    // m_seaState is null while there is no sea-state row; the leading null test keeps a null item
    // from matching it.
    return item != nullptr &&
           (item == m_algorithm || item == m_heave || item == m_seaState || item == m_gpsAltitudeReference ||
            item == m_begin || item == m_end || item == m_defaultOutputRate || item == m_latitude ||
            item == m_longitude || item == m_altitude);
}

bool CItmSimulationParameters::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    // An edit on one of these rows is accepted only when it is not cancelled; cancels and other
    // rows go to the section's own handling.
    if (!cancel && IsEditableRow(item))
        return true;
    return CItmProjectSection::OnChildChanging(item, cancel, text);
}

void CItmSimulationParameters::OnChildChanged(CHGItem* item)
{
    if (!IsEditableRow(item))
        return;
    // Every value starts from the model, so the action differs only in the edited one. For
    // example, editing the end time sends the model's algorithm, heave, sea state, begin, rate,
    // reference and position together with the new end.
    const CVlmSimulationParameters& p = *m_parameters;
    std::int32_t algorithm = p.m_processingMode;
    std::int32_t heave = p.m_heaveAlgorithm;
    std::int32_t seaState = p.m_seaState;
    CDateTimeSpan begin = p.m_simulationBegin;
    CDateTimeSpan end = p.m_simulationEnd;
    double defaultOutputRate = p.m_defaultOutputRate;
    std::int32_t reference = p.m_gpsAltitudeReference;
    Metier_Positioning::CPosition position = p.m_referencePosition;
    if (item == m_algorithm)
        algorithm = m_algorithm->GetCurSel();
    else if (item == m_heave)
        heave = m_heave->GetCurSel();
    else if (item == m_seaState)
        seaState = m_seaState->GetCurSel();
    else if (item == m_gpsAltitudeReference)
        reference = m_gpsAltitudeReference->GetCurSel();
    else if (item == m_begin)
        begin = m_begin->GetValue();
    else if (item == m_end)
        end = m_end->GetValue();
    else if (item == m_defaultOutputRate)
        defaultOutputRate = m_defaultOutputRate->m_value;
    else if (item == m_latitude)
        position.m_latitude = m_latitude->m_value;
    else if (item == m_longitude)
        position.m_longitude = m_longitude->m_value;
    else if (item == m_altitude)
        position.m_altitude = m_altitude->m_value;
    // The values are gathered but nothing is sent when the context has no project.
    if (!m_context.HasProject())
        return;
    m_context.document->ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActChangeSimulationParameters>(
        m_context.document, algorithm, heave, seaState, begin, end, defaultOutputRate, reference, position));
}

} // namespace Application_Velmar
