// Test tool: writes the simulated sample mission and summarises output packet files.

#include "gui/app/actions/GraphActions.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/model/Project.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/viewing/graphs/Vlm1DCurve.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "model/parameters/ParametersFile.h"
#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace testsupport::mission;

constexpr const char* kUsage =
    "Usage: SampleMission make <folder> [--duration S] [--rate HZ] [--single-pass] [--tactical]\n"
    "                          [--no-dvl] [--no-depth] [--no-outage] [--output-interval S] [--graphs]\n"
    "       SampleMission project <parameters file> [--graphs]\n"
    "       SampleMission summary <output.velout> [truth file]\n"
    "  make     simulates a marine mission (alignment alongside, survey lines, one GPS outage) and writes\n"
    "           its input packet file, parameters file (two-pass unless --single-pass), truth file and\n"
    "           the project file of the windowed program holding the same parameters (with --graphs,\n"
    "           also a graph of the first gyro and one of the GPS mode, both in the instant values)\n"
    "  project  writes the project file again beside a parameters file; with --graphs and a result file\n"
    "           already processed, also a graph of its north and east position standard deviations\n"
    "  summary  prints the records, time span, positions and largest standard deviations of an output\n"
    "           file and, with the truth file, the position errors with GPS and in the GPS outage\n";

