/*
 * Declares the user actions that add, edit and remove sensors of a project. Adding goes through
 * one abstract class with two hooks, CanAdd and Add. A macro implements those hooks for nine kinds
 * by forwarding to the simulation parameters' per-kind methods of the same names. Edits come in
 * two families. Per-kind classes hold a concrete sensor pointer plus copies of that kind's
 * settings. Kind-neutral classes take any CVlmSensor and handle time offset, synchronized output,
 * data file channel and removal. Each class keeps what it was given at construction and touches
 * the project only when Execute runs.
 */
#pragma once

#include "gui/app/actions/VlmUserAction.h"
#include "model/sensors/Sensors.h"

#include <string>

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;
using Metier_Velmar::CVlmSensor;
using Outils_Temps::CDateTimeSpan;

// Adding a sensor: message 300 when the project has its kind's maximum, 301 when the main
// input file has no channel for it. Hint 3 with the new sensor.
class CVlmActAddSensor : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddSensor)
public:
    using CVlmUserAction::CVlmUserAction;
    // Execute is the only public entry point, and the class cannot be instantiated, so the sensor
    // kind is fixed by which derived class was built.
    bool Execute() override;

protected:
    // Only tests the parameters; it receives them const, so the check itself cannot add anything.
    virtual bool CanAdd(const Metier_Velmar::CVlmSimulationParameters& parameters) const = 0;
    // Returns the sensor the parameters created; each generated class hands back AddSensor<Kind>'s
    // pointer unchanged.
    virtual CVlmSensor* Add(Metier_Velmar::CVlmSimulationParameters& parameters) const = 0;
};

// Each expansion defines CVlmActAddSensor<Kind>, whose hooks call CanAddSensor<Kind> and
// AddSensor<Kind> on the parameters by token pasting. Supporting a new kind needs one more line
// below and both methods on CVlmSimulationParameters, or the expansion fails to compile.
#define VLM_ADD_SENSOR_ACTION(Kind)                                                                \
    class CVlmActAddSensor##Kind : public CVlmActAddSensor {                                       \
        DECLARE_DYNAMIC_CLASS(CVlmActAddSensor##Kind)                                              \
    public:                                                                                        \
        explicit CVlmActAddSensor##Kind(CVlmDocument* document) : CVlmActAddSensor(document) {}    \
                                                                                                   \
    protected:                                                                                     \
        bool CanAdd(const Metier_Velmar::CVlmSimulationParameters& parameters) const override {   \
            return parameters.CanAddSensor##Kind();                                                \
        }                                                                                          \
        CVlmSensor* Add(Metier_Velmar::CVlmSimulationParameters& parameters) const override {     \
            return parameters.AddSensor##Kind();                                                   \
        }                                                                                          \
    };

// A new GPS sensor also takes the lever arm of the project's first other GPS sensor.
VLM_ADD_SENSOR_ACTION(Gps)
VLM_ADD_SENSOR_ACTION(Dvl)
VLM_ADD_SENSOR_ACTION(EMLog)
VLM_ADD_SENSOR_ACTION(Depth)
VLM_ADD_SENSOR_ACTION(Usbl)
VLM_ADD_SENSOR_ACTION(Lbl)
VLM_ADD_SENSOR_ACTION(Odometer)
VLM_ADD_SENSOR_ACTION(EventMarker)
VLM_ADD_SENSOR_ACTION(PlatformOrientation)
#undef VLM_ADD_SENSOR_ACTION

// The lever arm of a GPS, EM log, depth, LBL or USBL sensor. Hint 12.
#define VLM_CHANGE_LEVER_ARM_ACTION(Kind)                                                          \
    class CVlmActChangeSensor##Kind : public CVlmUserAction {                                      \
        DECLARE_DYNAMIC_CLASS(CVlmActChangeSensor##Kind)                                           \
    public:                                                                                        \
        CVlmActChangeSensor##Kind(CVlmDocument* document, Metier_Velmar::CVlmSensor##Kind* sensor, \
                                  const CLeverArm& leverArm)                                       \
            : CVlmUserAction(document), m_sensor(sensor), m_leverArm(leverArm) {}                  \
        bool Execute() override;                                                                   \
                                                                                                   \
    private:                                                                                       \
        Metier_Velmar::CVlmSensor##Kind* m_sensor;                                                 \
        CLeverArm m_leverArm;                                                                      \
    };

