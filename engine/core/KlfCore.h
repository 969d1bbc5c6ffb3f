#pragma once

namespace Application_Kalfus {

// Final state of a pass as the backward set-up reads it, in the units it uses.
struct S_klfEndState {
    double latitude = 0.0, longitude = 0.0, altitude = 0.0; // rad, rad, m
    double velocityEast = 0.0, velocityNorth = 0.0, velocityUp = 0.0;
    double quaternion[4] = {0.0, 0.0, 0.0, 0.0}; // stored order
    double heading = 0.0, roll = 0.0, pitch = 0.0; // degrees, from the quaternion
    double gyroBias[3] = {0.0, 0.0, 0.0};          // deg/h
    double accBias[3] = {0.0, 0.0, 0.0};           // micro-g
    double sdPositionNorth = 0.0, sdPositionEast = 0.0, sdAltitude = 0.0;
    double sdVelocityEast = 0.0, sdVelocityNorth = 0.0, sdVelocityUp = 0.0;
    double sdRoll = 0.0, sdPitch = 0.0, sdHeading = 0.0; // degrees
    double sdGyroBias[3] = {0.0, 0.0, 0.0};              // deg/h
    double sdAccBias[3] = {0.0, 0.0, 0.0};               // micro-g
};

// The estimation core as the engine's set-up and sensor processors use it. CKlfFacadeCore
// forwards to the process-wide core; tests substitute a recorder.
class IKlfCore {
public:
    virtual ~IKlfCore() = default;

#define KLF_CORE_CALL(name, params, args) virtual void name params = 0;
#include "engine/core/KlfCoreCalls.h"
#undef KLF_CORE_CALL

    // False when the core refuses: a type code it needs is 0 (unknown), or no housing is set.
    virtual bool ins_create(int frequence, double dt) = 0;
    virtual bool ins_init_pretraitement_imu(double periode) = 0;

    virtual int dvl_fond_get_mode_rejet() = 0;
    virtual int dvl_eau_get_mode_rejet() = 0;
    virtual int loch_em_get_mode_rejet(int i) = 0;
    virtual int gps_get_mode_rejet(int i) = 0;
    virtual int usbl_get_mode_rejet(int i) = 0;
    virtual int profondeur_get_mode_rejet() = 0;
    virtual int lbl_get_mode_rejet(int b) = 0;

    // Reads the current pass's final state (integrator, biases, standard deviations).
    virtual S_klfEndState GetEndState() = 0;
};

class CKlfFacadeCore : public IKlfCore {
public:
#define KLF_CORE_CALL(name, params, args) void name params override;
#include "engine/core/KlfCoreCalls.h"
#undef KLF_CORE_CALL

    bool ins_create(int frequence, double dt) override;
    bool ins_init_pretraitement_imu(double periode) override;

    int dvl_fond_get_mode_rejet() override;
    int dvl_eau_get_mode_rejet() override;
    int loch_em_get_mode_rejet(int i) override;
    int gps_get_mode_rejet(int i) override;
    int usbl_get_mode_rejet(int i) override;
    int profondeur_get_mode_rejet() override;
    int lbl_get_mode_rejet(int b) override;
    S_klfEndState GetEndState() override;
};

} // namespace Application_Kalfus
