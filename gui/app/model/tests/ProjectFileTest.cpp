/*
 * Tests project files. It covers the exact bytes of an empty project and byte-identical round
 * trips of a full one. It checks that older versions load and that unknown versions, other root
 * classes and every truncated stream are refused. It also checks how data paths are stored
 * relative to the project file and how read and write errors name their file. The FullProject
 * fixture writes a mission folder with its data files and builds a project over them. A save under
 * a file-size limit runs in a forked child so that the limit stays out of the test process.
 */
#include "common/tests/archive/ByteWriter.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "model/parameters/ParametersFile.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Metier_Velmar;
using archivetest::Bytes;
using archivetest::Hex;
namespace fs = std::filesystem;

// Concatenates 32-bit integers; the tests use this for each class's version header.
Bytes Versions(std::initializer_list<std::int32_t> versions) {
    Bytes b;
    for (std::int32_t v : versions)
        b.i32(v);
    return b;
}

// An object of three doubles preceded by its fixed version pair.
Bytes ThreeDoubles(double a, double b, double c) { return Versions({1, 1}).f64(a).f64(b).f64(c); }

// The default parameters as the second object of a stream (class 3, object 4).
Bytes DefaultParametersAfterProject() {
    const std::string zero = ThreeDoubles(0, 0, 0);
    Bytes b;
    // The field order mirrors the writer exactly. Any change to the stored layout of the
    // parameters must be made here too, or the golden-bytes test fails.
    b.newClass("CVlmSimulationParameters")
        .raw(Versions({4, 1, 1}).str())
        .i32(0).i32(0).i32(1).i32(0)
        .i32(1).i32(1).f64(-4.5).f64(48.3).f64(0).i32(0)
        .f64(1.0).i64(0).i64(0)
        .i32(0).i32(0).i32(0).i32(0)
        .newClass("CVlmTavixConfiguration").raw(Versions({4, 1, 1}).str())
        .newClass("CMisalignment").raw(zero)
        .i32(0)
        .u16(0x8007).raw(zero)
        .u16(0x8007).raw(zero)
        .newClass("CLeverArm").raw(zero)
        .u16(0x800B).raw(zero)
        .u16(0x800B).raw(zero)
        .u16(0x800B).raw(zero)
        .newClass("CVlmCurrentModeling").raw(Versions({1, 1, 1}).str()).f64(3600.0).f64(0.0)
        .newClass("CVlmTavixType").raw(Versions({1, 1, 1}).str()).i32(9).i32(2).i32(2).i32(1).i32(2).i32(1)
        .u16(0x800B).raw(zero)
        .newClass("CVlmDataFile").raw(Versions({3, 1, 1}).str()).u16(4).str16("").i32(0).i64(0)
        .u16(0x8015).raw(Versions({3, 1, 1}).str()).u16(4).str16("").i32(0).i64(0)
        .i32(0)
        .u8(0)
        .i64(0);
    return b;
}

// Expects the load to fail and returns its error text for the caller to search.
std::string LoadError(const std::string& bytes, const std::string& path = "/p/project.vlprj") {
    std::string error;
    EXPECT_EQ(LoadProject(bytes, path, error), nullptr);
    return error;
}

TEST(ProjectFile, EmptyProjectGoldenBytes) {
    CVlmProject project;
    // Classes and objects in stream order: project 1/2, parameters 3/4 and their content up
    // to 23, 1D settings 24/25, instant values 26/27; both settings name the project (2).
    Bytes expected;
    expected.newClass("CVlmProject")
        .raw(Versions({3, 1, 1}).str())
        .raw(DefaultParametersAfterProject().str())
        .newClass("CVlm1DSettings").raw(Versions({2, 1, 1}).str()).u16(2).i32(0)
        .newClass("CVlmInstantValuesSettings").raw(Versions({1, 1, 1}).str()).u16(2).i32(0).i32(0);
    // The comparison is exact; on failure the hex dump helps locate the first byte that differs.
    const std::string bytes = StoreProject(project, "/p/project.vlprj");
    EXPECT_EQ(bytes, expected.str()) << Hex(bytes);

    std::string error;
    auto read = LoadProject(bytes, "/p/project.vlprj", error);
    ASSERT_TRUE(read) << error;
    // Both settings objects point back to the project that was read, not to the one that was
    // written.
    EXPECT_EQ(read->Get1DSettings()->GetProjectObject(), read.get());
    EXPECT_EQ(read->GetInstantValuesSettings()->m_project, read.get());
    EXPECT_TRUE(read->GetDataModel()->m_layers.empty());
}

