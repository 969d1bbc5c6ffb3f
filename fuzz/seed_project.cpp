// Writes project files into the folder given as argument, as fuzz seeds: the sample mission's
// project (with its graphs and instant values) and a project with every kind of object.
#include "gui/app/model/ProjectFile.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "model/parameters/ParametersFile.h"
#include "testsupport/TempDir.h"
#include "testsupport/mission/SampleMission.h"

#include <cstdio>
#include <string>

namespace {

// The path the fuzz target gives the bytes it reads.
constexpr const char* kFuzzPath = "/tmp/mission/mission.vlprj";

// A short sample mission and its project, as `SampleMission make --graphs` writes it.
bool SampleProject(const std::filesystem::path& folder, std::string& bytes)
{
    using namespace testsupport::mission;
    MissionOptions options;
    options.duration = 330;
    options.rate = 20;
    options.outageLength = 0;
    MissionResult mission;
    if (!WriteSampleMission(folder, options, mission)) {
        std::fprintf(stderr, "seed_project: %s\n", mission.error.c_str());
        return false;
    }
    std::string error;
    Metier_Velmar::CVlmProject project;
    project.m_parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
    if (project.m_parameters == nullptr)
        return false;
    project.RebuildDataModel();
    const Metier_Velmar::CVlmDataFile* input = project.m_parameters->m_inputDataFile.get();
    auto* gyro = testsupport::FindMeasureDef(project, input, Persistance_Kvf_Velin::E_velinImu, 24);
    auto* mode = testsupport::FindEnumDef(project, input, Persistance_Kvf_Velin::E_velinGps1);
    if (gyro == nullptr || mode == nullptr)
        return false;
    project.Get1DSettings()->AddGraphMeasure(*gyro, nullptr);
    project.Get1DSettings()->AddGraphEnum(*mode, nullptr);
    project.GetInstantValuesSettings()->AddMeasure(*gyro);
    project.GetInstantValuesSettings()->AddEnum(*mode);
    bytes = Metier_Velmar::StoreProject(project, (folder / "mission.vlprj").string());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::filesystem::path out = argv[1];
    testsupport::TempDir work;
    std::string sample;
    bool ok = SampleProject(work / "sample", sample) && testsupport::WriteFileBytes(out / "sample.vlprj", sample);
    const testsupport::SProjectFiles files = testsupport::WriteProjectFiles(work / "full");
    const auto full = files.input.empty() ? nullptr : testsupport::MakeFullProject(files);
    ok = full != nullptr &&
         testsupport::WriteFileBytes(out / "full.vlprj", Metier_Velmar::StoreProject(*full, kFuzzPath)) && ok;
    ok = testsupport::WriteFileBytes(out / "empty.vlprj",
                                     Metier_Velmar::StoreProject(Metier_Velmar::CVlmProject(), kFuzzPath)) &&
         ok;
    return ok ? 0 : 1;
}