VLM_CHANGE_LEVER_ARM_ACTION(Gps)
VLM_CHANGE_LEVER_ARM_ACTION(EMLog)
VLM_CHANGE_LEVER_ARM_ACTION(Depth)
VLM_CHANGE_LEVER_ARM_ACTION(Lbl)
VLM_CHANGE_LEVER_ARM_ACTION(Usbl)
#undef VLM_CHANGE_LEVER_ARM_ACTION

// Lever arm, misalignment, scale factor, current model and speed bias of a DVL. Hint 12.
class CVlmActChangeSensorDvl : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSensorDvl)
public:
    // Every setting is copied into a member here, so later edits to the caller's objects do not
    // reach the action.
    CVlmActChangeSensorDvl(CVlmDocument* document, Metier_Velmar::CVlmSensorDvl* sensor, const CLeverArm& leverArm,
                           const CMisalignment& misalignment, double scaleFactor, double currentAmplitude,
                           double currentTime, const Metier_Velmar::CVlmSpeedBias& speedBias)
        : CVlmUserAction(document), m_sensor(sensor), m_leverArm(leverArm), m_misalignment(misalignment),
          m_scaleFactor(scaleFactor), m_currentAmplitude(currentAmplitude), m_currentTime(currentTime),
          m_speedBias(speedBias) {}
    bool Execute() override;

private:
    // The action has no destructor that frees this pointer, and nothing in the class checks it for
    // null.
    Metier_Velmar::CVlmSensorDvl* m_sensor;
    CLeverArm m_leverArm;
    CMisalignment m_misalignment;
    double m_scaleFactor;
    // The two current-model values are stored as given; nothing here checks their range.
    double m_currentAmplitude;
    double m_currentTime;
    Metier_Velmar::CVlmSpeedBias m_speedBias;
};

// Lever arm, misalignment and scale factor of an odometer. Hint 12.
class CVlmActChangeSensorOdometer : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSensorOdometer)
public:
    // Same pattern as the DVL action without current model and speed bias: lever arm, misalignment
    // and scale factor are copied.
    CVlmActChangeSensorOdometer(CVlmDocument* document, Metier_Velmar::CVlmSensorOdometer* sensor,
                                const CLeverArm& leverArm, const CMisalignment& misalignment, double scaleFactor)
        : CVlmUserAction(document), m_sensor(sensor), m_leverArm(leverArm), m_misalignment(misalignment),
          m_scaleFactor(scaleFactor) {}
    bool Execute() override;

private:
    // Concrete odometer type, so only an odometer can be passed to this action.
    Metier_Velmar::CVlmSensorOdometer* m_sensor;
    CLeverArm m_leverArm;
    CMisalignment m_misalignment;
    double m_scaleFactor;
};

// The INS and platform lever arms and misalignments of a gyro-stabilised mount. Hint 12.
class CVlmActChangeSensorPlatformOrientation : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSensorPlatformOrientation)
public:
    // Two pairs of lever arm and misalignment, the INS pair first, then the platform pair. Because
    // both pairs have the same types, swapping them still compiles.
    CVlmActChangeSensorPlatformOrientation(CVlmDocument* document, Metier_Velmar::CVlmSensorPlatformOrientation* sensor,
                                           const CLeverArm& insLeverArm, const CMisalignment& insMisalignment,
                                           const CLeverArm& platformLeverArm,
                                           const CMisalignment& platformMisalignment)
        : CVlmUserAction(document), m_sensor(sensor), m_insLeverArm(insLeverArm), m_insMisalignment(insMisalignment),
          m_platformLeverArm(platformLeverArm), m_platformMisalignment(platformMisalignment) {}
    bool Execute() override;

private:
    Metier_Velmar::CVlmSensorPlatformOrientation* m_sensor;
    CLeverArm m_insLeverArm;
    CMisalignment m_insMisalignment;
    CLeverArm m_platformLeverArm;
    CMisalignment m_platformMisalignment;
};