class FullProject : public ::testing::Test {
protected:
    void SetUp() override {
        // Writes the mission data files into the temporary folder; an empty input path means that
        // step failed.
        files = testsupport::WriteProjectFiles(dir.path() / "mission");
        ASSERT_FALSE(files.input.empty());
        project = testsupport::MakeFullProject(files);
        ASSERT_TRUE(project);
        // The project file sits beside the data files, so their paths are stored in relative form.
        path = (dir.path() / "mission" / "mission.vlprj").string();
    }

    testsupport::TempDir dir;
    testsupport::SProjectFiles files;
    std::unique_ptr<CVlmProject> project;
    std::string path;
};

TEST_F(FullProject, WritesIdenticalBytesAfterARead) {
    const std::string first = StoreProject(*project, path);
    std::string error;
    auto read = LoadProject(first, path, error);
    ASSERT_TRUE(read) << error;
    // Storing what was read gives the same bytes, so the round trip neither loses nor adds
    // anything.
    EXPECT_EQ(StoreProject(*read, path), first);
    // After a read, every object that something refers to is owned somewhere, so no unowned
    // objects are left over.
    EXPECT_TRUE(read->GetParameters()->m_unownedObjects.empty());
    // Paths beside the project file are stored relative to it.
    EXPECT_NE(first.find(Bytes().str16("./extra.velin").str()), std::string::npos);

    const CVlmSimulationParameters& p = *read->GetParameters();
    EXPECT_EQ(p.m_sensors.size(), 10u);
    // The second sensor's channel belongs to the external data file, which shows that references
    // between objects resolve to the very instances that were read.
    EXPECT_EQ(p.m_sensors[1]->m_channel->m_owner, p.m_externalDataFiles[0].get());
    EXPECT_TRUE(read->GetDataModel()->m_layers.empty()); // rebuilt by the document, never stored

    const auto& graphs = read->Get1DSettings()->m_graphs;
    ASSERT_EQ(graphs.size(), 2u);
    const auto& measure = dynamic_cast<const Metier_Velmar_Graphics::CVlm1DGraphMeasure&>(*graphs[0]);
    ASSERT_EQ(measure.m_curves.size(), 2u);
    EXPECT_EQ(measure.m_curves[1]->m_dataFile, p.m_externalDataFiles[0].get());
    EXPECT_EQ(read->Get1DSettings()->GetProjectObject(), read.get());

    const auto& values = *read->GetInstantValuesSettings();
    const auto& written = *project->GetInstantValuesSettings();
    ASSERT_EQ(values.m_measures.size(), 2u);
    ASSERT_EQ(values.m_enums.size(), 1u);
    // Each measure entry comes back with its identifying fields and its back pointer; every
    // measure in the fixture has kind 1.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(values.m_measures[i]->m_name, written.m_measures[i]->m_name);
        EXPECT_EQ(values.m_measures[i]->m_channelId, written.m_measures[i]->m_channelId);
        EXPECT_EQ(values.m_measures[i]->m_fieldIndex, written.m_measures[i]->m_fieldIndex);
        EXPECT_EQ(values.m_measures[i]->m_measureKind, 1);
        EXPECT_EQ(values.m_measures[i]->m_settings, &values);
    }
    // References to data files resolve to the parameters' own file objects, not to copies.
    EXPECT_EQ(values.m_measures[0]->m_dataFile, p.m_inputDataFile.get());
    EXPECT_EQ(values.m_measures[1]->m_dataFile, p.m_externalDataFiles[0].get());
    EXPECT_EQ(values.m_enums[0]->m_name, written.m_enums[0]->m_name);
}

