#pragma once
// A project of the windowed program on real packet files, for the tests of the project file,
// the document and the user actions. Header only: used by the tests that link the project.

#include "gui/app/model/Project.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "model/sensors/Sensors.h"
#include "testsupport/velin/VelinFixture.h"
#include "testsupport/velout/VeloutFixture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace testsupport {

// The data files of a project in `folder`: the main input file and an additional input file
// with the 22 channels of an input file (channel id = slot), and the result file.
struct SProjectFiles {
    std::string input;  // mission.velin
    std::string output; // mission.velout
    std::string extra;  // extra.velin
};

inline SProjectFiles WriteProjectFiles(const std::filesystem::path& folder) {
    using namespace Persistance_Kvf_Velin;
    SProjectFiles files{(folder / "mission.velin").string(), (folder / "mission.velout").string(),
                        (folder / "extra.velin").string()};
    std::filesystem::create_directories(folder);
    const std::vector<velintest::SPacket> packets{{E_velinImu, 0}, {E_velinGps1, 0}, {E_velinDepth, 10'000'000}};
    if (!velintest::WriteVelinFile(files.input, packets) || !velintest::WriteVelinFile(files.extra, packets) ||
        !velouttest::WriteVeloutFile(files.output, {velouttest::SResult{}}))
        return {};
    return files;
}

// The first measure definition of a file's channel whose kind is `kind` (any kind when
// negative), null when there is none.
inline Metier_Velmar_DataModel::CVlmMeasureDef* FindMeasureDef(const Metier_Velmar::CVlmProject& project,
                                                               const Metier_Velmar::CVlmDataFile* file,
                                                               std::uint16_t channelId, int kind = -1) {
    for (const auto& layer : project.GetDataModel()->m_layers) {
        if (layer->m_dataFile != file || layer->m_channelId != channelId)
            continue;
        for (const auto& definition : layer->m_measureDefs)
            if (kind < 0 || definition->m_measureKind == kind)
                return definition.get();
    }
    return nullptr;
}

inline Metier_Velmar_DataModel::CVlmEnumDef* FindEnumDef(const Metier_Velmar::CVlmProject& project,
                                                         const Metier_Velmar::CVlmDataFile* file,
                                                         std::uint16_t channelId) {
    for (const auto& layer : project.GetDataModel()->m_layers)
        if (layer->m_dataFile == file && layer->m_channelId == channelId && !layer->m_enumDefs.empty())
            return layer->m_enumDefs.front().get();
    return nullptr;
}

// A project on `files` with the additional file 5 s early, one sensor of each kind (two GPS,
// the second on the additional file's GPS channel, 20 s late), a rejection instruction and a
// period of each kind.
inline std::unique_ptr<Metier_Velmar::CVlmProject> MakeProjectWithEveryKind(const SProjectFiles& files) {
    using namespace Metier_Velmar;
    using namespace Persistance_Kvf_Velin;
    auto project = std::make_unique<CVlmProject>(files.input, files.output);
    CVlmSimulationParameters& p = *project->GetParameters();
    CVlmDataFile* extra = project->AddDataFile(files.extra);
    if (extra == nullptr)
        return nullptr;
    extra->m_timeOffset = CDateTimeSpan(-5'000'000);
    p.m_simulationEnd = CDateTimeSpan(3600LL * 10'000'000);

    CVlmSensorGps* gps = p.AddSensorGps();
    CVlmSensorGps* gps2 = p.AddSensorGps();
    if (gps == nullptr || gps2 == nullptr || p.AddSensorDvl() == nullptr || p.AddSensorEMLog() == nullptr ||
        p.AddSensorDepth() == nullptr || p.AddSensorUsbl() == nullptr || p.AddSensorLbl() == nullptr ||
        p.AddSensorOdometer() == nullptr || p.AddSensorEventMarker() == nullptr ||
        p.AddSensorPlatformOrientation() == nullptr)
        return nullptr;
    gps->m_leverArm->m_x = 1.5;
    gps->m_synchronizedOutput = true;
    gps2->m_channel = extra->FindChannelById(E_velinGps1);
    gps2->m_timeOffset = CDateTimeSpan(20'000'000);
    CVlmRejectionInstruction* rejection = gps->m_rejectionGroups[0]->AddInstruction();
    rejection->m_mode = 2;
    rejection->m_end = CDateTimeSpan(600LL * 10'000'000);
    p.AddZupt()->m_mode = 3;
    p.AddOutputRate()->m_rate = 0.5;
    p.AddAltitudeMode()->m_mode = 2;
    return project;
}

// The project above with changed settings, a measure graph with two curves, an enum graph and
// instant values of both kinds. Its data model is built.
inline std::unique_ptr<Metier_Velmar::CVlmProject> MakeFullProject(const SProjectFiles& files) {
    using namespace Metier_Velmar;
    using namespace Persistance_Kvf_Velin;
    auto project = MakeProjectWithEveryKind(files);
    if (project == nullptr)
        return nullptr;
    CVlmSimulationParameters& p = *project->GetParameters();
    CVlmDataFile* extra = p.m_externalDataFiles.front().get();
    p.m_timeOriginKnown = true;
    p.m_timeOrigin.SetTicks(638'000'000'000'000'000ULL);
    p.m_referencePosition = Metier_Positioning::CPosition(-4.5, 48.25, 12.0, 0);

    project->RebuildDataModel();
    auto* settings = project->Get1DSettings();
    auto* latitude = FindMeasureDef(*project, p.m_inputDataFile.get(), E_velinGps1, 1);
    auto* extraLatitude = FindMeasureDef(*project, extra, E_velinGps1, 1);
    auto* status = FindEnumDef(*project, p.m_inputDataFile.get(), E_velinGps1);
    if (latitude == nullptr || extraLatitude == nullptr || status == nullptr)
        return nullptr;
    Metier_Velmar_Graphics::CVlm1DGraphMeasure* graph = settings->AddGraphMeasure(*latitude, nullptr);
    if (graph == nullptr || graph->AddCurve(*extraLatitude) == nullptr)
        return nullptr;
    settings->AddGraphEnum(*status, nullptr);
    auto* values = project->GetInstantValuesSettings();
    values->AddMeasure(*latitude);
    values->AddMeasure(*extraLatitude);
    values->AddEnum(*status);
    return project;
}

} // namespace testsupport
