/*
 * Tests CVlmDocument's project loading, saving, serialization and analyzer handling against fake
 * user-interface services, file watchers and type detection. Each test builds its own
 * DocumentFixture, whose temporary directory holds the project's data files and whose path names a
 * project file there. The fake watchers log their calls as strings, which the tests compare to pin
 * down both which calls happen and their order.
 */
#include "gui/app/document/Document.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"

#include <gtest/gtest.h>

namespace {

using namespace Application_Velmar;
using Outils_Application::AnalyzerKind;

struct DocumentFixture {
    // The document is declared last, so the fakes whose references it takes already exist when it
    // is built.
    DocumentFixture() : document(SVlmDocumentServices{ui, watchers, detection}) {
        files = testsupport::WriteProjectFiles(dir.path());
        path = (dir.path() / "mission.vlprj").string();
    }
    testsupport::TempDir dir;
    testsupport::SProjectFiles files;
    std::string path;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmDocument document;
};

TEST(Document, AFailedLoadLeavesTheDocumentAsItWas) {
    DocumentFixture f;
    auto project = testsupport::MakeFullProject(f.files);
    ASSERT_TRUE(project);
    std::string error;
    ASSERT_TRUE(Metier_Velmar::WriteProjectFile(*project, f.path, error)) << error;
    const std::string bytes = testsupport::ReadFileBytes(f.path);

    // The raw pointer is kept only to compare identity later; the unique_ptr owns the project.
    CVlmProject* held = new CVlmProject();
    f.document.SetProject(std::unique_ptr<CVlmProject>(held));
    f.document.SetModifiedFlag(true);
    const auto generation = f.document.GetGeneration();
    const std::string cut = (f.dir.path() / "cut.vlprj").string();
    // The same project file with its last byte cut off, so that loading it fails.
    ASSERT_TRUE(testsupport::WriteFileBytes(cut, bytes.substr(0, bytes.size() - 1)));
    // A failed load names the file in its error and changes nothing: same project, modified flag
    // still set, same generation, and no watcher call.
    EXPECT_FALSE(f.document.LoadProjectFile(cut, error));
    EXPECT_NE(error.find(cut), std::string::npos) << error;
    EXPECT_EQ(f.document.GetProject(), held);
    EXPECT_TRUE(f.document.IsModified());
    EXPECT_EQ(f.document.GetGeneration(), generation);
    EXPECT_TRUE(f.watchers.calls.empty());

    // A good load stops every watcher once, replaces the project and raises the generation;
    // storing it again gives back the exact file bytes.
    ASSERT_TRUE(f.document.LoadProjectFile(f.path, error)) << error;
    EXPECT_NE(f.document.GetProject(), nullptr);
    EXPECT_NE(f.document.GetProject(), held);
    EXPECT_GT(f.document.GetGeneration(), generation);
    EXPECT_EQ(f.watchers.calls, std::vector<std::string>{"StopAll"});
    EXPECT_EQ(Metier_Velmar::StoreProject(*f.document.GetProject(), f.path), bytes);
}

TEST(Document, SavesOnlyAProject) {
    DocumentFixture f;
    std::string error;
    // With no project the save fails, and its error names the path.
    EXPECT_FALSE(f.document.SaveProjectFile(f.path, error));
    EXPECT_NE(error.find(f.path), std::string::npos);
    f.document.SetProject(std::make_unique<CVlmProject>(f.files.input, f.files.output));
    ASSERT_TRUE(f.document.SaveProjectFile(f.path, error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(f.path), Metier_Velmar::StoreProject(*f.document.GetProject(), f.path));
}

TEST(Document, SerializeStoresAndReplacesTheProject) {
    DocumentFixture f;
    f.document.SetProject(testsupport::MakeFullProject(f.files));
    Persistance::CArchive out(f.path);
    // Writing through Serialize gives the same bytes as StoreProject; reading them back replaces
    // the project and round-trips.
    f.document.Serialize(out);
    const std::string bytes = out.GetBuffer();
    EXPECT_EQ(bytes, Metier_Velmar::StoreProject(*f.document.GetProject(), f.path));

    Persistance::CArchive in(bytes, f.path);
    f.document.Serialize(in);
    ASSERT_NE(f.document.GetProject(), nullptr);
    EXPECT_EQ(Metier_Velmar::StoreProject(*f.document.GetProject(), f.path), bytes);
}

TEST(Document, AnalyzersByFileKindAndStartResults) {
    DocumentFixture f;
    f.document.SetProject(testsupport::MakeFullProject(f.files));
    auto& p = *f.document.GetProject()->GetParameters();
    f.document.StartAnalyzer(p.m_inputDataFile.get());
    f.document.StartAnalyzer(p.m_outputDataFile.get());
    f.document.StartAnalyzer(p.m_externalDataFiles[0].get());
    // The external file gets an input analyzer like the input file; only the result gets an output
    // one.
    EXPECT_EQ(f.watchers.calls,
              (std::vector<std::string>{"StartAnalyzer input", "StartAnalyzer output", "StartAnalyzer input"}));
    // The analyzer keeps the document generation it started under.
    EXPECT_EQ(f.watchers.analyzers.at(p.m_inputDataFile.get()).generation, f.document.GetGeneration());

    Outils_Application::StartTimeAndPosition start;
    start.timeFound = true;
    start.timeOrigin.SetTicks(1234);
    start.positionFound = true;
    start.position.m_latitude = 47.5;
    // The fake answers this start for the input file, which the document copies into its out
    // parameters.
    f.watchers.startResults[p.m_inputDataFile.get()] = start;
    bool timeFound = false, positionFound = false;
    Outils_Temps::CDateTime time;
    Metier_Positioning::CPosition position;
    f.document.GetStartTimeAndPosition(p.m_inputDataFile.get(), timeFound, time, positionFound, position);
    EXPECT_TRUE(timeFound);
    EXPECT_EQ(time.GetTicks(), 1234u);
    EXPECT_TRUE(positionFound);
    EXPECT_EQ(position.m_latitude, 47.5);
    // The output file's analyzer finds no start.
    f.watchers.startResults[p.m_outputDataFile.get()] = start;
    f.document.GetStartTimeAndPosition(p.m_outputDataFile.get(), timeFound, time, positionFound, position);
    EXPECT_FALSE(timeFound);
    EXPECT_FALSE(positionFound);

    // Stopping answers true and the analyzer no longer runs; the wait cursor was shown and its
    // depth is back to zero.
    EXPECT_TRUE(f.document.StopAnalyzer(p.m_inputDataFile.get(), false));
    EXPECT_FALSE(f.watchers.analyzers.at(p.m_inputDataFile.get()).running);
    EXPECT_EQ(f.ui.waitCursorDepth, 0);
    EXPECT_GT(f.ui.waitCursorCount, 0);

    CVlmDataFile* input = p.m_inputDataFile.get();
    f.document.SetNewProject(true);
    // DeleteContents drops the project, clears the new-project flag and removes every analyzer.
    f.document.DeleteContents();
    EXPECT_EQ(f.document.GetProject(), nullptr);
    EXPECT_FALSE(f.document.IsNewProject());
    EXPECT_TRUE(f.watchers.analyzers.empty());
    // No project: nothing is asked (the pointer is an identity only).
    f.watchers.calls.clear();
    // The pointer to the freed input file serves only as a key; nothing reads through it.
    f.document.GetStartTimeAndPosition(input, timeFound, time, positionFound, position);
    EXPECT_TRUE(f.watchers.calls.empty());
    EXPECT_FALSE(timeFound);
}

} // namespace