// The bytes of a project of an older version: the current bytes up to the instant values,
// with the version and, for version 1, 1D settings of version 1 (no project).
std::string OlderVersion(const std::string& current, std::int32_t version) {
    // Cuts the stream where the 1D settings begin. Everything before that point, the project
    // header and the parameters, is shared with older versions.
    const std::string settingsTag = Bytes().newClass("CVlm1DSettings").str();
    const std::size_t settingsAt = current.find(settingsTag);
    std::string bytes = current.substr(0, settingsAt);
    bytes.replace(17, 4, Bytes().i32(version).str()); // after the project's class tag
    // Version 1 also had 1D settings of version 1, which carry no project reference.
    if (version == 1)
        return bytes + Bytes().newClass("CVlm1DSettings").raw(Versions({1, 1, 1}).str()).i32(0).str();
    // Version 2 keeps the current 1D settings and only drops the instant-values settings at the
    // end.
    return bytes + current.substr(settingsAt, current.find(Bytes().newClass("CVlmInstantValuesSettings").str()) - settingsAt);
}

TEST(ProjectFile, OlderVersionsLoadWithEmptyInstantValues) {
    const std::string path = "/p/project.vlprj";
    CVlmProject project;
    project.GetParameters()->m_inputDataFile->m_path = "/p/in.velin";
    project.GetParameters()->m_outputDataFile->m_path = "/p/project.velout";
    const std::string current = StoreProject(project, path);
    for (const std::int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        std::string error;
        auto read = LoadProject(OlderVersion(current, version), path, error);
        ASSERT_TRUE(read) << error;
        ASSERT_TRUE(read->GetInstantValuesSettings());
        EXPECT_TRUE(read->GetInstantValuesSettings()->m_measures.empty());
        EXPECT_EQ(read->GetInstantValuesSettings()->m_project, read.get());
        // Version 1 settings name no project: the project mends the back pointer.
        EXPECT_EQ(read->Get1DSettings()->GetProjectObject(), read.get());
        // Saved again, it is a version-3 project.
        EXPECT_EQ(StoreProject(*read, path), current);
    }
}

TEST(ProjectFile, UnknownVersionsAndOtherRootsFail) {
    const std::string path = "/p/project.vlprj";
    const std::string current = StoreProject(CVlmProject(), path);
    std::string version4 = current;
    // Versions 4 and 0 lie just outside the range 1 to 3 that this file shows loading.
    version4.replace(17, 4, Bytes().i32(4).str());
    std::string version0 = current;
    version0.replace(17, 4, Bytes().i32(0).str());
    EXPECT_NE(LoadError(version4).find("bad schema"), std::string::npos);
    EXPECT_NE(LoadError(version0).find("bad schema"), std::string::npos);
    // A parameters file is not a project.
    const std::string parameters = StoreSimulationParameters(CVlmSimulationParameters(), path);
    EXPECT_NE(LoadError(parameters).find("bad class"), std::string::npos);
    // And the engine's reader refuses a project.
    std::string error;
    EXPECT_FALSE(LoadSimulationParameters(current, path, error));
    EXPECT_NE(error.find("bad class"), std::string::npos) << error;
    // An empty stream fails at the very first read, with end of file.
    EXPECT_NE(LoadError("").find("end of file"), std::string::npos);
}

TEST_F(FullProject, ASensorWithoutItsChannelLoads) {
    // The fifth sensor; its null channel must survive a store, a load and a second store
    // unchanged.
    CVlmSensor* depth = project->GetParameters()->m_sensors[4].get();
    depth->m_channel = nullptr;
    const std::string bytes = StoreProject(*project, path);
    std::string error;
    auto read = LoadProject(bytes, path, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->GetParameters()->m_sensors[4]->m_channel, nullptr);
    EXPECT_EQ(StoreProject(*read, path), bytes);
}

