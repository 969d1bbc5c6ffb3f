// A converter that cannot be started, in each dialog: the Output pane names the program and
// why, the message names it too, and no file is deleted or created.

#include "FormFixture.h"

#include "gui/tools/ToolMessages.h"
#include "gui/app/tooldialogs/model/SimpleExporterForm.h"
#include "gui/app/tooldialogs/model/SimpleImporterForm.h"
#include "gui/app/tooldialogs/model/VelinRenewForm.h"
#include "model/parameters/SimulationParameters.h"

#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>

namespace {

using namespace Application_Velmar;
using Application::SetString;
namespace fs = std::filesystem;

// What stands where the program should be.
enum class EProgram { absent, notExecutable, folder, absentElsewhere, notAProgram };

// Fixture for start failures. Input, result and log files exist with "data", and the export
// template exists, so every check before the launch passes and only the program can fail.
struct StartFailureTest : formtest::FormFixture {
    Metier_Velmar::CVlmSimulationParameters parameters;
    std::string input = (dir / "mission.velin").string();
    std::string result = (dir / "mission.velout").string();
    std::string log = (dir / "log.txt").string();
    std::string templateFile = (dir / "table.vludt").string();

    StartFailureTest()
    {
        for (const std::string& path : {input, result, log})
            testsupport::WriteFileBytes(path, "data");
        testsupport::WriteFileBytes(templateFile, "<exportTemplate/>");
        // The simulation parameters hold the input and result files, which the export and update
        // dialogs are built on.
        parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(input, &parameters);
        parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(result, &parameters);
        SetString(*configuration.m_simpleExporter->m_udt->m_templatePath, templateFile);
    }

    // Opens the export dialog on a source and a format, leaves an old target in place and
    // presses Start (the overwrite question is answered OK).
    void Export(int source, int format)
    {
        // Source and format are picked through the exporter settings before the form is built,
        // since the form reads them at construction.
        SetString(*configuration.m_simpleExporter->m_general->m_idxSource, std::to_string(source));
        SetString(*configuration.m_simpleExporter->m_general->m_idxFormat, std::to_string(format));
        CSimpleExporterForm form(parameters, Context(), window, &dispatcher);
        form.Init(grid);
        // The old target is written before the snapshot, so the comparison later proves it was
        // neither deleted nor rewritten after the overwrite question.
        testsupport::WriteFileBytes(form.GetTargetRow()->GetValueText(), "old target");
        Snapshot();
        form.OnStartButton();
        running = form.IsRunning();
    }
    void Import(int kind)
    {
        CSimpleImporterForm form(log, kind, Context(), window, &dispatcher);
        form.Init(grid);
        testsupport::WriteFileBytes(form.GetTargetRow()->GetValueText(), "old target");
        Snapshot();
        form.OnStartButton();
        running = form.IsRunning();
    }
    void Update()
    {
        // Update has no target and asks no question before starting.
        CVelinRenewForm form(input, Context(), window, &dispatcher);
        form.Init(grid);
        Snapshot();
        form.OnStartButton();
        running = form.IsRunning();
    }

    // Every file and folder below the test's folder with its bytes.
    std::map<std::string, std::string> Tree() const
    {
        // Every entry is keyed by its path, and folders map to "<folder>". Comparing two trees
        // therefore catches any file created, deleted or changed, and any folder created.
        std::map<std::string, std::string> tree;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            tree[entry.path().string()] =
                entry.is_regular_file() ? testsupport::ReadFileBytes(entry.path()) : std::string("<folder>");
        return tree;
    }
    void Snapshot() { before = Tree(); }

