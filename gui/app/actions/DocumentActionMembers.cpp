// The document's members that run one user action each.

#include "gui/app/actions/Actions.h"

namespace Application_Velmar {

using namespace Application_Velmar_Action;
using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;

namespace {

// Builds the action only when the document has a project, and runs it.
template <class Action, class... Arguments>
void Run(CVlmDocument& document, Arguments&&... arguments) {
    // With no project, no action object is built or executed, so there is no message and no hint.
    if (document.GetProject() == nullptr)
        return;
    // The arguments follow &document in the action constructor's order, and the document takes the
    // action through the unique_ptr. Pointers are passed on without a null check, so each action's
    // Execute is where null has to be handled.
    document.ExecuteAction(std::make_unique<Action>(&document, std::forward<Arguments>(arguments)...));
}

} // namespace

// Takes no arguments, because the action asks the operator for the file itself.
void CVlmDocument::OnAddDataFile() { Run<CVlmActAddDataFile>(*this); }
// None of the sensor additions take caller arguments; each action type decides what it creates.
void CVlmDocument::OnAddSensorGps() { Run<CVlmActAddSensorGps>(*this); }
void CVlmDocument::OnAddSensorDvl() { Run<CVlmActAddSensorDvl>(*this); }
void CVlmDocument::OnAddSensorEMLog() { Run<CVlmActAddSensorEMLog>(*this); }
void CVlmDocument::OnAddSensorDepth() { Run<CVlmActAddSensorDepth>(*this); }
void CVlmDocument::OnAddSensorUsbl() { Run<CVlmActAddSensorUsbl>(*this); }
void CVlmDocument::OnAddSensorLbl() { Run<CVlmActAddSensorLbl>(*this); }
void CVlmDocument::OnAddSensorOdometer() { Run<CVlmActAddSensorOdometer>(*this); }
void CVlmDocument::OnAddSensorEventMarker() { Run<CVlmActAddSensorEventMarker>(*this); }
void CVlmDocument::OnAddSensorPlatformOrientation() { Run<CVlmActAddSensorPlatformOrientation>(*this); }
// The zupt, output-rate and altitude-mode additions likewise build their item without caller
// arguments.
void CVlmDocument::OnAddZupt() { Run<CVlmActAddZupt>(*this); }
void CVlmDocument::OnAddOutputRate() { Run<CVlmActAddOutputRate>(*this); }
void CVlmDocument::OnAddAltitudeMode() { Run<CVlmActAddAltitudeMode>(*this); }

// The mode and the begin and end spans reach the action unchanged, and the interval is not checked
// here.
void CVlmDocument::ChangeRejectionInstruction(Metier_Velmar::CVlmRejectionInstruction* instruction, std::int32_t mode,
                                              const CDateTimeSpan& begin, const CDateTimeSpan& end) {
    Run<CVlmActChangeRejectionInstruction>(*this, instruction, mode, begin, end);
}

// Refusing the main input and output files, or a file not in the list, happens inside the action
// and not here.
void CVlmDocument::ChangeDataFileTimeOffset(CVlmDataFile* dataFile, const CDateTimeSpan& timeOffset) {
    Run<CVlmActChangeDataFileTimeOffset>(*this, dataFile, timeOffset);
}

// The sensor time offset goes through its own action type, separate from the data-file offset
// above.
void CVlmDocument::ChangeSensorTimeOffset(Metier_Velmar::CVlmSensor* sensor, const CDateTimeSpan& timeOffset) {
    Run<CVlmActChangeSensorTimeOffset>(*this, sensor, timeOffset);
}

// The flag is forwarded as is, and whether it changes anything is left to the action.
void CVlmDocument::ChangeSensorSynchronizedOutput(Metier_Velmar::CVlmSensor* sensor, bool synchronizedOutput) {
    Run<CVlmActChangeSensorSynchronizedOutput>(*this, sensor, synchronizedOutput);
}

// The channel pointer may name any channel; this member does not check that it belongs to the
// sensor's file.
void CVlmDocument::ChangeSensorDataFileChannel(Metier_Velmar::CVlmSensor* sensor,
                                               Metier_Velmar::CVlmDataFileChannel* channel) {
    Run<CVlmActChangeSensorDataFileChannel>(*this, sensor, channel);
}

// Each sensor kind has its own action type, chosen by the pointer type of this overload, even
// though the lever-arm argument is the same.
void CVlmDocument::ChangeSensorGps(Metier_Velmar::CVlmSensorGps* sensor, const CLeverArm& leverArm) {
    Run<CVlmActChangeSensorGps>(*this, sensor, leverArm);
}

void CVlmDocument::ChangeSensorEMLog(Metier_Velmar::CVlmSensorEMLog* sensor, const CLeverArm& leverArm) {
    Run<CVlmActChangeSensorEMLog>(*this, sensor, leverArm);
}

void CVlmDocument::ChangeSensorDepth(Metier_Velmar::CVlmSensorDepth* sensor, const CLeverArm& leverArm) {
    Run<CVlmActChangeSensorDepth>(*this, sensor, leverArm);
}

void CVlmDocument::ChangeSensorUsbl(Metier_Velmar::CVlmSensorUsbl* sensor, const CLeverArm& leverArm) {
    Run<CVlmActChangeSensorUsbl>(*this, sensor, leverArm);
}

void CVlmDocument::ChangeSensorLbl(Metier_Velmar::CVlmSensorLbl* sensor, const CLeverArm& leverArm) {
    Run<CVlmActChangeSensorLbl>(*this, sensor, leverArm);
}

// The two lever-arm and misalignment pairs are forwarded INS pair first, then platform pair;
// swapping them would not be caught by the types.
void CVlmDocument::ChangeSensorPlatformOrientation(Metier_Velmar::CVlmSensorPlatformOrientation* sensor,
                                                   const CLeverArm& insLeverArm, const CMisalignment& insMisalignment,
                                                   const CLeverArm& platformLeverArm,
                                                   const CMisalignment& platformMisalignment) {
    Run<CVlmActChangeSensorPlatformOrientation>(*this, sensor, insLeverArm, insMisalignment, platformLeverArm,
                                                platformMisalignment);
}

// Same shape as the rejection change: mode, begin and end, all forwarded as they are.
void CVlmDocument::ChangeZupt(Metier_Velmar::CVlmZupt* zupt, std::int32_t mode, const CDateTimeSpan& begin,
                              const CDateTimeSpan& end) {
    Run<CVlmActChangeZupt>(*this, zupt, mode, begin, end);
}

// The altitude mode takes the same mode, begin and end triple as the zupt.
void CVlmDocument::ChangeAltitudeMode(Metier_Velmar::CVlmAltitudeMode* altitudeMode, std::int32_t mode,
                                      const CDateTimeSpan& begin, const CDateTimeSpan& end) {
    Run<CVlmActChangeAltitudeMode>(*this, altitudeMode, mode, begin, end);
}

// The three thresholds keep the order latitude, longitude, altitude, which all share the type
// double.
void CVlmDocument::ChangeGpsStdDevThreshold(Metier_Velmar::CVlmGpsStdDevThreshold* threshold, double latitude,
                                            double longitude, double altitude) {
    Run<CVlmActChangeGpsStdDevThreshold>(*this, threshold, latitude, longitude, altitude);
}

// The standard-deviation instructions add a value after the mode and interval, in that order.
void CVlmDocument::ChangeDepthStdDevInstruction(Metier_Velmar::CVlmDepthStdDevInstruction* instruction,
                                                std::int32_t mode, const CDateTimeSpan& begin,
                                                const CDateTimeSpan& end, double value) {
    Run<CVlmActChangeDepthStdDevInstruction>(*this, instruction, mode, begin, end, value);
}

// Same argument order as the depth instruction; only the action type differs.
void CVlmDocument::ChangeLblStdDevInstruction(Metier_Velmar::CVlmLblStdDevInstruction* instruction, std::int32_t mode,
                                              const CDateTimeSpan& begin, const CDateTimeSpan& end, double value) {
    Run<CVlmActChangeLblStdDevInstruction>(*this, instruction, mode, begin, end, value);
}

// Same argument order again, for the EM log instruction.
void CVlmDocument::ChangeEMLogStdDevInstruction(Metier_Velmar::CVlmEMLogStdDevInstruction* instruction,
                                                std::int32_t mode, const CDateTimeSpan& begin,
                                                const CDateTimeSpan& end, double value) {
    Run<CVlmActChangeEMLogStdDevInstruction>(*this, instruction, mode, begin, end, value);
}

// The checks for a referenced file or one not held are inside the action, which answers with a
// message.
void CVlmDocument::RemoveDataFile(CVlmDataFile* dataFile) { Run<CVlmActRemoveDataFile>(*this, dataFile); }

// Forwards the sensor as given; what may be removed is decided by the action.
void CVlmDocument::RemoveSensor(Metier_Velmar::CVlmSensor* sensor) { Run<CVlmActRemoveSensor>(*this, sensor); }

void CVlmDocument::RemoveRejectionInstruction(Metier_Velmar::CVlmRejectionInstruction* instruction) {
    Run<CVlmActRemoveRejectionInstruction>(*this, instruction);
}

void CVlmDocument::RemoveZupt(Metier_Velmar::CVlmZupt* zupt) { Run<CVlmActRemoveZupt>(*this, zupt); }

void CVlmDocument::RemoveOutputRate(Metier_Velmar::CVlmOutputRate* outputRate) {
    Run<CVlmActRemoveOutputRate>(*this, outputRate);
}

void CVlmDocument::RemoveAltitudeMode(Metier_Velmar::CVlmAltitudeMode* altitudeMode) {
    Run<CVlmActRemoveAltitudeMode>(*this, altitudeMode);
}

// The graph is not checked here; CVlmActRemove1DGraph fails with a message when the settings do
// not hold it.
void CVlmDocument::Remove1DGraph(Metier_Velmar_Graphics::CVlm1DGraph* graph) {
    Run<CVlmActRemove1DGraph>(*this, graph);
}

// The definition is passed as a const pointer, and adding it is left to the action.
void CVlmDocument::AddInstantValuesMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef* definition) {
    Run<CVlmActAddInstantValuesMeasure>(*this, definition);
}

// Same as the measure entry, for an enum definition.
void CVlmDocument::AddInstantValuesEnum(const Metier_Velmar_DataModel::CVlmEnumDef* definition) {
    Run<CVlmActAddInstantValuesEnum>(*this, definition);
}

// Entries are removed through their own action types, one for measures and one for enums.
void CVlmDocument::RemoveInstantValuesMeasure(Metier_Velmar_InstantValues::CVlmInstantValuesMeasure* entry) {
    Run<CVlmActRemoveInstantValuesMeasure>(*this, entry);
}

void CVlmDocument::RemoveInstantValuesEnum(Metier_Velmar_InstantValues::CVlmInstantValuesEnum* entry) {
    Run<CVlmActRemoveInstantValuesEnum>(*this, entry);
}

} // namespace Application_Velmar
