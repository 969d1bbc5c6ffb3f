/*
 * Builds the root parameters with a fresh INS configuration, two data files with empty paths and
 * the rule set, and serialises the whole tree. Storing writes, in a fixed order, the scalar
 * settings, reference position, simulation span, period lists, sensors, INS configuration, data
 * files and time origin. Loading reads them back in the same order and skips fields the stored
 * version lacks. It swaps the values in only at the end. Rules are created by the constructor and
 * never pass through the archive.
 */
#include "model/parameters/SimulationParameters.h"

#include "model/rules/Rules.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmSimulationParameters, CVlmObject, 1)

CVlmSimulationParameters::CVlmSimulationParameters()
    : m_insConfiguration(std::make_unique<CVlmTavixConfiguration>()),
      m_inputDataFile(std::make_unique<CVlmDataFile>(std::string(), this)),
      m_outputDataFile(std::make_unique<CVlmDataFile>(std::string(), this)) {
    // Rules are created last, once every owned member exists, and each rule is given this object.
    CreateRules();
}

CVlmSimulationParameters::~CVlmSimulationParameters() = default;

void CVlmSimulationParameters::CreateRules() {
    using namespace Metier_Velmar_Regles;
    // The push order is the order in which rules run, so moving a line changes the order in which
    // violations are appended.
    m_rules.push_back(std::make_unique<CVlmRuleSimulationPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleDefaultOutputRate>(this));
    m_rules.push_back(std::make_unique<CVlmRuleSensorDataFileChannel>(this));
    m_rules.push_back(std::make_unique<CVlmRuleRejectionInstructionPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleZuptPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleOutputRatePeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleAltitudeModePeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleOutputRateValue>(this));
    m_rules.push_back(std::make_unique<CVlmRuleRoughMisalignment>(this));
    m_rules.push_back(std::make_unique<CVlmRuleDvlStdDevInstructionPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleGpsStdDevInstructionPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleUsblStdDevInstructionPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleDepthStdDevInstructionPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleLblStdDevInstructionPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleEMLogStdDevInstructionPeriod>(this));
    m_rules.push_back(std::make_unique<CVlmRuleOdometerStdDevInstructionPeriod>(this));
    // Kept outside m_rules, so iterating the rule list never runs it.
    m_valueRule = std::make_unique<CVlmRuleUsableValues>(this);
}

bool CVlmSimulationParameters::IsLandOrAirborneIns() const {
    const std::int32_t code = m_insConfiguration->m_insType->m_equipment;
    // Reads through two owned pointers, so both the INS configuration and its type must be
    // present.
    return code == 13 || code == 14 || code == 15;
}

void CVlmSimulationParameters::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 4, 1);
    if (ar.IsStoring()) {
        ar.WriteInt(m_processingMode);
        ar.WriteInt(m_heaveAlgorithm);
        ar.WriteInt(m_seaState);
        ar.WriteInt(m_gpsAltitudeReference);
        m_referencePosition.Serialize(ar);
        ar.WriteDouble(m_defaultOutputRate);
        ar.WriteSpan(m_simulationBegin);
        ar.WriteSpan(m_simulationEnd);
        // Each list is written whole, and the loader reads them back one list at a time in this
        // same order.
        WriteObjectList(ar, m_outputRates);
        WriteObjectList(ar, m_zupts);
        WriteObjectList(ar, m_altitudeModes);
        WriteObjectList(ar, m_sensors);
        ar.WriteObject(m_insConfiguration.get());
        ar.WriteObject(m_inputDataFile.get());
        ar.WriteObject(m_outputDataFile.get());
        WriteObjectList(ar, m_externalDataFiles);
        ar.WriteBool(m_timeOriginKnown);
        // Ticks are written as a signed 64-bit integer and cast back to unsigned on load, so the
        // same bits go out and come back.
        ar.WriteInt64(static_cast<std::int64_t>(m_timeOrigin.GetTicks()));
        return;
    }

    // Everything is read aside and replaces the members only once the whole object has loaded.
    const std::int32_t mode = ar.ReadInt();
    std::int32_t heave = 0, seaState = 1, altitudeReference = 0;
    // Fields missing from older files keep the defaults above. Heave and sea state arrived in
    // version 4 and the altitude reference in version 3, so a version 1 file loads heave 0, sea
    // state 1 and reference 0.
    if (version >= 4) {
        heave = ar.ReadInt();
        seaState = ar.ReadInt();
    }
    if (version >= 3)
        altitudeReference = ar.ReadInt();
    Metier_Positioning::CPosition position;
    position.Serialize(ar);
    const double outputRate = ar.ReadDouble();
    const CDateTimeSpan begin = ar.ReadSpan();
    const CDateTimeSpan end = ar.ReadSpan();
    auto outputRates = ReadObjectList<CVlmOutputRate>(ar);
    auto zupts = ReadObjectList<CVlmZupt>(ar);
    std::vector<std::unique_ptr<CVlmAltitudeMode>> altitudeModes;
    // Files older than version 2 have no altitude-mode list and load an empty one.
    if (version >= 2)
        altitudeModes = ReadObjectList<CVlmAltitudeMode>(ar);
    auto sensors = ReadObjectList<CVlmSensor>(ar);
    auto configuration = ar.ReadOwnedObject<CVlmTavixConfiguration>();
    auto input = ar.ReadOwnedObject<CVlmDataFile>();
    auto output = ar.ReadOwnedObject<CVlmDataFile>();
    auto external = ReadObjectList<CVlmDataFile>(ar);
    const bool originKnown = ar.ReadBool();
    const auto originTicks = static_cast<std::uint64_t>(ar.ReadInt64());

    m_processingMode = mode;
    m_heaveAlgorithm = heave;
    m_seaState = seaState;
    m_gpsAltitudeReference = altitudeReference;
    m_referencePosition = position;
    m_defaultOutputRate = outputRate;
    m_simulationBegin = begin;
    m_simulationEnd = end;
    m_outputRates = std::move(outputRates);
    m_zupts = std::move(zupts);
    m_altitudeModes = std::move(altitudeModes);
    m_sensors = std::move(sensors);
    m_insConfiguration = std::move(configuration);
    m_inputDataFile = std::move(input);
    m_outputDataFile = std::move(output);
    m_externalDataFiles = std::move(external);
    m_timeOriginKnown = originKnown;
    // The ticks are restored whether or not the origin is marked known.
    m_timeOrigin.SetTicks(originTicks);
}

} // namespace Metier_Velmar
