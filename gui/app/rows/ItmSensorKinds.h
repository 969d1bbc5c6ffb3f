#pragma once

#include "gui/app/rows/ItmSensor.h"

namespace Metier_Velmar {
class CVlmSensorDepth;
class CVlmSensorDvl;
class CVlmSensorEMLog;
class CVlmSensorEventMarker;
class CVlmSensorGps;
class CVlmSensorLbl;
class CVlmSensorOdometer;
class CVlmSensorPlatformOrientation;
class CVlmSensorUsbl;
} // namespace Metier_Velmar

namespace Application_Velmar {

class CItmNumericEdit;
class CItmSpeedBias;
using Outils_Controles_HierarchicalGrid::CHGItmStatic;

// The nine kinds of sensor rows. Standard-deviation sections (and the DVL speed bias and the
// mount's misalignments) exist only in expert mode; every section a kind adds starts
// collapsed, but the DVL's "Current modeling".

// "Gps": lever arm; expert: the standard-deviation instruction and its minimum values.
class CItmSensorGps : public CItmSensor {
public:
    CItmSensorGps(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorGps* sensor, const SVlmProjectRowContext& context);
    CItmLeverArm* GetLeverArmRow() const { return m_leverArm; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorGps* m_gps;
    CItmLeverArm* m_leverArm;
};

// "Dvl": lever arm, misalignment, scale factor, current model; expert: speed bias and the
// bottom- and water-track instructions. Any change sends all six values.
class CItmSensorDvl : public CItmSensor {
public:
    CItmSensorDvl(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorDvl* sensor, const SVlmProjectRowContext& context);
    CItmLeverArm* GetLeverArmRow() const { return m_leverArm; }
    CItmMisalignment* GetMisalignmentRow() const { return m_misalignment; }
    CItmNumericEdit* GetScaleFactorRow() const { return m_scaleFactor; }
    CItmNumericEdit* GetAmplitudeRow() const { return m_amplitude; }
    CItmNumericEdit* GetTimeRow() const { return m_time; }
    CItmSpeedBias* GetSpeedBiasRow() const { return m_speedBias; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorDvl* m_dvl;
    CItmLeverArm* m_leverArm;
    CItmMisalignment* m_misalignment;
    CItmNumericEdit* m_scaleFactor;
    CItmNumericEdit* m_amplitude;
    CItmNumericEdit* m_time;
    CItmSpeedBias* m_speedBias = nullptr;
};

// "EM Log", "Depth", "Lbl": a lever arm; expert: the instruction.
class CItmSensorEMLog : public CItmSensor {
public:
    CItmSensorEMLog(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorEMLog* sensor,
                    const SVlmProjectRowContext& context);
    CItmLeverArm* GetLeverArmRow() const { return m_leverArm; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorEMLog* m_emLog;
    CItmLeverArm* m_leverArm;
};

class CItmSensorDepth : public CItmSensor {
public:
    CItmSensorDepth(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorDepth* sensor,
                    const SVlmProjectRowContext& context);
    CItmLeverArm* GetLeverArmRow() const { return m_leverArm; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorDepth* m_depth;
    CItmLeverArm* m_leverArm;
};

class CItmSensorLbl : public CItmSensor {
public:
    CItmSensorLbl(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorLbl* sensor, const SVlmProjectRowContext& context);
    CItmLeverArm* GetLeverArmRow() const { return m_leverArm; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorLbl* m_lbl;
    CItmLeverArm* m_leverArm;
};

// "Usbl": the transponder code (read only), a lever arm; expert: the instruction.
class CItmSensorUsbl : public CItmSensor {
public:
    CItmSensorUsbl(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorUsbl* sensor,
                   const SVlmProjectRowContext& context);
    CItmLeverArm* GetLeverArmRow() const { return m_leverArm; }
    CHGItmStatic* GetTransponderCodeRow() const { return m_transponderCode; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorUsbl* m_usbl;
    CHGItmStatic* m_transponderCode;
    CItmLeverArm* m_leverArm;
};

// "Odometer": lever arm, misalignment, scale factor; expert: the instruction.
class CItmSensorOdometer : public CItmSensor {
public:
    CItmSensorOdometer(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorOdometer* sensor,
                       const SVlmProjectRowContext& context);
    CItmLeverArm* GetLeverArmRow() const { return m_leverArm; }
    CItmMisalignment* GetMisalignmentRow() const { return m_misalignment; }
    CItmNumericEdit* GetScaleFactorRow() const { return m_scaleFactor; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorOdometer* m_odometer;
    CItmLeverArm* m_leverArm;
    CItmMisalignment* m_misalignment;
    CItmNumericEdit* m_scaleFactor;
};

// "Event marker": its event id, a plain text.
class CItmSensorEventMarker : public CItmSensor {
public:
    CItmSensorEventMarker(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorEventMarker* sensor,
                          const SVlmProjectRowContext& context);
    CHGItmEdit* GetEventIdRow() const { return m_eventId; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorEventMarker* m_eventMarker;
    CHGItmEdit* m_eventId;
};

// "Gyro stabilized mount": the INS and vehicle lever arms to the mount's centre; expert:
// the misalignments to the platform and to the vehicle. A misalignment not shown is sent
// as the sensor holds it.
class CItmSensorPlatformOrientation : public CItmSensor {
public:
    CItmSensorPlatformOrientation(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensorPlatformOrientation* sensor,
                                  const SVlmProjectRowContext& context);
    CItmLeverArm* GetInsLeverArmRow() const { return m_insLeverArm; }
    CItmLeverArm* GetPlatformLeverArmRow() const { return m_platformLeverArm; }
    CItmMisalignment* GetInsMisalignmentRow() const { return m_insMisalignment; }
    CItmMisalignment* GetPlatformMisalignmentRow() const { return m_platformMisalignment; }

protected:
    void ApplyOwnRows() override;
    void RefreshOwnRows() override;

private:
    Metier_Velmar::CVlmSensorPlatformOrientation* m_platform;
    CItmLeverArm* m_insLeverArm;
    CItmMisalignment* m_insMisalignment = nullptr;
    CItmLeverArm* m_platformLeverArm;
    CItmMisalignment* m_platformMisalignment = nullptr;
};

} // namespace Application_Velmar
