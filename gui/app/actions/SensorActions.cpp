/*
 * Actions that add, edit and remove the sensors in the project's simulation parameters. One add
 * action serves the per-kind add subclasses: it checks the device limit with CanAdd, creates the
 * sensor with Add, and gives a new GPS the lever arm of an existing one. Change actions write
 * through Assign, send a hint only when a value differed, and return true in both cases. Changing
 * a data-file channel may offer to drop the old file. Removal hands the sensor to a local owner,
 * so the views are told before it is destroyed.
 */
#include "gui/app/actions/SensorActions.h"

#include "gui/app/actions/ActionMessages.h"
#include "gui/app/actions/DataFileActions.h"
#include "gui/app/actions/SameValues.h"


namespace Application_Velmar_Action {

using namespace Application_Velmar;
using Metier_Velmar::CVlmSensorGps;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;

IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensor, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorGps, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorDvl, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorEMLog, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorDepth, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorUsbl, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorLbl, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorOdometer, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorEventMarker, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActAddSensorPlatformOrientation, CVlmActAddSensor)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorGps, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorEMLog, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorDepth, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorLbl, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorUsbl, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorDvl, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorOdometer, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorPlatformOrientation, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorEventMarker, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeGpsStdDevThreshold, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorTimeOffset, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorSynchronizedOutput, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeSensorDataFileChannel, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveSensor, Application_Velmar::CVlmUserAction)

bool CVlmActAddSensor::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    Metier_Velmar::CVlmSimulationParameters& parameters = *project->GetParameters();
    // CanAdd and Add are members that the kind-specific subclasses registered above build on.
    // Reaching the device limit and a failed creation each report their own message.
    if (!CanAdd(parameters))
        return Fail(kIdsMaxDeviceReached);
    CVlmSensor* sensor = Add(parameters);
    if (sensor == nullptr)
        return Fail(kIdsSensorCreationFailed);
    // A new GPS copies the lever arm of the first other GPS in the list; comparing pointers makes
    // it skip itself. The values are copied into its own lever-arm object, and with no other GPS
    // it keeps the one it has.
    if (auto* gps = dynamic_cast<CVlmSensorGps*>(sensor)) {
        for (const auto& other : parameters.m_sensors) {
            auto* first = dynamic_cast<const CVlmSensorGps*>(other.get());
            if (first != nullptr && first != gps) {
                *gps->m_leverArm = *first->m_leverArm;
                break;
            }
        }
    }
    Changed(kHintSensorAdded, sensor);
    return true;
}

// Builds one Execute for each kind whose only editable value is the lever arm; each such class
// must have m_sensor and m_leverArm members.
#define VLM_CHANGE_LEVER_ARM_EXECUTE(Kind)                                                         \
    bool CVlmActChangeSensor##Kind::Execute() {                                                    \
        if (GetProject() == nullptr || m_sensor == nullptr)                                        \
            return false;                                                                          \
        if (Assign(*m_sensor->m_leverArm, m_leverArm))                                             \
            Changed(kHintSensorChanged, m_sensor);                                                 \
        return true;                                                                               \
    }

VLM_CHANGE_LEVER_ARM_EXECUTE(Gps)
VLM_CHANGE_LEVER_ARM_EXECUTE(EMLog)
VLM_CHANGE_LEVER_ARM_EXECUTE(Depth)
VLM_CHANGE_LEVER_ARM_EXECUTE(Lbl)
VLM_CHANGE_LEVER_ARM_EXECUTE(Usbl)
#undef VLM_CHANGE_LEVER_ARM_EXECUTE

bool CVlmActChangeSensorDvl::Execute() {
    if (GetProject() == nullptr || m_sensor == nullptr)
        return false;
    // Using |= keeps all six writes running even after one value differs. Lever arm, misalignment
    // and speed bias are compared member by member through the Same overloads.
    bool changed = Assign(*m_sensor->m_leverArm, m_leverArm);
    changed |= Assign(*m_sensor->m_misalignment, m_misalignment);
    changed |= Assign(m_sensor->m_scaleFactor, m_scaleFactor);
    changed |= Assign(m_sensor->m_currentModel->m_amplitude, m_currentAmplitude);
    changed |= Assign(m_sensor->m_currentModel->m_time, m_currentTime);
    changed |= Assign(*m_sensor->m_speedBias, m_speedBias);
    if (changed)
        Changed(kHintSensorChanged, m_sensor);
    return true;
}

