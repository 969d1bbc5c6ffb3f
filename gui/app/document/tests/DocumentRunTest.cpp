// A document's processing run over its project: the views told of the run, the result read
// again after an engine that died.

#include "gui/tools/tests/FakeChildSupport.h"

#include "gui/app/document/Document.h"
#include "gui/app/document/DocumentRun.h"
#include "gui/app/document/DocumentView.h"
#include "gui/app/document/UpdateHint.h"
#include "model/parameters/ParametersFile.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/DeadRun.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Application_Velmar;

// Records each hint with its object pointer; the pointers are compared only as identities.
struct HintView : Application::IDocumentView {
    std::vector<std::pair<int, Persistance::CObject*>> hints;
    void OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object) override {
        hints.emplace_back(hint, object);
    }
};

// Builds a sample mission in a temporary directory and overwrites its result with three records.
// It then loads the mission's parameters into a project, rebuilds its data model and registers the
// view. ui, watchers and detection are declared before document because it is built from
// references to them.
struct DocumentRunTest : testing::Test {
    testsupport::TempDir dir;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmDocument document{SVlmDocumentServices{ui, watchers, detection}};
    HintView view;
    std::string result;

    DocumentRunTest() {
        testsupport::mission::MissionOptions options;
        options.duration = 20;
        options.alignment = 10;
        options.rate = 20;
        options.twoPass = false;
        options.outageLength = 0;
        testsupport::mission::MissionResult mission;
        EXPECT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;
        result = mission.output.string();
        std::vector<velouttest::SResult> records(3);
        for (std::size_t i = 0; i < records.size(); ++i)
            records[i].ticks = static_cast<std::int64_t>(i) * Outils_Temps::CDateTimeSpan::kTicksPerSecond;
        EXPECT_TRUE(velouttest::WriteVeloutFile(result, records));
        // The mission's own parameters, which validate.
        auto project = std::make_unique<CVlmProject>();
        std::string error;
        project->m_parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
        EXPECT_NE(project->m_parameters, nullptr) << error;
        document.SetProject(std::move(project));
        // The rebuild gives the result file layers, which ResultLayers counts.
        EXPECT_TRUE(document.GetProject()->RebuildDataModel());
        document.AddView(&view);
    }
    // Looked up through the project each time, so the pointer stays the one the parameters own.
    Metier_Velmar::CVlmDataFile* Result() { return document.GetProject()->GetParameters()->m_outputDataFile.get(); }
    std::size_t ResultLayers() {
        std::size_t count = 0;
        // Counts only the layers whose data file is the result.
        for (const auto& layer : document.GetProject()->GetDataModel()->m_layers)
            count += layer->m_dataFile == Result() ? 1 : 0;
        return count;
    }
};

TEST_F(DocumentRunTest, ADeletedResultFileIsForgottenEverywhere) {
    ASSERT_GT(ResultLayers(), 0u);
    // The file is removed from disk before it is forgotten. "StopAnalyzer forget" in the watchers'
    // log is the true argument that ForgetDeletedResultFile passes.
    std::filesystem::remove(result);
    ForgetDeletedResultFile(document, *Result());
    EXPECT_EQ(watchers.calls, (std::vector<std::string>{"StopAnalyzer forget", "InvalidateFirstPositions " + result,
                                                        "InvalidateLastPositions " + result,
                                                        "InvalidateTimeIndexes " + result}));
    EXPECT_EQ(ResultLayers(), 0u);
    // The CVlmDataFile is still owned by the parameters, so its pointer stays valid as the hint
    // object.
    EXPECT_EQ(view.hints, (std::vector<std::pair<int, Persistance::CObject*>>{{kHintDataModelRebuilt, Result()},
                                                                             {kHintDataFileShrank, Result()},
                                                                             {kHintDataFileContentChanged, Result()}}));
    // No layer left to drop: hints 46 and 43 only.
    view.hints.clear();
    // The layers are already gone, so UpdateDataFile reports no change and hint 31 is not sent.
    ForgetDeletedResultFile(document, *Result());
    EXPECT_EQ(view.hints, (std::vector<std::pair<int, Persistance::CObject*>>{{kHintDataFileShrank, Result()},
                                                                             {kHintDataFileContentChanged, Result()}}));
}

