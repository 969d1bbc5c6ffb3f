/*
 * Registers each sensor kind for serialization and gives it its default parts and its stream
 * layout. Constructors create every owned part, which the configuration imports dereference
 * without checking. Each Serialize writes its parts in a fixed order after the base sensor's part.
 * On load it reads them into locals in that same order, putting in the constructor's default for
 * any part an older stream version lacks, then moves them all into the members. Depth, EM log and
 * LBL share one template for this. Storing and loading must keep the same order for each kind.
 */
#include "model/sensors/Sensors.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmSensorDepth, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorEMLog, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorLbl, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorDvl, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorEventMarker, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorGps, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorOdometer, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorPlatformOrientation, CVlmSensor, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSensorUsbl, CVlmSensor, 1)

namespace {

// A new instruction of a sensor: its default one.
template <class T>
std::unique_ptr<T> DefaultInstruction() {
    // Marks the instruction as the sensor's default one, the form that constructors and version-1
    // loads use.
    auto instruction = std::make_unique<T>();
    instruction->m_default = true;
    return instruction;
}

// Depth, EM log and LBL share one layout: lever arm, then (from version 2) the instruction.
template <class Sensor>
void SerializeLeverArmAndInstruction(CArchive& ar, Sensor& self) {
    // A version-1 stream has no instruction, so loading makes a default one.
    const std::int32_t version = SerializeVersion<CVlmSensor>(ar, self, 2, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(self.m_leverArm.get());
        ar.WriteObject(self.m_instruction.get());
        return;
    }
    using Instruction = typename decltype(self.m_instruction)::element_type;
    auto arm = ar.ReadOwnedObject<CLeverArm>();
    auto instruction = version >= 2 ? ar.ReadOwnedObject<Instruction>() : DefaultInstruction<Instruction>();
    self.m_leverArm = std::move(arm);
    self.m_instruction = std::move(instruction);
}

} // namespace

// Every part is made here, so a sensor built without loading can be imported into at once.
CVlmSensorDepth::CVlmSensorDepth()
    : m_leverArm(std::make_unique<CLeverArm>()), m_instruction(DefaultInstruction<CVlmDepthStdDevInstruction>()) {}

void CVlmSensorDepth::Serialize(CArchive& ar) { SerializeLeverArmAndInstruction(ar, *this); }

CVlmSensorEMLog::CVlmSensorEMLog()
    : m_leverArm(std::make_unique<CLeverArm>()), m_instruction(DefaultInstruction<CVlmEMLogStdDevInstruction>()) {}

void CVlmSensorEMLog::Serialize(CArchive& ar) { SerializeLeverArmAndInstruction(ar, *this); }

CVlmSensorLbl::CVlmSensorLbl()
    : m_leverArm(std::make_unique<CLeverArm>()), m_instruction(DefaultInstruction<CVlmLblStdDevInstruction>()) {}

void CVlmSensorLbl::Serialize(CArchive& ar) { SerializeLeverArmAndInstruction(ar, *this); }

// Both track instructions take the sensor itself as argument, here and in loads of older streams
// alike.
CVlmSensorDvl::CVlmSensorDvl()
    : m_leverArm(std::make_unique<CLeverArm>()),
      m_misalignment(std::make_unique<CMisalignment>()),
      m_currentModel(std::make_unique<CVlmCurrentModeling>()),
      m_speedBias(std::make_unique<CVlmSpeedBias>()),
      m_bottomTrackInstruction(std::make_unique<CVlmDvlStdDevInstruction>(this)),
      m_waterTrackInstruction(std::make_unique<CVlmDvlStdDevInstruction>(this)) {}

void CVlmSensorDvl::Serialize(CArchive& ar) {
    // Version-1 streams lack the speed bias and both track instructions, version-2 streams only
    // the instructions; each missing part gets the constructor's default.
    const std::int32_t version = SerializeVersion<CVlmSensor>(ar, *this, 3, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_leverArm.get());
        ar.WriteObject(m_misalignment.get());
        // The scale factor is a bare double between misalignment and current model, and loading
        // reads it back at that point.
        ar.WriteDouble(m_scaleFactor);
        ar.WriteObject(m_currentModel.get());
        ar.WriteObject(m_speedBias.get());
        ar.WriteObject(m_bottomTrackInstruction.get());
        ar.WriteObject(m_waterTrackInstruction.get());
        return;
    }
    // The parts every version has come first, so they are read before any version check matters.
    auto arm = ar.ReadOwnedObject<CLeverArm>();
    auto misalignment = ar.ReadOwnedObject<CMisalignment>();
    const double scale = ar.ReadDouble();
    auto current = ar.ReadOwnedObject<CVlmCurrentModeling>();
    auto bias = version >= 2 ? ar.ReadOwnedObject<CVlmSpeedBias>() : std::make_unique<CVlmSpeedBias>();
    auto bottom = version >= 3 ? ar.ReadOwnedObject<CVlmDvlStdDevInstruction>()
                               : std::make_unique<CVlmDvlStdDevInstruction>(this);
    auto water = version >= 3 ? ar.ReadOwnedObject<CVlmDvlStdDevInstruction>()
                              : std::make_unique<CVlmDvlStdDevInstruction>(this);
    m_leverArm = std::move(arm);
    m_misalignment = std::move(misalignment);
    m_scaleFactor = scale;
    m_currentModel = std::move(current);
    m_speedBias = std::move(bias);
    m_bottomTrackInstruction = std::move(bottom);
    m_waterTrackInstruction = std::move(water);
}

