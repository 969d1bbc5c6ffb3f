/*
 * Turns the processing parameters and the engine configuration into a job's working state.
 * CheckParameters refuses unusable parameters up front, CreateSensors builds processors from the
 * sensor descriptions (two per DVL), and the Load methods fill the period managers. InitForward or
 * InitBackward then configure the estimation core for a pass. Both share SetInsType, which creates
 * the core's INS, and ConfigureChannels, which zeroes every channel before the processors
 * configure their own. InitBackward seeds the core from the end state that GetEndState returns,
 * and refusals by the core leave their reason in m_error.
 */
#include "engine/setup/KlfJobSetup.h"

#include "engine/sensors/KlfOtherSensors.h"
#include "engine/sensors/KlfPositionSensors.h"
#include "engine/sensors/KlfVelocitySensors.h"
#include "engine/setup/KlfParameterChecks.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <cmath>

namespace Application_Kalfus {

using namespace Metier_Kalfus;
using namespace Metier_Velmar;

namespace {

// Degree-to-radian factor, applied to misalignments, the reference position and two of the gyro
// noises.
constexpr double kRadians = 0.0174532925199433;
// Channel counts of the core per sensor kind: ConfigureChannels resets every index up to these,
// and CheckParameters caps GPS, USBL and EM-log sensors at the first three.
constexpr int kGpsChannels = 3;
constexpr int kUsblChannels = 3;
constexpr int kEMLogChannels = 2;
constexpr int kLblBeacons = 4;
constexpr int kAuxVelocityChannels = 2;

// Gives zeros for all three components when the lever arm is absent, so the core receives a zero
// offset.
void LeverArmOf(const Metier_Positioning::CLeverArm* arm, double& x, double& y, double& z)
{
    x = arm != nullptr ? arm->m_x : 0.0;
    y = arm != nullptr ? arm->m_y : 0.0;
    z = arm != nullptr ? arm->m_z : 0.0;
}

// Rejection group a sensor's processors consult: -1 for none.
int ConsultedGroup(const CVlmSensor& sensor)
{
    if (dynamic_cast<const CVlmSensorDvl*>(&sensor) != nullptr)
        return 1; // bottom track group 0, water track group 1
    // Event markers and platform orientation consult no group, so they need none.
    if (dynamic_cast<const CVlmSensorEventMarker*>(&sensor) != nullptr ||
        dynamic_cast<const CVlmSensorPlatformOrientation*>(&sensor) != nullptr)
        return -1;
    // Every other kind consults group 0 and therefore needs at least one group.
    return 0;
}

} // namespace

CKlfJobSetup::CKlfJobSetup(const CVlmSimulationParameters& parameters,
                           Application_Kalfus_Configuration::CKlfCnfConfigFile& configuration, IKlfCore& core)
    : m_parameters(parameters), m_configuration(configuration), m_core(core)
{
}

// Any processing mode other than 1 runs a single pass.
bool CKlfJobSetup::IsTwoPass() const { return m_parameters.m_processingMode == 1; }

bool CKlfJobSetup::HasHeaveOutput() const { return m_parameters.m_heaveAlgorithm == 1; }

// Checks run in order and stop at the first failure, whose text goes to message; the sensor, rate
// and date checks come before the INS codes and the rules of CheckPeriodsAndRates.
bool CKlfJobSetup::CheckParameters(const CVlmSimulationParameters& parameters, std::string& message)
{
    int gps = 0, usbl = 0, emlog = 0;
    for (std::size_t i = 0; i < parameters.m_sensors.size(); ++i) {
        const CVlmSensor* sensor = parameters.m_sensors[i].get();
        if (sensor == nullptr)
            continue;
        // Numbered by position from 1, null entries included: the third entry is Sensor 3 even
        // when the first is null.
        const std::string which = "Sensor " + std::to_string(i + 1);
        if (sensor->m_channel == nullptr || sensor->m_channel->m_owner == nullptr) {
            message = which + " has no data channel";
            return false;
        }
        const int group = ConsultedGroup(*sensor);
        // Example: a DVL with one group compares group 1 against size 1 and fails with "has no
        // rejection group 2"; with two groups it passes.
        if (group >= 0 && static_cast<std::size_t>(group) >= sensor->m_rejectionGroups.size()) {
            message = which + " has no rejection group " + std::to_string(group + 1);
            return false;
        }
        // Each cast adds 1 when it matches, so the counts match the per-kind indices CreateSensors
        // hands out.
        gps += dynamic_cast<const CVlmSensorGps*>(sensor) != nullptr;
        usbl += dynamic_cast<const CVlmSensorUsbl*>(sensor) != nullptr;
        emlog += dynamic_cast<const CVlmSensorEMLog*>(sensor) != nullptr;
    }
    if (gps > kGpsChannels || usbl > kUsblChannels || emlog > kEMLogChannels) {
        message = "Too many sensors of one kind: at most 3 GPS, 3 USBL and 2 EM logs";
        return false;
    }
    // Zero, NaN and infinite rates are refused here; a negative rate passes on to
    // CheckPeriodsAndRates.
    if (AnyOutputRate(parameters, [](double rate) { return rate == 0.0 || !std::isfinite(rate); })) {
        message = "Output rate must be a finite number other than zero";
        return false;
    }
    // Equal begin and end dates are accepted.
    if (parameters.m_simulationEnd < parameters.m_simulationBegin) {
        message = "Simulation end date is before its beginning date";
        return false;
    }
    return CheckInsTypeCodes(parameters, message) && CheckPeriodsAndRates(parameters, message);
}

// Builds processors in parameter order; a null entry or a kind that no branch matches yields no
// processor, since every dynamic_cast of it fails.
void CKlfJobSetup::CreateSensors()
{
    int gps = 0, usbl = 0, emlog = 0;
    CKlfSensorPlatformOrientation* platform = nullptr;
    for (const auto& owned : m_parameters.m_sensors) {
        const CVlmSensor* sensor = owned.get();
        if (const auto* s = dynamic_cast<const CVlmSensorDepth*>(sensor)) {
            m_sensors.push_back(std::make_unique<CKlfSensorDepth>(s, &m_core));
        } else if (const auto* s = dynamic_cast<const CVlmSensorDvl*>(sensor)) {
            // One DVL description gives two processors, bottom track then water track, which read
            // different rejection groups.
            m_sensors.push_back(std::make_unique<CKlfSensorDvlBottomTrack>(s, &m_core));
            m_sensors.push_back(std::make_unique<CKlfSensorDvlWaterTrack>(s, &m_core));
        } else if (const auto* s = dynamic_cast<const CVlmSensorGps*>(sensor)) {
            // GPS, EM-log and USBL processors take a running index from 0 per kind; for example,
            // the second GPS in the list gets index 1.
            m_sensors.push_back(std::make_unique<CKlfSensorGps>(s, &m_core, gps++));
        } else if (const auto* s = dynamic_cast<const CVlmSensorLbl*>(sensor)) {
            m_sensors.push_back(std::make_unique<CKlfSensorLbl>(s, &m_core));
        } else if (const auto* s = dynamic_cast<const CVlmSensorEMLog*>(sensor)) {
            m_sensors.push_back(std::make_unique<CKlfSensorEMLog>(s, &m_core, emlog++));
        } else if (const auto* s = dynamic_cast<const CVlmSensorUsbl*>(sensor)) {
            m_sensors.push_back(std::make_unique<CKlfSensorUsbl>(s, &m_core, usbl++));
        } else if (const auto* s = dynamic_cast<const CVlmSensorOdometer*>(sensor)) {
            auto odometer = std::make_unique<CKlfSensorOdometer>(s, &m_core);
            // Odometer deviations come from the engine configuration and replace the class's
            // built-in ones.
            const auto* defaults = m_configuration.m_insDefaultValues->m_odometer;
            odometer->SetDefaultStandardDeviations(defaults->m_defaultStandardDeviationX->GetDouble(),
                                                   defaults->m_defaultStandardDeviationY->GetDouble(),
                                                   defaults->m_defaultStandardDeviationZ->GetDouble());
            m_sensors.push_back(std::move(odometer));
        } else if (const auto* s = dynamic_cast<const CVlmSensorEventMarker*>(sensor)) {
            m_sensors.push_back(std::make_unique<CKlfSensorEventMarker>(s, &m_core));
        } else if (const auto* s = dynamic_cast<const CVlmSensorPlatformOrientation*>(sensor)) {
            auto processor = std::make_unique<CKlfSensorPlatformOrientation>(s, &m_core);
            platform = processor.get();
            m_sensors.push_back(std::move(processor));
        }
    }
    // Attached after the loop because GPS entries may come before the platform-orientation entry;
    // with several platform-orientation sensors, the last one is given to every GPS processor.
    if (platform != nullptr)
        for (auto& sensor : m_sensors)
            if (auto* g = dynamic_cast<CKlfSensorGps*>(sensor.get()))
                g->SetPlatformOrientation(platform);
}

// Null period entries are skipped.
void CKlfJobSetup::LoadZuptPeriods()
{
    for (const auto& p : m_parameters.m_zupts)
        if (p)
            m_zupts.Add(*p);
}

// Same pattern as the ZUPT periods: null entries are skipped.
void CKlfJobSetup::LoadOutputRatePeriods()
{
    for (const auto& p : m_parameters.m_outputRates)
        if (p)
            m_outputRates.Add(*p);
}

// Resets the warning and reads the GPS forcing flag before the equipment test, so both are set
// even when no periods load.
void CKlfJobSetup::LoadAltitudeModePeriods()
{
    m_altitudeWarning = false;
    m_forceAltitudeModeGps = m_configuration.m_general->m_forceAltitudeModeGps->GetBool();
    const auto* ins = m_parameters.m_insConfiguration.get();
    // Land and airborne equipment (codes 13 to 15) loads no altitude-mode periods at all.
    if (ins != nullptr && ins->m_insType && IsLandOrAirborne(ins->m_insType->m_equipment))
        return;
    for (const auto& p : m_parameters.m_altitudeModes)
        if (p)
            m_altitudeModes.Add(*p);
}

// Sends the INS type codes to the core, then creates its INS with m_imuRate, which the caller must
// already have set; on a refusal, m_error names the codes and false is returned.
bool CKlfJobSetup::SetInsType()
{
    const CVlmTavixType defaults;
    const auto* ins = m_parameters.m_insConfiguration.get();
    // A missing INS configuration or type falls back to a default-constructed type.
    const CVlmTavixType& type = ins != nullptr && ins->m_insType ? *ins->m_insType : defaults;
    m_core.ins_set_type_centrale(type.m_equipment);
    m_core.ins_set_type_gyro(type.m_gyroClass);
    int accelerometer = type.m_accelerometerClass;
    // Accelerometer class 1 becomes 2 on equipment 13 or 15 unless the configuration disables it;
    // class 1 on equipment 14 stays 1.
    if (accelerometer == 1 && (type.m_equipment == 13 || type.m_equipment == 15) &&
        !m_configuration.m_general->m_disableGalvernAccelerometerTrusting->GetBool())
        accelerometer = 2;
    m_core.ins_set_type_accelero(accelerometer);
    m_core.ins_set_saturation(type.m_saturation);
    m_core.ins_set_algorithme(type.m_algorithm);
    m_core.ins_set_type_boitier(type.m_housing);
    // A mask configured for the equipment replaces the core's state groups; a value of -1, or no
    // mask at all, leaves them as they are.
    if (const auto* mask = m_configuration.m_kalmanState->GetMask(type.m_equipment)) {
        const std::int32_t value = mask->GetLong();
        if (value != -1)
            m_core.ins_set_masque_groupes_etat(static_cast<unsigned>(value));
    }
    // The error text reports the accelerometer class after the promotion above.
    if (!m_core.ins_create(m_imuRate, m_configuration.m_insDefaultValues->m_dtResiduMiseAJourRapide->GetDouble())) {
        m_error = "Estimation core can't be created for this INS type (equipment " + std::to_string(type.m_equipment) +
                  ", gyro class " + std::to_string(type.m_gyroClass) + ", accelerometer class " +
                  std::to_string(accelerometer) + ", saturation " + std::to_string(type.m_saturation) +
                  ", algorithm " + std::to_string(type.m_algorithm) + ")";
        return false;
    }
    return true;
}

// The order matters: global INS settings come first, then every channel's deviations and geometry
// are zeroed over the full channel counts, then each processor's Configure runs, then convergence
// and alignment duration are set.
void CKlfJobSetup::ConfigureChannels()
{
    const auto& defaults = *m_configuration.m_insDefaultValues;
    const auto* ins = m_parameters.m_insConfiguration.get();
    // Converts a misalignment from degrees to radians, giving zeros when it is absent.
    auto angles = [](const Metier_Positioning::CMisalignment* m, double& h, double& r, double& p) {
        h = m != nullptr ? m->m_heading * kRadians : 0.0;
        r = m != nullptr ? m->m_roll * kRadians : 0.0;
        p = m != nullptr ? m->m_pitch * kRadians : 0.0;
    };
    double h, r, p;
    m_core.ins_set_orientation_montage(ins != nullptr ? ins->m_roughMisalignment : 0);
    angles(ins != nullptr ? ins->m_factoryMisalignment.get() : nullptr, h, r, p);
    m_core.ins_set_desalignement_usine(h, r, p);
    angles(ins != nullptr ? ins->m_fineMisalignment.get() : nullptr, h, r, p);
    m_core.ins_set_desalignement_fin(h, r, p);

    const auto& noise = *defaults.m_propagationNoise;
    // The propagation noises change only when the configuration asks to overwrite the defaults;
    // otherwise the core keeps its own.
    if (noise.m_overwriteDefaultValues->GetBool()) {
        const auto& g = *noise.m_gyros;
        m_core.ins_set_inv_tau_gyro(g.m_invTau->GetDouble());
        m_core.ins_set_attenuation_biais_gyro(g.m_invTauAttenuationBias->GetDouble());
        // Gyro white and quantification noises get the degree-to-radian factor divided by 60 and
        // by 3600; colored noise and all accelerometer noises pass unscaled.
        m_core.filtre_set_bruits_gyro(g.m_whiteNoise->GetDouble() * kRadians / 60,
                                      g.m_quantificationNoise->GetDouble() * kRadians / 3600,
                                      g.m_coloredNoise->GetDouble());
        const auto& a = *noise.m_accelerometers;
        m_core.ins_set_inv_tau_accelero(a.m_invTau->GetDouble());
        m_core.ins_set_attenuation_biais_accelero(a.m_invTauAttenuationBias->GetDouble());
        m_core.filtre_set_bruits_accelero(a.m_whiteNoise->GetDouble(), a.m_quantificationNoise->GetDouble(),
                                          a.m_coloredNoise->GetDouble());
        // Resets the filter after the new noises, and only in this branch.
        m_core.filtre_reset();
    }

    // Zeroes the deviations on every channel index, whether a sensor is present or not, so
    // channels without a processor stay at zero.
    m_core.dvl_fond_set_ecart_type(0, 0, 0);
    for (int i = 0; i < kGpsChannels; ++i)
        m_core.gps_set_ecart_type(i, 0, 0, 0, 0);
    m_core.dvl_eau_set_ecart_type(0, 0, 0);
    for (int i = 0; i < kUsblChannels; ++i)
        m_core.usbl_set_ecart_type_position(i, 0, 0, 0);
    m_core.profondeur_set_ecart_type(0);
    for (int b = 0; b < kLblBeacons; ++b)
        m_core.lbl_set_ecart_type(b, 0);
    m_core.ins_set_temps_correlation_courant(0);
    m_core.ins_set_amplitude_courant(0);
    for (int i = 0; i < kEMLogChannels; ++i)
        m_core.loch_em_set_ecart_type(i, 0);
    for (int i = 0; i < kAuxVelocityChannels; ++i)
        m_core.vitesse_aux_set_ecart_type(i, 0, 0, 0);

    // System biases from the configuration; InitBackward later replaces them with the forward
    // pass's biases.
    m_core.ins_set_biais_systeme_accelero(defaults.m_accSystemBiasX->GetDouble(), defaults.m_accSystemBiasY->GetDouble(),
                                          defaults.m_accSystemBiasZ->GetDouble());
    m_core.ins_set_biais_systeme_gyro(defaults.m_gyroSystemBiasX->GetDouble(), defaults.m_gyroSystemBiasY->GetDouble(),
                                      defaults.m_gyroSystemBiasZ->GetDouble());

    double x, y, z;
    LeverArmOf(ins != nullptr ? ins->m_gravityCentreLeverArm.get() : nullptr, x, y, z);
    m_core.ins_set_bdl_centre_gravite(x, y, z);
    m_core.ins_set_etat_mer(m_parameters.m_seaState);
    // Points 0 to 3 are the primary and the three secondary lever arms; InitForward passes the
    // same four to the fusion in two-pass mode.
    const Metier_Positioning::CLeverArm* points[4] = {
        ins != nullptr ? ins->m_primaryLeverArm.get() : nullptr,
        ins != nullptr ? ins->m_secondaryLeverArmA.get() : nullptr,
        ins != nullptr ? ins->m_secondaryLeverArmB.get() : nullptr,
        ins != nullptr ? ins->m_secondaryLeverArmC.get() : nullptr};
    for (int i = 0; i < 4; ++i) {
        LeverArmOf(points[i], x, y, z);
        m_core.ins_set_bdl_point(i, x, y, z);
    }

    // Geometry reset with the same coverage as the deviations: the misalignment, lever arm and
    // scale factor of each channel index.
    m_core.dvl_set_modele_cap_seul(0);
    m_core.dvl_set_desalignement(0, 0, 0);
    m_core.dvl_set_bdl(0, 0, 0);
    m_core.dvl_set_facteur_echelle(0);
    m_core.dvl_eau_set_desalignement(0, 0, 0);
    m_core.dvl_eau_set_bdl(0, 0, 0);
    m_core.dvl_eau_set_facteur_echelle(0);
    for (int i = 0; i < kEMLogChannels; ++i)
        m_core.loch_em_set_desalignement(i, 0, 0, 0);
    for (int i = 0; i < kEMLogChannels; ++i)
        m_core.loch_em_set_bdl(i, 0, 0, 0);
    for (int i = 0; i < kEMLogChannels; ++i)
        m_core.loch_em_set_facteur_echelle(i, 0);
    for (int i = 0; i < kGpsChannels; ++i)
        m_core.gps_set_bdl(i, 0, 0, 0);
    m_core.profondeur_set_bdl(0, 0, 0);
    for (int b = 0; b < kLblBeacons; ++b)
        m_core.lbl_set_bdl(b, 0, 0, 0);
    for (int i = 0; i < kUsblChannels; ++i)
        m_core.usbl_set_bdl(i, 0, 0, 0);
    for (int i = 0; i < kAuxVelocityChannels; ++i) {
        m_core.vitesse_aux_set_desalignement(i, 0, 0, 0);
        m_core.vitesse_aux_set_bdl(i, 0, 0, 0);
        m_core.vitesse_aux_set_facteur_echelle(i, 0);
    }

    // Comes after the zeroing above, so any channel setting made in a processor's Configure is
    // kept rather than reset.
    for (auto& sensor : m_sensors)
        sensor->Configure();

    // Convergence and alignment duration come last; InitBackward sets the duration to 0
    // afterwards.
    const auto& convergence = *defaults.m_staticConvergence;
    m_core.ins_init_convergence_statique(convergence.m_cadencePropagation->GetLong(),
                                         convergence.m_cadenceObservation->GetLong(),
                                         convergence.m_cadenceLinearisation->GetLong(),
                                         convergence.m_bruitPosition->GetDouble());
    m_core.ins_set_duree_alignement(defaults.m_alignmentDuration->GetDouble());
}

// Order: INS creation, reference position, IMU pre-processing, channels, the fusion in two-pass
// mode, then the writers, then the recomposition period and USBL smoothing.
bool CKlfJobSetup::InitForward(int imuRate, const std::function<bool()>& openWriters)
{
    m_error.clear();
    // A non-positive rate fails with m_error empty, since it was just cleared; the test also
    // guards the division below.
    if (imuRate <= 0)
        return false;
    m_imuRate = imuRate;
    if (!SetInsType())
        return false;
    const auto& reference = m_parameters.m_referencePosition;
    // The reference latitude and longitude become radians; the altitude passes unchanged to both
    // the initial and the current position.
    const double latitude = reference.m_latitude * kRadians;
    const double longitude = reference.m_longitude * kRadians;
    m_core.ins_init_position(latitude, longitude, reference.m_altitude);
    m_core.ins_set_position(latitude, longitude, reference.m_altitude);
    m_core.ins_init_vide();
    // The IMU period is 1/imuRate, for example 0.01 at a rate of 100. When no INS type is
    // configured, the housing code in the message comes from the default type.
    if (!m_core.ins_init_pretraitement_imu(1.0 / imuRate)) {
        const auto* ins = m_parameters.m_insConfiguration.get();
        const int housing = ins != nullptr && ins->m_insType ? ins->m_insType->m_housing : CVlmTavixType().m_housing;
        m_error = "Estimation core can't pre-process the IMU data of housing " + std::to_string(housing);
        return false;
    }
    ConfigureChannels();

    // The fusion gets the same four lever arms that ConfigureChannels gave the core's points.
    if (IsTwoPass()) {
        m_core.fusion_create();
        const auto* ins = m_parameters.m_insConfiguration.get();
        const Metier_Positioning::CLeverArm* points[4] = {
            ins != nullptr ? ins->m_primaryLeverArm.get() : nullptr,
            ins != nullptr ? ins->m_secondaryLeverArmA.get() : nullptr,
            ins != nullptr ? ins->m_secondaryLeverArmB.get() : nullptr,
            ins != nullptr ? ins->m_secondaryLeverArmC.get() : nullptr};
        double x[4], y[4], z[4];
        for (int i = 0; i < 4; ++i)
            LeverArmOf(points[i], x[i], y[i], z[i]);
        m_core.fusion_init_points(23, x, y, z);
    }

    // An empty openWriters counts as success; its answer becomes the method's result, while the
    // settings below are applied either way.
    const bool opened = openWriters ? openWriters() : true;

    const auto& recomposition = *m_configuration.m_covarianceMatrixRecomposition;
    // Two-pass runs already use the backward recomposition period in the forward pass.
    m_core.ins_set_periode_recomposition(IsTwoPass() ? recomposition.m_backward->GetLong()
                                                     : recomposition.m_standard->GetLong());
    const auto& smoothing = *m_configuration.m_usblSmoothing;
    // USBL smoothing applies only to single-pass runs with smoothing enabled; otherwise lambda is
    // 1.0, the value InitBackward always passes.
    const bool smooth = !IsTwoPass() && smoothing.m_enableSmoothing->GetBool();
    m_core.ins_set_lissage_usbl(smoothing.m_threshold->GetDouble(), smooth ? smoothing.m_lambda->GetDouble() : 1.0);
    m_altitudeWarning = false;
    return opened;
}

// Unlike InitForward, it opens no writers and skips IMU pre-processing and the fusion, and it
// overwrites part of what ConfigureChannels set with the end state.
bool CKlfJobSetup::InitBackward(int imuRate)
{
    m_error.clear();
    if (imuRate <= 0)
        return false;
    m_imuRate = imuRate;
    // Read before SetInsType calls ins_create, then used below for position, velocity, attitude,
    // biases and deviations.
    const S_klfEndState end = m_core.GetEndState();
    if (!SetInsType())
        return false;
    m_core.ins_init_position(end.latitude, end.longitude, end.altitude);
    m_core.ins_set_position(end.latitude, end.longitude, end.altitude);
    m_core.ins_init_vide();
    ConfigureChannels();

    m_core.ins_set_vitesse(end.velocityNorth, -end.velocityEast, end.velocityUp);
    m_core.ins_set_attitude(end.heading, end.roll, end.pitch);
    // The quaternion is applied only when its first component is nonzero; otherwise the heading,
    // roll and pitch just set stand.
    if (end.quaternion[0] != 0.0)
        m_core.ins_set_quaternion(end.quaternion[0], end.quaternion[1], end.quaternion[2], end.quaternion[3]);
    // Set after ConfigureChannels, so these biases replace the configured system biases.
    m_core.ins_set_biais_systeme_gyro(end.gyroBias[0] * 4.84813681109536e-06, end.gyroBias[1] * 4.84813681109536e-06,
                                      end.gyroBias[2] * 4.84813681109536e-06);
    m_core.ins_set_biais_systeme_accelero(end.accBias[0] * 9.8e-06, end.accBias[1] * 9.8e-06, end.accBias[2] * 9.8e-06);
    // Each clamp receives 10.0 together with the forward pass's end deviations for that state
    // group.
    m_core.ins_clamp_ecart_type_position(10.0, end.sdPositionNorth, end.sdPositionEast, end.sdAltitude);
    m_core.ins_clamp_ecart_type_vitesse(10.0, end.sdVelocityNorth, end.sdVelocityEast, end.sdVelocityUp);
    m_core.ins_clamp_ecart_type_attitude(10.0, end.sdHeading, end.sdRoll, end.sdPitch);
    m_core.ins_clamp_ecart_type_biais_gyro(10.0, end.sdGyroBias[0], end.sdGyroBias[1], end.sdGyroBias[2]);
    m_core.ins_clamp_ecart_type_biais_accelero(10.0, end.sdAccBias[0], end.sdAccBias[1], end.sdAccBias[2]);
    // The filter is reset after the state and its deviations have been seeded.
    m_core.filtre_reset();
    // Comes after ConfigureChannels, so the configured alignment duration is overridden with 0.
    m_core.ins_set_duree_alignement(0);

    m_core.ins_set_periode_recomposition(m_configuration.m_covarianceMatrixRecomposition->m_backward->GetLong());
    m_core.ins_set_lissage_usbl(m_configuration.m_usblSmoothing->m_threshold->GetDouble(), 1.0);
    m_altitudeWarning = false;
    return true;
}

} // namespace Application_Kalfus