TEST_F(FullProject, EveryCutFailsCleanly) {
    const std::string full = StoreProject(*project, path);
    // Every proper prefix of a valid file, down to the empty one, must fail with end of file
    // rather than load partially.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const std::string error = LoadError(full.substr(0, n), path);
        EXPECT_NE(error.find("end of file"), std::string::npos) << n << ": " << error;
    }
}

TEST_F(FullProject, AFolderMovedWithItsDataLoads) {
    std::string error;
    // Written to disk with data paths relative to the project's folder, so moving the folder
    // carries them along.
    ASSERT_TRUE(WriteProjectFile(*project, path, error)) << error;
    const fs::path moved = dir.path() / "elsewhere" / "copy";
    fs::create_directories(moved.parent_path());
    fs::rename(dir.path() / "mission", moved);
    auto read = ReadProjectFile((moved / "mission.vlprj").string(), error);
    ASSERT_TRUE(read) << error;
    // The paths come back absolute, resolved against the new location.
    EXPECT_EQ(read->GetParameters()->m_inputDataFile->m_path, (moved / "mission.velin").string());
    EXPECT_EQ(read->GetParameters()->m_externalDataFiles[0]->m_path, (moved / "extra.velin").string());
    // The data model can be rebuilt from the moved files, which shows they were found.
    read->RebuildDataModel();
    EXPECT_FALSE(read->GetDataModel()->m_layers.empty());
}

TEST(ProjectFile, PathsWrittenOnWindows) {
    // A project written on Windows beside a "data" folder: backslashes separate, and a drive
    // path stays as written (it names no file here).
    CVlmProject project;
    // The input lies in a sibling folder of the project's folder, and the output lies under
    // another top-level folder, so it is stored as a path that climbs up to the root.
    project.GetParameters()->m_inputDataFile->m_path = "/w/data/in.velin";
    project.GetParameters()->m_outputDataFile->m_path = "/z/data/out.velout";
    std::string bytes = StoreProject(project, "/w/proj/p.vlprj");
    const std::string relative = Bytes().str16("../data/in.velin").str();
    const std::string absolute = Bytes().str16("../../z/data/out.velout").str();
    ASSERT_NE(bytes.find(relative), std::string::npos);
    // The stored strings are replaced with Windows forms: a relative path with backslashes and a
    // drive path.
    bytes.replace(bytes.find(relative), relative.size(), Bytes().str16("..\\data\\in.velin").str());
    bytes.replace(bytes.find(absolute), absolute.size(), Bytes().str16("C:\\data\\out.velout").str());
    std::string error;
    auto read = LoadProject(bytes, "/home/user/proj/p.vlprj", error);
    ASSERT_TRUE(read) << error;
    // The backslash path is resolved against the new project folder, /home/user/proj, which gives
    // /home/user/data/in.velin.
    EXPECT_EQ(read->GetParameters()->m_inputDataFile->m_path, "/home/user/data/in.velin");
    EXPECT_EQ(read->GetParameters()->m_outputDataFile->m_path, "C:\\data\\out.velout");
}