bool CVlmActChangeSensorOdometer::Execute() {
    if (GetProject() == nullptr || m_sensor == nullptr)
        return false;
    bool changed = Assign(*m_sensor->m_leverArm, m_leverArm);
    changed |= Assign(*m_sensor->m_misalignment, m_misalignment);
    changed |= Assign(m_sensor->m_scaleFactor, m_scaleFactor);
    if (changed)
        Changed(kHintSensorChanged, m_sensor);
    return true;
}

bool CVlmActChangeSensorPlatformOrientation::Execute() {
    if (GetProject() == nullptr || m_sensor == nullptr)
        return false;
    // The INS and platform lever arms and misalignments are written separately, and any difference
    // among the four sends one hint.
    bool changed = Assign(*m_sensor->m_insLeverArm, m_insLeverArm);
    changed |= Assign(*m_sensor->m_insMisalignment, m_insMisalignment);
    changed |= Assign(*m_sensor->m_platformLeverArm, m_platformLeverArm);
    changed |= Assign(*m_sensor->m_platformMisalignment, m_platformMisalignment);
    if (changed)
        Changed(kHintSensorChanged, m_sensor);
    return true;
}

bool CVlmActChangeSensorEventMarker::Execute() {
    if (GetProject() == nullptr || m_sensor == nullptr)
        return false;
    if (Assign(m_sensor->m_eventId, m_eventId))
        Changed(kHintSensorChanged, m_sensor);
    return true;
}

bool CVlmActChangeGpsStdDevThreshold::Execute() {
    if (GetProject() == nullptr || m_threshold == nullptr)
        return false;
    bool changed = Assign(m_threshold->m_latitude, m_latitude);
    changed |= Assign(m_threshold->m_longitude, m_longitude);
    changed |= Assign(m_threshold->m_altitude, m_altitude);
    // This hint carries the threshold object rather than a sensor.
    if (changed)
        Changed(kHintSensorChanged, m_threshold);
    return true;
}

bool CVlmActChangeSensorTimeOffset::Execute() {
    if (GetProject() == nullptr || m_sensor == nullptr)
        return false;
    // Time offset and synchronized output each send their own hint rather than the general
    // sensor-changed one.
    if (Assign(m_sensor->m_timeOffset, m_timeOffset))
        Changed(kHintSensorTimeOffsetChanged, m_sensor);
    return true;
}

bool CVlmActChangeSensorSynchronizedOutput::Execute() {
    if (GetProject() == nullptr || m_sensor == nullptr)
        return false;
    if (Assign(m_sensor->m_synchronizedOutput, m_synchronizedOutput))
        Changed(kHintSensorSynchronizedOutputChanged, m_sensor);
    return true;
}

bool CVlmActChangeSensorDataFileChannel::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr || m_sensor == nullptr)
        return false;
    Metier_Velmar::CVlmDataFileChannel* old = m_sensor->m_channel;
    // Choosing the current channel again succeeds with no hint and no question.
    if (old == m_channel)
        return true;
    m_sensor->m_channel = m_channel;
    // A sensor loaded without a channel has no old file to offer for removal.
    CVlmDataFile* oldFile = old != nullptr ? old->m_owner : nullptr;
    bool remove = false;
    // The question is asked only for a file the project still holds. The check runs after the
    // switch above, so it sees this sensor already on its new channel.
    if (project->HoldsDataFile(oldFile) && !oldFile->IsReferenced())
        remove = m_document->GetUiServices().ShowMessage(kIdsRemoveUnreferencedDataFile, MessageIcon::Question,
                                                         MessageButtons::YesNo, {oldFile->m_path}) == MessageAnswer::Yes;
    // The channel hint comes before any file removal, so its receivers still find the old file in
    // the project.
    Changed(kHintSensorDataFileChannelChanged, m_sensor);
    if (remove) {
        // As CVlmActRemoveDataFile: the cache forgets the file too, so that a file added again
        // under this path is read afresh.
        ForgetDataFile(*m_document, oldFile);
        // The order here is: the cache forgets the file, the removing hint goes out while the file
        // still exists, then the project drops it.
        Hint(kHintDataFileRemoving, oldFile);
        project->RemoveDataFile(oldFile);
    }
    return true;
}

bool CVlmActRemoveSensor::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    // Out of the project first, deleted once the views have dropped it.
    const std::unique_ptr<CVlmSensor> removed = project->GetParameters()->RemoveSensor(m_sensor);
    // When no owner is handed back, the sensor was not removed, and the action is refused without
    // a hint.
    if (removed == nullptr)
        return false;
    // `removed` still owns the sensor, so the hint carries a live pointer; the sensor is destroyed
    // at return.
    Changed(kHintSensorRemoved, removed.get());
    return true;
}

} // namespace Application_Velmar_Action