void CVlmSensorEventMarker::Serialize(CArchive& ar) {
    // There is one version only: the event id is the whole layout after the base sensor.
    SerializeVersion<CVlmSensor>(ar, *this, 1, 1);
    if (ar.IsStoring())
        ar.WriteString(m_eventId);
    else
        m_eventId = ar.ReadString();
}

CVlmSensorGps::CVlmSensorGps()
    : m_leverArm(std::make_unique<CLeverArm>()),
      m_instruction(std::make_unique<CVlmGpsStdDevInstruction>(true)),
      m_threshold(std::make_unique<CVlmGpsStdDevThreshold>()) {}

void CVlmSensorGps::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmSensor>(ar, *this, 3, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_leverArm.get());
        ar.WriteObject(m_instruction.get());
        ar.WriteObject(m_threshold.get());
        return;
    }
    auto arm = ar.ReadOwnedObject<CLeverArm>();
    // Version-1 streams lack the instruction and versions below 3 lack the threshold; both then
    // take the constructor's defaults.
    auto instruction = version >= 2 ? ar.ReadOwnedObject<CVlmGpsStdDevInstruction>()
                                    : std::make_unique<CVlmGpsStdDevInstruction>(true);
    auto threshold =
        version >= 3 ? ar.ReadOwnedObject<CVlmGpsStdDevThreshold>() : std::make_unique<CVlmGpsStdDevThreshold>();
    m_leverArm = std::move(arm);
    m_instruction = std::move(instruction);
    m_threshold = std::move(threshold);
}

CVlmSensorOdometer::CVlmSensorOdometer()
    : m_leverArm(std::make_unique<CLeverArm>()),
      m_misalignment(std::make_unique<CMisalignment>()),
      m_instruction(DefaultInstruction<CVlmOdometerStdDevInstruction>()) {}

void CVlmSensorOdometer::Serialize(CArchive& ar) {
    // There is one version only, so every part is always read from the stream.
    SerializeVersion<CVlmSensor>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_leverArm.get());
        ar.WriteObject(m_misalignment.get());
        ar.WriteDouble(m_scaleFactor);
        ar.WriteObject(m_instruction.get());
        return;
    }
    auto arm = ar.ReadOwnedObject<CLeverArm>();
    auto misalignment = ar.ReadOwnedObject<CMisalignment>();
    const double scale = ar.ReadDouble();
    auto instruction = ar.ReadOwnedObject<CVlmOdometerStdDevInstruction>();
    m_leverArm = std::move(arm);
    m_misalignment = std::move(misalignment);
    m_scaleFactor = scale;
    m_instruction = std::move(instruction);
}

CVlmSensorPlatformOrientation::CVlmSensorPlatformOrientation()
    : m_insLeverArm(std::make_unique<CLeverArm>()),
      m_platformLeverArm(std::make_unique<CLeverArm>()),
      m_insMisalignment(std::make_unique<CMisalignment>()),
      m_platformMisalignment(std::make_unique<CMisalignment>()) {}

void CVlmSensorPlatformOrientation::Serialize(CArchive& ar) {
    SerializeVersion<CVlmSensor>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        // Written as INS arm, INS misalignment, platform arm, platform misalignment; this order,
        // not the constructor's, is the one loading must follow.
        ar.WriteObject(m_insLeverArm.get());
        ar.WriteObject(m_insMisalignment.get());
        ar.WriteObject(m_platformLeverArm.get());
        ar.WriteObject(m_platformMisalignment.get());
        return;
    }
    auto insArm = ar.ReadOwnedObject<CLeverArm>();
    auto insMisalignment = ar.ReadOwnedObject<CMisalignment>();
    auto platformArm = ar.ReadOwnedObject<CLeverArm>();
    auto platformMisalignment = ar.ReadOwnedObject<CMisalignment>();
    m_insLeverArm = std::move(insArm);
    m_insMisalignment = std::move(insMisalignment);
    m_platformLeverArm = std::move(platformArm);
    m_platformMisalignment = std::move(platformMisalignment);
}

CVlmSensorUsbl::CVlmSensorUsbl()
    : m_leverArm(std::make_unique<CLeverArm>()), m_instruction(std::make_unique<CVlmUsblStdDevInstruction>(true)) {}

void CVlmSensorUsbl::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmSensor>(ar, *this, 2, 1);
    if (ar.IsStoring()) {
        // The number is written ahead of the lever arm and is in every version, so loading has no
        // default for it.
        ar.WriteInt(m_number);
        ar.WriteObject(m_leverArm.get());
        ar.WriteString(m_transponderCode);
        ar.WriteObject(m_instruction.get());
        return;
    }
    const std::int32_t number = ar.ReadInt();
    auto arm = ar.ReadOwnedObject<CLeverArm>();
    std::string code = ar.ReadString();
    // A version-1 stream has no instruction; loading makes the same one the constructor does.
    auto instruction = version >= 2 ? ar.ReadOwnedObject<CVlmUsblStdDevInstruction>()
                                    : std::make_unique<CVlmUsblStdDevInstruction>(true);
    m_number = number;
    m_leverArm = std::move(arm);
    m_transponderCode = std::move(code);
    m_instruction = std::move(instruction);
}

} // namespace Metier_Velmar