// Relative paths (the working folder's) are saved as the files they name, whatever the form
// of the project's path and of the data paths.
TEST_F(FullProject, RelativePathsSaveTheFilesTheyName) {
    const fs::path folder = fs::canonical(dir.path());
    // For the rest of this scope, relative paths resolve against the canonical temporary folder.
    testsupport::ScopedWorkingFolder working(folder);
    const std::string absoluteProject = (folder / "mission" / "mission.vlprj").string();
    CVlmSimulationParameters& p = *project->GetParameters();
    const std::string names[] = {"mission.velin", "mission.velout", "extra.velin"};
    CVlmDataFile* dataFiles[] = {p.m_inputDataFile.get(), p.m_outputDataFile.get(), p.m_externalDataFiles[0].get()};
    // All four combinations of a relative or absolute project path with relative or absolute data
    // paths are tried; each is saved and then read back by the absolute project path.
    for (const bool relativeProject : {false, true}) {
        for (const bool relativeData : {false, true}) {
            SCOPED_TRACE(std::string(relativeProject ? "relative" : "absolute") + " project, " +
                         (relativeData ? "relative" : "absolute") + " data paths");
            for (std::size_t i = 0; i < 3; ++i)
                dataFiles[i]->m_path = relativeData ? "./mission/../mission/" + names[i]
                                                    : (folder / "mission" / names[i]).string();
            std::string error;
            ASSERT_TRUE(WriteProjectFile(*project, relativeProject ? "mission/mission.vlprj" : absoluteProject, error))
                << error;
            auto read = ReadProjectFile(absoluteProject, error);
            ASSERT_TRUE(read) << error;
            const CVlmSimulationParameters& r = *read->GetParameters();
            EXPECT_EQ(r.m_inputDataFile->m_path, (folder / "mission" / "mission.velin").string());
            EXPECT_EQ(r.m_outputDataFile->m_path, (folder / "mission" / "mission.velout").string());
            ASSERT_EQ(r.m_externalDataFiles.size(), 1u);
            EXPECT_EQ(r.m_externalDataFiles[0]->m_path, (folder / "mission" / "extra.velin").string());
            // Read by its relative path, the same files.
            auto again = ReadProjectFile("mission/mission.vlprj", error);
            ASSERT_TRUE(again) << error;
            EXPECT_EQ(again->GetParameters()->m_inputDataFile->m_path, r.m_inputDataFile->m_path);
        }
    }
}

// A backslash in a folder's name is part of the name: the project in "back\slash" reads its
// own data, not that of "back/slash".
TEST_F(FullProject, ABackslashInAFolderNameIsNoSeparator) {
    // On this platform a backslash is an ordinary character, so these are two distinct folders.
    const fs::path own = dir.path() / "back\\slash";
    const fs::path other = dir.path() / "back" / "slash";
    // Both folders hold the same data files, so reading the wrong folder would not fail; it would
    // only show up as a different path.
    for (const fs::path& folder : {own, other}) {
        fs::create_directories(folder);
        for (const char* name : {"mission.velin", "mission.velout", "extra.velin"})
            fs::copy_file(dir.path() / "mission" / name, folder / name);
    }
    CVlmSimulationParameters& p = *project->GetParameters();
    p.m_inputDataFile->m_path = (own / "mission.velin").string();
    p.m_outputDataFile->m_path = (own / "mission.velout").string();
    p.m_externalDataFiles[0]->m_path = (own / "extra.velin").string();
    const std::string projectPath = (own / "mission.vlprj").string();
    std::string error;
    ASSERT_TRUE(WriteProjectFile(*project, projectPath, error)) << error;
    auto read = ReadProjectFile(projectPath, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->GetParameters()->m_inputDataFile->m_path, (own / "mission.velin").string());
    EXPECT_EQ(read->GetParameters()->m_outputDataFile->m_path, (own / "mission.velout").string());
    EXPECT_EQ(read->GetParameters()->m_externalDataFiles[0]->m_path, (own / "extra.velin").string());
}

TEST(ProjectFile, MissingAndOversizedFilesAreNamed) {
    testsupport::TempDir dir;
    std::string error;
    const std::string missing = (dir.path() / "none.vlprj").string();
    EXPECT_FALSE(ReadProjectFile(missing, error));
    EXPECT_NE(error.find(missing), std::string::npos);
    const std::string cut = (dir.path() / "cut.vlprj").string();
    // The first 100 bytes of a valid project make a truncated file, and the error must name both
    // the cause and the path.
    ASSERT_TRUE(testsupport::WriteFileBytes(cut, StoreProject(CVlmProject(), cut).substr(0, 100)));
    EXPECT_FALSE(ReadProjectFile(cut, error));
    EXPECT_NE(error.find("end of file"), std::string::npos);
    EXPECT_NE(error.find(cut), std::string::npos);
    const std::string big = (dir.path() / "big.vlprj").string();
    std::ofstream(big).close();
    // One byte over the largest size the reader accepts.
    fs::resize_file(big, kMaxProjectFileSize + 1);
    EXPECT_FALSE(ReadProjectFile(big, error));
    EXPECT_NE(error.find(big), std::string::npos);
}