// Returns 2 so that usage errors differ from the 1 returned when writing or reading fails.
int Usage(const std::string& why)
{
    if (!why.empty())
        std::fprintf(stderr, "SampleMission: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// The whole text must parse: "3.5s" stops early and is rejected, as is an empty text.
bool ParseDouble(const std::string& text, double& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Same rule for a whole number: "10.5" is rejected.
bool ParseInt(const std::string& text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The graph of the result file's north and east position standard deviations, when the
// result file is there.
void AddStandardDeviationGraph(Metier_Velmar::CVlmProject& project)
{
    const Metier_Velmar_DataModel::CVlmMeasureDef* north = nullptr;
    const Metier_Velmar_DataModel::CVlmMeasureDef* east = nullptr;
    for (const auto& layer : project.GetDataModel()->m_layers) {
        // Only layers of the parameters' output data file are searched, and the first definition
        // of each name wins.
        if (layer->m_dataFile != project.m_parameters->m_outputDataFile.get())
            continue;
        for (const auto& definition : layer->m_measureDefs) {
            if (north == nullptr && definition->m_name == "Std. dev. north")
                north = definition.get();
            if (east == nullptr && definition->m_name == "Std. dev. east")
                east = definition.get();
        }
    }
    // Either deviation missing means no graph at all, and no error.
    if (north == nullptr || east == nullptr)
        return;
    // East goes as a second curve on the graph made for north; when no graph comes back, nothing
    // is added.
    if (auto* graph = project.Get1DSettings()->AddGraphMeasure(*north, nullptr))
        graph->AddCurve(*east);
}

// Curves and enum graphs titled as the program's actions title what is dropped on the graph
// view: by the same rule, the layer by its display label.
void TitleAsTheProgram(Metier_Velmar::CVlmProject& project)
{
    // The labels are filled once and captured by reference, so the lambda must not outlive them.
    Application_Velmar::CVlmChannelLabels labels;
    labels.Fill();
    const auto translate = [&labels](const std::string& channelName, std::string& label) {
        return labels.TranslateChannelLabel(channelName, label);
    };
    const auto* model = project.GetDataModel();
    // Only measure and enum graphs are retitled; graphs of any other kind keep their titles.
    for (const auto& graph : project.Get1DSettings()->m_graphs) {
        if (auto* measure = dynamic_cast<Metier_Velmar_Graphics::CVlm1DGraphMeasure*>(graph.get())) {
            for (const auto& curve : measure->m_curves) {
                // A curve is matched to its layer by data file and channel, and to its definition
                // by field index; one that matches nothing keeps its title.
                const auto* layer = model->FindLayer(curve->m_dataFile, curve->m_channelId);
                const auto* definition = layer != nullptr ? layer->FindMeasureDef(curve->m_fieldIndex) : nullptr;
                if (definition != nullptr)
                    curve->m_title = Application_Velmar_Action::GraphRowTitle(translate, project, *layer, definition->m_name);
            }
        } else if (auto* enumGraph = dynamic_cast<Metier_Velmar_Graphics::CVlm1DGraphEnum*>(graph.get())) {
            const auto* layer = model->FindLayer(enumGraph->m_dataFile, enumGraph->m_channelId);
            const auto* definition = layer != nullptr ? layer->FindEnumDef(enumGraph->m_fieldIndex) : nullptr;
            if (definition != nullptr)
                enumGraph->m_title = Application_Velmar_Action::GraphRowTitle(translate, project, *layer, definition->m_name);
        }
    }
}

// The project file of the mission beside its parameters file: the same parameters, paths
// stored relative to the project's folder.
bool WriteMissionProject(const std::filesystem::path& parametersPath, bool graphs, std::filesystem::path& projectPath,
                         std::string& error)
{
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> parameters =
        Metier_Velmar::ReadParametersFile(parametersPath.string(), error);
    if (parameters == nullptr)
        return false;
    Metier_Velmar::CVlmProject project;
    project.m_parameters = std::move(parameters);
    if (graphs) {
        // The data model must be rebuilt from the parameters before its layers can be searched,
        // and this happens only with --graphs.
        project.RebuildDataModel();
        const Metier_Velmar_DataModel::CVlmMeasureDef* gyro = nullptr;
        const Metier_Velmar_DataModel::CVlmEnumDef* mode = nullptr;
        for (const auto& layer : project.GetDataModel()->m_layers) {
            if (layer->m_dataFile != project.m_parameters->m_inputDataFile.get())
                continue;
            for (const auto& definition : layer->m_measureDefs)
                if (gyro == nullptr && definition->m_measureKind == 24)
                    gyro = definition.get();
            // The enum is looked for only in layers whose name contains "GPS".
            if (mode == nullptr && layer->m_name.find("GPS") != std::string::npos)
                for (const auto& definition : layer->m_enumDefs)
                    if (definition->m_name == "GPS Mode")
                        mode = definition.get();
        }
        // With --graphs, either one missing fails the whole write and no project file is written.
        if (gyro == nullptr || mode == nullptr) {
            error = "no gyro or GPS mode in the input file";
            return false;
        }
        project.Get1DSettings()->AddGraphMeasure(*gyro, nullptr);
        project.Get1DSettings()->AddGraphEnum(*mode, nullptr);
        AddStandardDeviationGraph(project);
        // Titles are set after every graph is added, so the standard deviation curves are titled
        // too.
        TitleAsTheProgram(project);
        project.GetInstantValuesSettings()->AddMeasure(*gyro);
        project.GetInstantValuesSettings()->AddEnum(*mode);
    }
    // The project takes the parameters file's name with its extension replaced: "a/run.txt" gives
    // "a/run.vlprj".
    projectPath = parametersPath;
    projectPath.replace_extension(".vlprj");
    return Metier_Velmar::WriteProjectFile(project, projectPath.string(), error);
}

int Make(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage("make needs a folder");
    MissionOptions options;
    bool graphs = false;
    // args[0] is the folder and options start at 1. An option that needs a value matches only when
    // one follows, so a trailing "--rate" is reported as an unknown option.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--graphs") {
            graphs = true;
        } else if (a == "--single-pass") {
            options.twoPass = false;
        } else if (a == "--no-dvl") {
            options.dvlRate = 0;
        } else if (a == "--no-depth") {
            options.depthRate = 0;
        } else if (a == "--no-outage") {
            options.outageLength = 0;
        } else if (a == "--tactical") {
            options.tactical = true;
        } else if (a == "--duration" && i + 1 < args.size()) {
            // ++i consumes the value, so the loop does not read it again as an option.
            if (!ParseDouble(args[++i], options.duration))
                return Usage("--duration needs a number of seconds");
        } else if (a == "--output-interval" && i + 1 < args.size()) {
            if (!ParseDouble(args[++i], options.outputRate))
                return Usage("--output-interval needs a number of seconds");
        } else if (a == "--rate" && i + 1 < args.size()) {
            if (!ParseInt(args[++i], options.rate))
                return Usage("--rate needs a whole number of Hz");
        } else {
            return Usage("unknown option " + a);
        }
    }
    MissionResult result;
    // On failure, WriteSampleMission's reason is in result.error.
    if (!WriteSampleMission(args[0], options, result)) {
        std::fprintf(stderr, "SampleMission: %s\n", result.error.c_str());
        return 1;
    }
    std::filesystem::path projectPath;
    std::string projectError;
    // The project is written beside the parameters file that make just produced.
    if (!WriteMissionProject(result.parameters, graphs, projectPath, projectError)) {
        std::fprintf(stderr, "SampleMission: %s\n", projectError.c_str());
        return 1;
    }
    std::printf("input: %s\nparameters: %s\noutput: %s\ntruth: %s\nproject: %s\n", result.input.c_str(),
                result.parameters.c_str(), result.output.c_str(), result.truthFile.c_str(), projectPath.c_str());
    std::printf("IMU samples: %lld at %d Hz, GPS fixes: %lld, DVL: %lld, depth: %lld\n",
                static_cast<long long>(result.imuSamples), options.rate, static_cast<long long>(result.gpsFixes),
                static_cast<long long>(result.dvlSamples), static_cast<long long>(result.depthSamples));
    // The outage line is printed only when the outage has a positive length.
    if (result.truth.outageEnd > result.truth.outageBegin)
        std::printf("GPS outage: %s s to %s s\n", FormatFixed(result.truth.outageBegin, 0).c_str(),
                    FormatFixed(result.truth.outageEnd, 0).c_str());
    std::printf("processing: %s\n", options.twoPass ? "two-pass" : "single-pass");
    return 0;
}

int Project(const std::vector<std::string>& args)
{
    // Accepts exactly a parameters file, or a parameters file followed by --graphs.
    if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--graphs"))
        return Usage("project needs a parameters file and optionally --graphs");
    std::filesystem::path projectPath;
    std::string error;
    // Absolute, as make gives it: the project stores its files' paths relative to its folder.
    if (!WriteMissionProject(std::filesystem::absolute(args[0]), args.size() == 2, projectPath, error)) {
        std::fprintf(stderr, "SampleMission: %s\n", error.c_str());
        return 1;
    }
    std::printf("project: %s\n", projectPath.c_str());
    return 0;
}

int Summary(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2)
        return Usage("summary needs an output file and optionally a truth file");
    Truth truth;
    std::string error;
    // The truth file is read first, so a bad one fails before the output is summarised.
    if (args.size() == 2 && !ReadTruthFile(args[1], truth, error)) {
        std::fprintf(stderr, "SampleMission: %s\n", error.c_str());
        return 1;
    }
    OutputSummary summary;
    // Without a truth file a null pointer is passed, and no position errors are computed.
    if (!SummarizeOutput(args[0], args.size() == 2 ? &truth : nullptr, summary, error)) {
        std::fprintf(stderr, "SampleMission: %s\n", error.c_str());
        return 1;
    }
    std::fputs(FormatSummary(summary).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage("");
    // The command is copied because erasing the first argument would shift what front() referred
    // to.
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "make")
        return Make(args);
    if (command == "project")
        return Project(args);
    if (command == "summary")
        return Summary(args);
    // An unknown command also returns 2, after printing the usage.
    return Usage("unknown command " + command);
}