    std::map<std::string, std::string> before;
    bool running = false;
};

TEST_F(StartFailureTest, EachDialogNamesTheProgramAndWhyAndTouchesNoFile)
{
    struct Starter {
        const char* name;
        std::string key;     // the "process" setting
        std::string program; // its default: the program's name
        bool outside;        // not provided with the suite
        int launchFailed;
        int question;        // asked before the start (0: none)
        std::function<void(StartFailureTest&)> start;
    };
    // Ten dialogs against five situations: fifty starts. "outside" marks programs whose plain
    // absence is reported as not provided.
    const Starter starters[] = {
        {"export, result as text", "velout2Txt", "Velout2Txt", true, kMsgExportLaunchFailed, kMsgExportTargetExists,
         [](StartFailureTest& t) { t.Export(1, 0); }},
        {"export, template", "Kvf2Template", "Kvf2Template", true, kMsgExportLaunchFailed, kMsgExportTargetExists,
         [](StartFailureTest& t) { t.Export(0, 3); }},
        {"export, input as KML", "velin2Kml", "Velin2Kml", false, kMsgExportLaunchFailed, kMsgExportTargetExists,
         [](StartFailureTest& t) { t.Export(0, 1); }},
        {"import, NMEA", "nmea2Velin", "Nmea2Velin", false, kMsgImportLaunchFailed, kMsgImportTargetExists,
         [](StartFailureTest& t) { t.Import(0); }},
        // The wizard's "process this file as a raw INS data file" opens this same dialog.
        {"import, raw INS log", "postProTavixDecode", "PostProTavixDecode", true, kMsgImportLaunchFailed,
         kMsgImportTargetExists, [](StartFailureTest& t) { t.Import(3); }},
        {"import, PD6", "pd6Rdi2Velin", "PD6Rdi2Velin", true, kMsgImportLaunchFailed, kMsgImportTargetExists,
         [](StartFailureTest& t) { t.Import(4); }},
        {"import, events", "synchro2Velin", "Synchro2Velin", true, kMsgImportLaunchFailed, kMsgImportTargetExists,
         [](StartFailureTest& t) { t.Import(6); }},
        {"import, ranges", "range2Velin", "Range2Velin", true, kMsgImportLaunchFailed, kMsgImportTargetExists,
         [](StartFailureTest& t) { t.Import(7); }},
        {"import, USBL", "usbl2Velin", "Usbl2Velin", true, kMsgImportLaunchFailed, kMsgImportTargetExists,
         [](StartFailureTest& t) { t.Import(8); }},
        {"update", "velinRenew", "VelinRenew", true, kMsgRenewLaunchFailed, 0,
         [](StartFailureTest& t) { t.Update(); }},
    };
    const std::pair<EProgram, const char*> situations[] = {
        {EProgram::absent, "absent"},
        {EProgram::notExecutable, "not executable"},
        {EProgram::folder, "a folder"},
        {EProgram::absentElsewhere, "absent where the settings say"},
        // Executable but not a program: only the start itself fails.
        {EProgram::notAProgram, "not a program"},
    };
    for (const Starter& s : starters) {
        for (const auto& [situation, situationName] : situations) {
            SCOPED_TRACE(std::string(s.name) + ", " + situationName);
            // The program as the settings name it: its name beside the windowed program, or a
            // path the operator chose.
            std::string program = (dir / s.program).string();
            SetString(*configuration.m_process->FindProgram(s.key), s.program);
            if (situation == EProgram::notExecutable) {
                // A script without execute permission gives "Permission denied". Text with mode
                // 0755 passes the permission check but fails at exec with "Exec format error".
                testsupport::WriteFileBytes(program, "#!/bin/sh\nexit 0\n");
                ::chmod(program.c_str(), 0644);
            } else if (situation == EProgram::folder) {
                fs::create_directory(program);
            } else if (situation == EProgram::notAProgram) {
                testsupport::WriteFileBytes(program, "no program");
                ::chmod(program.c_str(), 0755);
            } else if (situation == EProgram::absentElsewhere) {
                // This path lies under a "tools" folder that is never made. Its absence counts as
                // a launch failure even for outside programs, since the operator chose the path.
                program = (dir / "tools" / s.program).string();
                SetString(*configuration.m_process->FindProgram(s.key), program);
            }
            services.messages.clear();
            output.lines.clear();
            grid.DeleteAllItems();

            s.start(*this);

            const std::string why = situation == EProgram::notExecutable ? "Permission denied"
                                    : situation == EProgram::folder      ? "not a regular file (a folder)"
                                    : situation == EProgram::notAProgram ? "Exec format error"
                                                                         : "No such file or directory";
            const std::string reason = "cannot start " + program + ": " + why;
            std::vector<int> ids;
            if (s.question != 0)
                ids.push_back(s.question);
            // Only a bare-named outside program that is absent counts as not provided. That case
            // gets kMsgNotProvided and its own output text wrapping the reason.
            const bool notProvided = s.outside && situation == EProgram::absent;
            if (notProvided) {
                ids.push_back(kMsgNotProvided);
                EXPECT_EQ(output.lines,
                          std::vector<std::string>{"ERROR : " + s.program + " is not provided with this suite (" +
                                                   reason + ")"});
            } else {
                ids.push_back(s.launchFailed);
                EXPECT_EQ(output.lines, std::vector<std::string>{"ERROR : " + reason});
            }
            ASSERT_EQ(services.MessageIds(), ids);
            // The dialog's own text, then the reason.
            const std::string launchText = s.launchFailed == kMsgRenewLaunchFailed
                                               ? "Launching of the child process failed"
                                               : "Launching of the child process Failed";
            EXPECT_EQ(services.messages.back().text,
                      notProvided ? s.program + " is not provided with this suite" : launchText + "\n\n" + reason);
            EXPECT_EQ(services.messages.back().icon, Outils_Application::MessageIcon::Warning);
            EXPECT_FALSE(running);
            EXPECT_FALSE(window.timer);
            // The old target the operator agreed to overwrite stays until an importer replaces it.
            EXPECT_EQ(Tree(), before);

            // remove_all with an error code does not throw when nothing stands at the path, which
            // is true for the absent situations.
            std::error_code ignored;
            fs::remove_all(dir / s.program, ignored);
        }
    }
}

} // namespace