// The event id text of an event marker. Hint 12.
class CVlmActChangeSensorEventMarker : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSensorEventMarker)
public:
    // The text is copied into m_eventId, so the caller's string need not outlive the action.
    CVlmActChangeSensorEventMarker(CVlmDocument* document, Metier_Velmar::CVlmSensorEventMarker* sensor,
                                   const std::string& eventId)
        : CVlmUserAction(document), m_sensor(sensor), m_eventId(eventId) {}
    bool Execute() override;

private:
    Metier_Velmar::CVlmSensorEventMarker* m_sensor;
    std::string m_eventId;
};

// The three minimum GPS standard deviations. Hint 12 with the threshold.
class CVlmActChangeGpsStdDevThreshold : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeGpsStdDevThreshold)
public:
    // The target is the GPS threshold object, not a sensor, so this action holds a
    // CVlmGpsStdDevThreshold pointer.
    CVlmActChangeGpsStdDevThreshold(CVlmDocument* document, Metier_Velmar::CVlmGpsStdDevThreshold* threshold,
                                    double latitude, double longitude, double altitude)
        : CVlmUserAction(document), m_threshold(threshold), m_latitude(latitude), m_longitude(longitude),
          m_altitude(altitude) {}
    bool Execute() override;

private:
    Metier_Velmar::CVlmGpsStdDevThreshold* m_threshold;
    // Latitude, longitude and altitude arrive as three doubles in that order, so a swapped
    // argument compiles silently.
    double m_latitude;
    double m_longitude;
    double m_altitude;
};

// A sensor's time offset. Hint 9.
class CVlmActChangeSensorTimeOffset : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSensorTimeOffset)
public:
    // Takes the base sensor type, so this one class serves every kind of sensor.
    CVlmActChangeSensorTimeOffset(CVlmDocument* document, CVlmSensor* sensor, const CDateTimeSpan& timeOffset)
        : CVlmUserAction(document), m_sensor(sensor), m_timeOffset(timeOffset) {}
    bool Execute() override;

private:
    CVlmSensor* m_sensor;
    CDateTimeSpan m_timeOffset;
};

// A sensor's synchronized-output flag. Hint 10.
class CVlmActChangeSensorSynchronizedOutput : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSensorSynchronizedOutput)
public:
    // Kind-neutral like the time offset action; only the flag is stored.
    CVlmActChangeSensorSynchronizedOutput(CVlmDocument* document, CVlmSensor* sensor, bool synchronizedOutput)
        : CVlmUserAction(document), m_sensor(sensor), m_synchronizedOutput(synchronizedOutput) {}
    bool Execute() override;

private:
    CVlmSensor* m_sensor;
    bool m_synchronizedOutput;
};

// The channel a sensor reads. When the old channel's data file is then referenced by nothing,
// the operator may remove it (message 325): hint 11, then on Yes hint 2 and the file goes as
// with CVlmActRemoveDataFile.
class CVlmActChangeSensorDataFileChannel : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeSensorDataFileChannel)
public:
    // Only the new channel is stored. No field keeps the old one, so whatever Execute needs of it
    // must come from the sensor or the document at run time.
    CVlmActChangeSensorDataFileChannel(CVlmDocument* document, CVlmSensor* sensor,
                                       Metier_Velmar::CVlmDataFileChannel* channel)
        : CVlmUserAction(document), m_sensor(sensor), m_channel(channel) {}
    bool Execute() override;

private:
    CVlmSensor* m_sensor;
    Metier_Velmar::CVlmDataFileChannel* m_channel;
};

// Takes a sensor out of the project, sends hint 13, then deletes it.
class CVlmActRemoveSensor : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveSensor)
public:
    CVlmActRemoveSensor(CVlmDocument* document, CVlmSensor* sensor) : CVlmUserAction(document), m_sensor(sensor) {}
    bool Execute() override;

private:
    // The class's steps delete this sensor during Execute, so the pointer must not be used after
    // Execute.
    CVlmSensor* m_sensor;
};

} // namespace Application_Velmar_Action
