/*
 * Builds the grid section of each sensor kind on top of the shared sensor section. Each
 * constructor appends the kind's lever arms, misalignments and value rows as own rows and, in
 * expert mode, its standard-deviation sections. ApplyOwnRows reads every own row back into one
 * document change call or one action object. RefreshOwnRows writes the model's values back into
 * the rows. CreateSensorRow picks the kind by trying dynamic casts in a fixed order.
 */
#include "gui/app/rows/ItmSensorKinds.h"

#include "gui/app/actions/SensorActions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/document/Document.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmStdDevInstructions.h"
#include "gui/app/rows/ItmVectorSections.h"
#include "model/sensors/Sensors.h"

namespace Application_Velmar {

using namespace Application_Velmar_Action;
using namespace Metier_Velmar;

namespace {

// Nothing is shown when either the section or the model's lever arm is missing, so the row keeps
// its previous values.
void ShowLeverArm(CItmLeverArm* section, const CLeverArm* leverArm)
{
    if (section != nullptr && leverArm != nullptr)
        section->SetValues(leverArm->m_x, leverArm->m_y, leverArm->m_z);
}

// The same rule for misalignments lets kinds pass a section that expert mode did not create.
void ShowMisalignment(CItmMisalignment* section, const CMisalignment* misalignment)
{
    if (section != nullptr && misalignment != nullptr)
        section->SetValues(misalignment->m_heading, misalignment->m_roll, misalignment->m_pitch);
}

// The section's value, or the model's when the section is not shown.
CMisalignment ValueOf(const CItmMisalignment* section, const CMisalignment* model)
{
    // With no section but a stored heading, roll and pitch, those stored values are sent back
    // unchanged. With neither, a default-constructed misalignment is used.
    if (section != nullptr)
        return section->GetValue();
    return model != nullptr ? *model : CMisalignment();
}

template <class Instruction, class Row>
Row* InstructionRow(CHierarchicalGrid* grid, Instruction* instruction, const SVlmProjectRowContext& context)
{
    // A null instruction gives a null row, which AddStdDevSection skips, so the section may end up
    // empty.
    return instruction != nullptr ? new Row(grid, instruction, context) : nullptr;
}

} // namespace

CItmSensorGps::CItmSensorGps(CHierarchicalGrid* grid, CVlmSensorGps* sensor, const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 196), m_gps(sensor)
{
    // AddLeverArm always returns the new section, so ApplyOwnRows reads it without a null check.
    m_leverArm = AddLeverArm(202, sensor->m_leverArm.get());
    if (context.expertMode) {
        // A missing threshold adds nothing. A present one goes into the same standard-deviation
        // section as the instruction row.
        CHGItem* threshold =
            sensor->m_threshold ? new CItmGpsStdDevThreshold(sensor->m_threshold.get(), grid, context) : nullptr;
        AddStdDevSection(959, {InstructionRow<CVlmGpsStdDevInstruction, CItmGpsStdDevInstruction>(
                                   grid, sensor->m_instruction.get(), context),
                               threshold});
    }
}

void CItmSensorGps::ApplyOwnRows()
{
    // One document call takes the lever arm; all other sensor fields go through the base section.
    m_context.document->ChangeSensorGps(m_gps, m_leverArm->GetValue());
}

void CItmSensorGps::RefreshOwnRows()
{
    ShowLeverArm(m_leverArm, m_gps->m_leverArm.get());
}

CItmSensorDvl::CItmSensorDvl(CHierarchicalGrid* grid, CVlmSensorDvl* sensor, const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 197), m_dvl(sensor)
{
    CVlmAdaptorSet& adaptors = *context.adaptors;
    m_leverArm = AddLeverArm(202, sensor->m_leverArm.get());
    m_misalignment = AddMisalignment(206, sensor->m_misalignment.get());
    m_scaleFactor = AddOwnRow(new CItmNumericEdit(sensor->m_scaleFactor, 207, &adaptors.GetScaleFactorAdaptor()));
    // The current section is a plain section, not an own one. Its two rows become own rows through
    // the parent argument of AddOwnRow.
    CHGItmSection* current = AppendRow(this, new CHGItmSection(208));
    // A sensor without a current model shows 0.0 for amplitude and time.
    const CVlmCurrentModeling* model = sensor->m_currentModel.get();
    m_amplitude = AddOwnRow(
        new CItmNumericEdit(model ? model->m_amplitude : 0.0, 209, &adaptors.GetCurrentSpeedAdaptor()), current);
    m_time = AddOwnRow(new CItmNumericEdit(model ? model->m_time : 0.0, 210, &adaptors.GetCurrentTimeAdaptor()), current);
    if (context.expertMode) {
        // Speed bias exists only in expert mode. As an own section, edits to its child rows
        // trigger ApplyOwnRows.
        m_speedBias = new CItmSpeedBias(sensor->m_speedBias.get(), adaptors.GetLinearSpeedAdaptor());
        AddOwnSection(m_speedBias);
        // Bottom-track and water-track instructions get separate sections, each empty when its
        // instruction is null.
        AddStdDevSection(950, {InstructionRow<CVlmDvlStdDevInstruction, CItmDvlStdDevInstruction>(
                                  grid, sensor->m_bottomTrackInstruction.get(), context)});
        AddStdDevSection(951, {InstructionRow<CVlmDvlStdDevInstruction, CItmDvlStdDevInstruction>(
                                  grid, sensor->m_waterTrackInstruction.get(), context)});
    }
}

void CItmSensorDvl::ApplyOwnRows()
{
    // The speed bias comes from the section, else from the model, else is default-constructed, so
    // an edit outside expert mode keeps the stored bias.
    CVlmSpeedBias speedBias;
    if (m_speedBias != nullptr)
        speedBias = m_speedBias->GetValue();
    else if (m_dvl->m_speedBias)
        speedBias = *m_dvl->m_speedBias;
    // All DVL values go into one action run by the document rather than a direct change call.
    m_context.document->ExecuteAction(std::make_unique<CVlmActChangeSensorDvl>(
        m_context.document, m_dvl, m_leverArm->GetValue(), m_misalignment->GetValue(), m_scaleFactor->m_value,
        m_amplitude->m_value, m_time->m_value, speedBias));
}

void CItmSensorDvl::RefreshOwnRows()
{
    ShowLeverArm(m_leverArm, m_dvl->m_leverArm.get());
    ShowMisalignment(m_misalignment, m_dvl->m_misalignment.get());
    m_scaleFactor->SetValue(m_dvl->m_scaleFactor);
    // Without a current model, the amplitude and time rows keep what they show.
    if (const CVlmCurrentModeling* model = m_dvl->m_currentModel.get()) {
        m_amplitude->SetValue(model->m_amplitude);
        m_time->SetValue(model->m_time);
    }
    // The speed bias is shown only when both the section and the stored bias exist.
    if (m_speedBias != nullptr && m_dvl->m_speedBias)
        m_speedBias->SetValues(m_dvl->m_speedBias->m_x, m_dvl->m_speedBias->m_y, m_dvl->m_speedBias->m_z);
}

CItmSensorEMLog::CItmSensorEMLog(CHierarchicalGrid* grid, CVlmSensorEMLog* sensor, const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 198), m_emLog(sensor)
{
    // EM log, depth, LBL and USBL follow the GPS pattern: one lever arm and, in expert mode, one
    // standard-deviation section.
    m_leverArm = AddLeverArm(202, sensor->m_leverArm.get());
    if (context.expertMode)
        AddStdDevSection(981, {InstructionRow<CVlmEMLogStdDevInstruction, CItmEMLogStdDevInstruction>(
                                  grid, sensor->m_instruction.get(), context)});
}

void CItmSensorEMLog::ApplyOwnRows()
{
    m_context.document->ChangeSensorEMLog(m_emLog, m_leverArm->GetValue());
}

void CItmSensorEMLog::RefreshOwnRows()
{
    ShowLeverArm(m_leverArm, m_emLog->m_leverArm.get());
}

CItmSensorDepth::CItmSensorDepth(CHierarchicalGrid* grid, CVlmSensorDepth* sensor, const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 199), m_depth(sensor)
{
    m_leverArm = AddLeverArm(202, sensor->m_leverArm.get());
    if (context.expertMode)
        AddStdDevSection(973, {InstructionRow<CVlmDepthStdDevInstruction, CItmDepthStdDevInstruction>(
                                  grid, sensor->m_instruction.get(), context)});
}

void CItmSensorDepth::ApplyOwnRows()
{
    m_context.document->ChangeSensorDepth(m_depth, m_leverArm->GetValue());
}

void CItmSensorDepth::RefreshOwnRows()
{
    ShowLeverArm(m_leverArm, m_depth->m_leverArm.get());
}

CItmSensorLbl::CItmSensorLbl(CHierarchicalGrid* grid, CVlmSensorLbl* sensor, const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 201), m_lbl(sensor)
{
    m_leverArm = AddLeverArm(202, sensor->m_leverArm.get());
    if (context.expertMode)
        AddStdDevSection(977, {InstructionRow<CVlmLblStdDevInstruction, CItmLblStdDevInstruction>(
                                  grid, sensor->m_instruction.get(), context)});
}

void CItmSensorLbl::ApplyOwnRows()
{
    m_context.document->ChangeSensorLbl(m_lbl, m_leverArm->GetValue());
}

void CItmSensorLbl::RefreshOwnRows()
{
    ShowLeverArm(m_leverArm, m_lbl->m_leverArm.get());
}

CItmSensorUsbl::CItmSensorUsbl(CHierarchicalGrid* grid, CVlmSensorUsbl* sensor, const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 200), m_usbl(sensor)
{
    // The transponder code is a static row appended directly, not as an own row, so it never
    // triggers ApplyOwnRows. RefreshOwnRows still updates its text.
    m_transponderCode = AppendRow(this, new CHGItmStatic(217, sensor->m_transponderCode));
    m_leverArm = AddLeverArm(202, sensor->m_leverArm.get());
    if (context.expertMode)
        AddStdDevSection(966, {InstructionRow<CVlmUsblStdDevInstruction, CItmUsblStdDevInstruction>(
                                  grid, sensor->m_instruction.get(), context)});
}

void CItmSensorUsbl::ApplyOwnRows()
{
    m_context.document->ChangeSensorUsbl(m_usbl, m_leverArm->GetValue());
}

void CItmSensorUsbl::RefreshOwnRows()
{
    m_transponderCode->SetValueText(m_usbl->m_transponderCode);
    ShowLeverArm(m_leverArm, m_usbl->m_leverArm.get());
}

CItmSensorOdometer::CItmSensorOdometer(CHierarchicalGrid* grid, CVlmSensorOdometer* sensor,
                                       const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 989), m_odometer(sensor)
{
    m_leverArm = AddLeverArm(202, sensor->m_leverArm.get());
    m_misalignment = AddMisalignment(206, sensor->m_misalignment.get());
    // The odometer has the DVL's lever arm, misalignment and scale factor rows, without a current
    // model or speed bias.
    m_scaleFactor =
        AddOwnRow(new CItmNumericEdit(sensor->m_scaleFactor, 996, &context.adaptors->GetScaleFactorAdaptor()));
    if (context.expertMode)
        AddStdDevSection(990, {InstructionRow<CVlmOdometerStdDevInstruction, CItmOdometerStdDevInstruction>(
                                  grid, sensor->m_instruction.get(), context)});
}

void CItmSensorOdometer::ApplyOwnRows()
{
    // Like the DVL, the odometer sends one action holding all its own values.
    m_context.document->ExecuteAction(std::make_unique<CVlmActChangeSensorOdometer>(
        m_context.document, m_odometer, m_leverArm->GetValue(), m_misalignment->GetValue(), m_scaleFactor->m_value));
}

void CItmSensorOdometer::RefreshOwnRows()
{
    ShowLeverArm(m_leverArm, m_odometer->m_leverArm.get());
    ShowMisalignment(m_misalignment, m_odometer->m_misalignment.get());
    m_scaleFactor->SetValue(m_odometer->m_scaleFactor);
}

CItmSensorEventMarker::CItmSensorEventMarker(CHierarchicalGrid* grid, CVlmSensorEventMarker* sensor,
                                             const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 997), m_eventMarker(sensor)
{
    // The event identifier is an own editable text row; ApplyOwnRows sends its text as it stands.
    m_eventId = AddOwnRow(new CHGItmEdit(998, sensor->m_eventId));
}

void CItmSensorEventMarker::ApplyOwnRows()
{
    m_context.document->ExecuteAction(std::make_unique<CVlmActChangeSensorEventMarker>(
        m_context.document, m_eventMarker, m_eventId->GetValueText()));
}

void CItmSensorEventMarker::RefreshOwnRows()
{
    m_eventId->SetValueText(m_eventMarker->m_eventId);
}

CItmSensorPlatformOrientation::CItmSensorPlatformOrientation(CHierarchicalGrid* grid,
                                                             CVlmSensorPlatformOrientation* sensor,
                                                             const SVlmProjectRowContext& context)
    : CItmSensor(grid, sensor, context, 940), m_platform(sensor)
{
    // Rows appear as INS lever arm, INS misalignment, platform lever arm, platform misalignment.
    // The misalignments exist only in expert mode, so their pointers may stay null.
    m_insLeverArm = AddLeverArm(227, sensor->m_insLeverArm.get());
    if (context.expertMode)
        m_insMisalignment = AddMisalignment(229, sensor->m_insMisalignment.get());
    m_platformLeverArm = AddLeverArm(226, sensor->m_platformLeverArm.get());
    if (context.expertMode)
        m_platformMisalignment = AddMisalignment(228, sensor->m_platformMisalignment.get());
}

void CItmSensorPlatformOrientation::ApplyOwnRows()
{
    // ValueOf fills a missing misalignment section with the stored value, so editing a lever arm
    // outside expert mode keeps both stored misalignments.
    m_context.document->ChangeSensorPlatformOrientation(
        m_platform, m_insLeverArm->GetValue(), ValueOf(m_insMisalignment, m_platform->m_insMisalignment.get()),
        m_platformLeverArm->GetValue(), ValueOf(m_platformMisalignment, m_platform->m_platformMisalignment.get()));
}

void CItmSensorPlatformOrientation::RefreshOwnRows()
{
    ShowLeverArm(m_insLeverArm, m_platform->m_insLeverArm.get());
    // These calls accept a null misalignment section, leaving nothing to show outside expert mode.
    ShowMisalignment(m_insMisalignment, m_platform->m_insMisalignment.get());
    ShowLeverArm(m_platformLeverArm, m_platform->m_platformLeverArm.get());
    ShowMisalignment(m_platformMisalignment, m_platform->m_platformMisalignment.get());
}

CItmSensor* CreateSensorRow(CHierarchicalGrid* grid, CVlmSensor* sensor, const SVlmProjectRowContext& context)
{
    // The first cast that succeeds decides, so a type derived from an earlier-tested one gets that
    // earlier row. A null sensor, or one of another type, gives null.
    if (auto* gps = dynamic_cast<CVlmSensorGps*>(sensor))
        return new CItmSensorGps(grid, gps, context);
    if (auto* dvl = dynamic_cast<CVlmSensorDvl*>(sensor))
        return new CItmSensorDvl(grid, dvl, context);
    if (auto* emLog = dynamic_cast<CVlmSensorEMLog*>(sensor))
        return new CItmSensorEMLog(grid, emLog, context);
    if (auto* depth = dynamic_cast<CVlmSensorDepth*>(sensor))
        return new CItmSensorDepth(grid, depth, context);
    if (auto* usbl = dynamic_cast<CVlmSensorUsbl*>(sensor))
        return new CItmSensorUsbl(grid, usbl, context);
    if (auto* lbl = dynamic_cast<CVlmSensorLbl*>(sensor))
        return new CItmSensorLbl(grid, lbl, context);
    if (auto* odometer = dynamic_cast<CVlmSensorOdometer*>(sensor))
        return new CItmSensorOdometer(grid, odometer, context);
    if (auto* eventMarker = dynamic_cast<CVlmSensorEventMarker*>(sensor))
        return new CItmSensorEventMarker(grid, eventMarker, context);
    if (auto* platform = dynamic_cast<CVlmSensorPlatformOrientation*>(sensor))
        return new CItmSensorPlatformOrientation(grid, platform, context);
    return nullptr;
}

} // namespace Application_Velmar