TEST_F(DocumentRunTest, ARunOfTheProjectTellsTheViews) {
    std::vector<std::string> saves;
    // Each callback logs its name, which shows which save the run chose.
    CVlmDocumentRun run(document, {[&] { saves.push_back("save"); return true; },
                                   [&] { saves.push_back("save as"); return true; }});
    SEngineRunSettings settings;
    // The fake child runs the script: it writes "new" over the result, then exits with 0.
    settings.kalfus = faketest::FakeChild();
    faketest::UseScript(dir / "script", {"write " + result + " new", "exit 0"});
    // A changed project with a result file: question 350, Yes saves it under its name.
    document.SetParametersChanged(true);
    ui.messageAnswers = {Outils_Application::MessageAnswer::Yes};
    ASSERT_TRUE(run.Engine().Start(nullptr, settings)) << testing::PrintToString(ui.MessageIds());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{350});
    EXPECT_EQ(saves, std::vector<std::string>{"save"});
    ASSERT_TRUE(faketest::WaitFor([&] { return !run.Engine().IsRunning(); }));
    // The engine replaces the result itself; the watchers follow the file.
    std::vector<int> hints;
    for (const auto& hint : view.hints)
        hints.push_back(hint.first);
    // A clean run sends only 24 and 25, and both carry no object.
    EXPECT_EQ(hints, (std::vector<int>{kHintProcessingStarted, kHintProcessingEnded}));
    EXPECT_EQ(view.hints[0].second, nullptr);
    // The engine wrote the result itself; the document did not copy it.
    EXPECT_EQ(testsupport::ReadFileBytes(result), "new");

    // An engine killed while the views followed the file it wrote, whose description was not
    // whole yet (no layer of the result known): what it made beside the result goes, and the
    // result at its path, untouched, is read again, its layers with its analyzer.
    ASSERT_TRUE(velouttest::WriteVeloutFile(result, std::vector<velouttest::SResult>(2)));
    // Bytes of a two-record file, checked later to show that the killed run left the result
    // unchanged.
    const std::string previous = testsupport::ReadFileBytes(result);
    std::string error;
    // Leaves the traces of a dead run beside the result, which must be gone afterwards.
    ASSERT_TRUE(testsupport::LeaveADeadRun(result, "", error)) << error;
    // With the result's layers removed, rereading it changes the layers, so hint 31 is expected
    // this time.
    document.GetProject()->GetDataModel()->RemoveDataFile(Result());
    ASSERT_EQ(ResultLayers(), 0u);
    // This time the script kills the child with signal 9.
    faketest::UseScript(dir / "script", {"signal 9"});
    view.hints.clear();
    watchers.calls.clear();
    ASSERT_TRUE(run.Engine().Start(nullptr, settings));
    ASSERT_TRUE(faketest::WaitFor([&] { return !run.Engine().IsRunning(); }));
    EXPECT_EQ(testsupport::ReadFileBytes(result), previous);
    std::vector<std::string> beside;
    // Collects every name in the directory that contains ".velout"; only the mission's own result
    // may remain.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".velout") != std::string::npos)
            beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"mission.velout"});
    EXPECT_GT(ResultLayers(), 0u);
    ASSERT_FALSE(watchers.calls.empty());
    // The last watcher call restarts the output analyzer, as ReadResultFileAgain does after
    // forgetting.
    EXPECT_EQ(watchers.calls.back(), "StartAnalyzer output");
    hints.clear();
    for (const auto& hint : view.hints)
        hints.push_back(hint.first);
    // The result is forgotten inside the run (31, 46, 43) before its end sends 25.
    EXPECT_EQ(hints, (std::vector<int>{kHintProcessingStarted, kHintDataModelRebuilt, kHintDataFileShrank,
                                       kHintDataFileContentChanged, kHintProcessingEnded}));
    // Deletes the parameters files the run prepared.
    run.Engine().DeleteParametersFiles();
}

} // namespace
