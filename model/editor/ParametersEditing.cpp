/*
 * Editing operations of the simulation parameters: the constructor builds the INS configuration
 * and both data files, reads the main input's channel table and creates the rules. Data files,
 * sensors and periods live in vectors of unique_ptr; additions return a borrowed pointer, and
 * removals go through TakeOwned, which hands ownership back to the caller. A sensor is added only
 * below its kind's limit and when the main input holds a channel of its class.
 */
#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rules.h"
#include "model/sensors/Sensors.h"

#include <algorithm>

namespace Metier_Velmar {

namespace {

template <class Kind>
bool IsKind(const CVlmSensor& sensor)
{
    // IsDerivedFrom also accepts subclasses, so a derived sensor counts under its base kind.
    return sensor.GetRuntimeClass()->IsDerivedFrom(&Kind::classInfo);
}

template <class Kind>
std::size_t CountKind(const std::vector<std::unique_ptr<CVlmSensor>>& sensors)
{
    return static_cast<std::size_t>(
        std::count_if(sensors.begin(), sensors.end(), [](const auto& sensor) { return IsKind<Kind>(*sensor); }));
}

template <class T, class U>
std::unique_ptr<T> TakeOwned(std::vector<std::unique_ptr<T>>& list, const U* object)
{
    // A pointer that is null or not in the list gives nullptr and leaves the list unchanged;
    // otherwise the entry is moved out and erased.
    const auto it = std::find_if(list.begin(), list.end(), [object](const auto& owned) { return owned.get() == object; });
    if (object == nullptr || it == list.end())
        return nullptr;
    std::unique_ptr<T> taken = std::move(*it);
    list.erase(it);
    return taken;
}

// Sensors per project in the editor.
constexpr std::size_t kMaxGps = 3;
constexpr std::size_t kMaxUsbl = 3;
constexpr std::size_t kMaxEventMarkers = 4;
// Each of the other kinds, such as the DVL or the odometer, gets its own limit of one.
constexpr std::size_t kMaxOthers = 1;

} // namespace

CVlmSimulationParameters::CVlmSimulationParameters(const std::string& mainInputPath, const std::string& outputPath)
    : m_insConfiguration(std::make_unique<CVlmTavixConfiguration>()),
      m_inputDataFile(std::make_unique<CVlmDataFile>(mainInputPath, this)),
      m_outputDataFile(std::make_unique<CVlmDataFile>(outputPath, this))
{
    // The body sets defaults after the initialisers have built the INS configuration and both data
    // files with this as owner.
    m_processingMode = 0;
    m_heaveAlgorithm = 2;
    m_seaState = 0;
    m_gpsAltitudeReference = 0;
    m_referencePosition = Metier_Positioning::CPosition(0.0, 0.0, 0.0, 0);
    m_defaultOutputRate = 1.0;
    m_simulationBegin = CDateTimeSpan(0);
    m_simulationEnd = CDateTimeSpan(0);
    m_timeOriginKnown = false;
    m_timeOrigin = Outils_Temps::CDateTime();
    // A file that cannot be read leaves the project without channels, hence without sensors.
    ReadChannelTable(mainInputPath, *m_inputDataFile);
    CreateRules();
}

bool CVlmSimulationParameters::Validate(std::vector<Metier_Velmar_Regles::CVlmRuleViolation>& violations) const
{
    bool valid = true;
    // Check comes first so every rule runs and adds its violations even after one fails; with
    // valid first, the && would skip the rest.
    for (const auto& rule : m_rules)
        valid = rule->Check(violations) && valid;
    // The value rule is optional and checked only when set.
    if (m_valueRule)
        valid = m_valueRule->Check(violations) && valid;
    return valid;
}

CVlmDataFile* CVlmSimulationParameters::AddDataFile(const std::string& path)
{
    // Paths name files exactly: "Run.velin" and "run.velin" are two files here.
    if (path == m_inputDataFile->m_path || path == m_outputDataFile->m_path)
        return nullptr;
    // A path already among the external files is refused too.
    for (const auto& file : m_externalDataFiles) {
        if (file->m_path == path)
            return nullptr;
    }
    auto file = std::make_unique<CVlmDataFile>(path, this);
    // A file whose channel table cannot be read is not added and is destroyed here with its
    // channels.
    if (!ReadChannelTable(path, *file))
        return nullptr;
    m_externalDataFiles.push_back(std::move(file));
    return m_externalDataFiles.back().get();
}

bool CVlmSimulationParameters::RemoveDataFile(CVlmDataFile* file)
{
    // A file in use is kept; the input and output files are never in m_externalDataFiles, so
    // TakeOwned refuses them anyway. A removed file is destroyed when the returned pointer is
    // dropped.
    if (file == nullptr || file->IsReferenced())
        return false;
    return TakeOwned(m_externalDataFiles, file) != nullptr;
}

// For each kind, CanAddSensor<Kind> compares its count with the limit, and AddSensor<Kind> also
// needs a main-input channel whose description is the sensor's class name; when none exists the
// new sensor is destroyed and nullptr returned. With three GPS sensors, AddSensorGps returns
// nullptr.
#define VLM_SENSOR_KIND_MEMBERS(Kind, limit)                                                       \
    bool CVlmSimulationParameters::CanAddSensor##Kind() const                                      \
    {                                                                                              \
        return CountKind<CVlmSensor##Kind>(m_sensors) < (limit);                                   \
    }                                                                                              \
    CVlmSensor##Kind* CVlmSimulationParameters::AddSensor##Kind()                                  \
    {                                                                                              \
        if (!CanAddSensor##Kind())                                                                 \
            return nullptr;                                                                        \
        auto sensor = std::make_unique<CVlmSensor##Kind>(this);                                    \
        sensor->m_channel = m_inputDataFile->FindChannelForSensor(*sensor);                        \
        if (sensor->m_channel == nullptr)                                                          \
            return nullptr;                                                                        \
        CVlmSensor##Kind* added = sensor.get();                                                    \
        m_sensors.push_back(std::move(sensor));                                                    \
        return added;                                                                              \
    }

VLM_SENSOR_KIND_MEMBERS(Gps, kMaxGps)
VLM_SENSOR_KIND_MEMBERS(Dvl, kMaxOthers)
VLM_SENSOR_KIND_MEMBERS(EMLog, kMaxOthers)
VLM_SENSOR_KIND_MEMBERS(Depth, kMaxOthers)
VLM_SENSOR_KIND_MEMBERS(Usbl, kMaxUsbl)
VLM_SENSOR_KIND_MEMBERS(Lbl, kMaxOthers)
VLM_SENSOR_KIND_MEMBERS(Odometer, kMaxOthers)
VLM_SENSOR_KIND_MEMBERS(EventMarker, kMaxEventMarkers)
VLM_SENSOR_KIND_MEMBERS(PlatformOrientation, kMaxOthers)

#undef VLM_SENSOR_KIND_MEMBERS

std::unique_ptr<CVlmSensor> CVlmSimulationParameters::RemoveSensor(CVlmSensor* sensor)
{
    // Ownership passes to the caller; a sensor not in the list gives nullptr.
    return TakeOwned(m_sensors, sensor);
}

CVlmZupt* CVlmSimulationParameters::AddZupt()
{
    auto period = std::make_unique<CVlmZupt>();
    period->m_mode = 0;
    m_zupts.push_back(std::move(period));
    return m_zupts.back().get();
}

CVlmOutputRate* CVlmSimulationParameters::AddOutputRate()
{
    auto period = std::make_unique<CVlmOutputRate>();
    // A new output-rate period starts at 10.0, apart from the default rate of 1.0.
    period->m_rate = 10.0;
    m_outputRates.push_back(std::move(period));
    return m_outputRates.back().get();
}

CVlmAltitudeMode* CVlmSimulationParameters::AddAltitudeMode()
{
    // Altitude-mode periods are refused for a land or airborne INS.
    if (IsLandOrAirborneIns())
        return nullptr;
    auto period = std::make_unique<CVlmAltitudeMode>();
    period->m_mode = 0;
    m_altitudeModes.push_back(std::move(period));
    return m_altitudeModes.back().get();
}

std::unique_ptr<CVlmZupt> CVlmSimulationParameters::RemoveZupt(CVlmZupt* period) { return TakeOwned(m_zupts, period); }

std::unique_ptr<CVlmOutputRate> CVlmSimulationParameters::RemoveOutputRate(CVlmOutputRate* period)
{
    return TakeOwned(m_outputRates, period);
}

std::unique_ptr<CVlmAltitudeMode> CVlmSimulationParameters::RemoveAltitudeMode(CVlmAltitudeMode* period)
{
    return TakeOwned(m_altitudeModes, period);
}

CVlmSensor* CVlmSimulationParameters::FindSensorByChannel(const CVlmDataFile* file, std::uint16_t channelId) const
{
    for (const auto& sensor : m_sensors) {
        // Matches both the owning file and the channel id; the first such sensor is returned.
        if (sensor->m_channel != nullptr && sensor->m_channel->m_owner == file
            && sensor->m_channel->m_channelId == channelId)
            return sensor.get();
    }
    return nullptr;
}

} // namespace Metier_Velmar

namespace Metier_Velmar_Regles {

const CVlmRuleViolation* FindRuleViolation(const std::vector<CVlmRuleViolation>& violations,
                                           const Persistance::CRuntimeClass* ruleClass,
                                           const Metier_Velmar::CVlmObject* object)
{
    for (const CVlmRuleViolation& violation : violations) {
        // The rule's class must equal ruleClass exactly, not derive from it; violations without a
        // rule are skipped, and the pointer returned points into violations.
        if (violation.m_rule != nullptr && violation.m_rule->GetRuntimeClass() == ruleClass
            && violation.m_object == object)
            return &violation;
    }
    return nullptr;
}

} // namespace Metier_Velmar_Regles