// A project path that cannot be opened says why, after "cannot open <path>: ".
TEST(ProjectFile, APathThatCannotBeOpenedSaysWhy) {
    testsupport::TempDir dir;
    const std::string missing = (dir.path() / "none.vlprj").string();
    const std::string folder = (dir.path() / "folder.vlprj").string();
    fs::create_directory(folder);
    const std::string fifo = (dir.path() / "fifo.vlprj").string();
    // Opening a FIFO for reading would wait for a writer, so the reader must refuse it as not a
    // regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = (dir.path() / "locked.vlprj").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(locked, StoreProject(CVlmProject(), locked)));
    ::chmod(locked.c_str(), 0);
    const std::pair<std::string, std::string> cases[] = {
        {missing, "No such file or directory"},
        {folder, "not a regular file (a folder)"},
        {fifo, "not a regular file (a FIFO)"},
        {locked, "Permission denied"},
    };
    for (const auto& [path, reason] : cases) {
        if (path == locked && ::geteuid() == 0)
            continue; // no permission holds for root
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(ReadProjectFile(path, error));
        // The whole message is compared, so its wording is fixed.
        EXPECT_EQ(error, "cannot open " + path + ": " + reason);
    }
}

// Saves `project` to `path` in a child process whose files may not grow past `limit` bytes;
// the child's error text, or "saved".
std::string SaveUnderSizeLimit(const CVlmProject& project, const std::string& path, rlim_t limit) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    // In the child, ignoring SIGXFSZ makes a write past the limit fail with an error instead of
    // ending the process.
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        std::string error;
        const std::string answer = WriteProjectFile(project, path, error) ? "saved" : error;
        // The answer goes back through the pipe; _exit leaves the forked copy without running the
        // test framework's exit handlers.
        [[maybe_unused]] const ssize_t n = ::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[512];
    // Reads until the child's end of the pipe closes when the child exits.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return answer;
}

TEST_F(FullProject, ASaveFailingMidWriteLeavesTheOldFile) {
    std::string error;
    CVlmProject empty;
    // An empty project is written first, so the existing file is smaller than the new save.
    ASSERT_TRUE(WriteProjectFile(empty, path, error)) << error;
    const std::string before = testsupport::ReadFileBytes(path);
    const std::string bigger = StoreProject(*project, path);
    // The limit allows the old size plus 100 bytes, so the larger save must run out of room
    // partway through.
    ASSERT_GT(bigger.size(), before.size() + 100);

    const std::string answer = SaveUnderSizeLimit(*project, path, before.size() + 100);
    EXPECT_NE(answer.find("cannot write " + path), std::string::npos) << answer;
    // The failed save leaves the existing file exactly as it was.
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    // Nothing is left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        ++entries;
    EXPECT_EQ(entries, 4u); // the three data files and the project file

    // Without the limit the same save replaces the file whole.
    EXPECT_EQ(SaveUnderSizeLimit(*project, path, RLIM_INFINITY), "saved");
    EXPECT_EQ(testsupport::ReadFileBytes(path), bigger);
}

TEST(ProjectFile, ASaveIntoAMissingFolderNamesThePath) {
    std::string error;
    // The parent folder does not exist, so the save fails and the message must name the full path.
    const std::string path = "/nonexistent-folder-for-a-test/p.vlprj";
    EXPECT_FALSE(WriteProjectFile(CVlmProject(), path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST_F(FullProject, TheEngineRefusesAProjectAsItsParameters) {
    std::string error;
    ASSERT_TRUE(WriteProjectFile(*project, path, error)) << error;
    const std::string start = (dir.path() / "start.txt").string();
    std::ofstream(start) << "start\n";
    // Runs the engine program with the project given as its parameters file, together with the
    // start file.
    const auto run = testsupport::RunProgram({std::string(INERTIAL_BIN_DIR) + "/Kalfus", "/remote", path}, start);
    // The engine knows none of the windowed program's classes.
    EXPECT_NE(run.output.find("unknown class CVlmProject"), std::string::npos) << run.output;
}

} // namespace
