#pragma once
// What the run-result tests share: a folder's entries, a result written as the engine writes it,
// the record of a lock file, and work done as another user.
#include "model/run/RunResult.h"
#include "platform/ProcessMark.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace runresulttests {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// A folder's entries: a file's bytes, a link's target ("-> target"), "(folder)" or "(special)".
inline Files FilesIn(const fs::path& folder)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string& what = files[entry.path().filename().string()];
        if (entry.is_symlink())
            what = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            what = testsupport::ReadFileBytes(entry.path());
        else
            what = entry.is_directory() ? "(folder)" : "(special)";
    }
    return files;
}

inline void Write(const Files& files, const fs::path& folder)
{
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, bytes)) << name;
}

// `text` with each "{}" replaced by `folder`.
inline std::string In(const fs::path& folder, std::string text)
{
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at))
        text.replace(at, 2, folder.string());
    return text;
}

inline mode_t ModeOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Makes the run's new result and writes `bytes` into it, as the engine's writers do.
inline void WriteResult(Metier_Velmar::CRunResult& run, const std::string& bytes)
{
    std::string error;
    ASSERT_TRUE(run.OpenResult(error)) << error;
    ASSERT_GE(run.ResultFile(), 0);
    ASSERT_EQ(::pwrite(run.ResultFile(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
}

// A forward or backward file made by the run, holding `bytes`.
inline void WriteIntermediate(Metier_Velmar::CRunResult& run, const std::string& suffix, const std::string& bytes)
{
    std::string error;
    const int fd = run.CreateIntermediateFile(suffix, error);
    ASSERT_GE(fd, 0) << error;
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    ASSERT_EQ(written, static_cast<ssize_t>(bytes.size()));
}

// Commits the run, which puts no file aside.
inline bool Commit(Metier_Velmar::CRunResult& run, std::string& error)
{
    std::vector<std::string> warnings;
    const bool committed = run.Commit(error, warnings);
    EXPECT_EQ(warnings, std::vector<std::string>());
    return committed;
}

// Whether a live run holds the result, as the window's look tells it.
inline bool IsBusy(const std::string& path)
{
    return Metier_Velmar::ResultPlaceProblem(path).rfind("The output file is being written by another run: ", 0) == 0;
}

// The names a run gives a file it could not put in place ("r.new-Ab12Cd.velout") shown as their
// form ("r.new-*.velout").
inline Files WithKeptNamesShown(const Files& files)
{
    Files shown;
    for (const auto& [name, bytes] : files) {
        const std::size_t at = name.find(".new-");
        const std::string end = at != std::string::npos && name.size() >= at + 11 ? name.substr(at + 11) : "/";
        shown[end.empty() || end.front() == '.' ? name.substr(0, at) + ".new-*" + end : name] = bytes;
    }
    return shown;
}

inline Metier_Velmar::CRunResult::EBegin Begin(Metier_Velmar::CRunResult& run, const std::string& path,
                                               std::string& error,
                                               Metier_Velmar::EIntermediateFiles intermediate =
                                                   Metier_Velmar::EIntermediateFiles::none)
{
    std::vector<std::string> warnings;
    const auto begun = run.Begin(path, intermediate, error, warnings);
    EXPECT_EQ(warnings, std::vector<std::string>());
    return begun;
}

// The record in a result's lock file, and the name it gives the file of `role` ("" when none).
inline Metier_Velmar::SRunRecord RecordOf(const std::string& resultPath)
{
    Metier_Velmar::SRunRecord record;
    EXPECT_EQ(Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(resultPath + ".lock"), record),
              Metier_Velmar::ERecordText::ours);
    return record;
}
inline std::string RecordedName(const Metier_Velmar::SRunRecord& record, const std::string& role)
{
    for (const auto& file : record.files)
        if (file.role == role)
            return file.name;
    return {};
}
// The file a live run writes its new result to, as its lock file names it.
inline fs::path OwnResultFile(const std::string& resultPath)
{
    return fs::path(resultPath).parent_path() / RecordedName(RecordOf(resultPath), "result");
}

// The mark of a process of this machine that runs: its number and real start.
inline platform::SProcessMark LiveMark(pid_t pid)
{
    platform::SProcessMark mark = platform::CurrentProcessMark();
    mark.pid = pid;
    mark.start = 0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22)
            mark.start = std::stoull(field);
    EXPECT_EQ(platform::ProcessState(mark), platform::EProcessState::running) << pid;
    return mark;
}

// Other users: two of one group, as on a shared disk.
constexpr uid_t kUserA = 50001;
constexpr uid_t kUserB = 50002;
constexpr gid_t kGroup = 50000;

// Runs as other users need root.
inline bool CanBeOtherUsers() { return ::geteuid() == 0; }

// `work` done in a child process that became `user` (root stays root); what it returns, or a
// text that says why the child did not return.
inline std::string AsUser(uid_t user, const std::function<std::string()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child < 0)
        return "(no fork)";
    if (child == 0) {
        ::close(pipe[0]);
        ::umask(022);
        if (user != 0 && (::setgroups(1, &kGroup) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0 ||
                          ::setresuid(user, user, user) != 0))
            ::_exit(2);
        const std::string text = work();
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(pipe[1], text.data() + done, text.size() - done);
            if (n <= 0)
                ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(the child as user " + std::to_string(user) + " ended with status " + std::to_string(status) + ")";
    return text;
}

// What a begin, a look and a settle tell about a result, done by one user.
struct SOutcome {
    Metier_Velmar::CRunResult::EBegin begun = Metier_Velmar::CRunResult::EBegin::failed;
    std::string error;
    std::vector<std::string> warnings;
    std::string look;
    Metier_Velmar::ESettleDeadRun settled = Metier_Velmar::ESettleDeadRun::nothing;
    std::string note;

    bool operator==(const SOutcome&) const = default;

    std::string Text() const
    {
        std::string text = std::to_string(static_cast<int>(begun)) + "\n" + error + "\n" + look + "\n" +
                           std::to_string(static_cast<int>(settled)) + "\n" + note + "\n";
        for (const std::string& warning : warnings)
            text += warning + "\n";
        return text;
    }
    static SOutcome FromText(const std::string& text)
    {
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        SOutcome outcome;
        if (lines.size() < 5) {
            outcome.error = text;
            return outcome;
        }
        outcome.begun = static_cast<Metier_Velmar::CRunResult::EBegin>(std::stoi(lines[0]));
        outcome.error = lines[1];
        outcome.look = lines[2];
        outcome.settled = static_cast<Metier_Velmar::ESettleDeadRun>(std::stoi(lines[3]));
        outcome.note = lines[4];
        outcome.warnings.assign(lines.begin() + 5, lines.end());
        return outcome;
    }
};

inline std::ostream& operator<<(std::ostream& out, const SOutcome& outcome) { return out << outcome.Text(); }

// A run begun over `path` (and abandoned at once), then the window's look, then a settle, as
// `user` (0: in this process).
inline SOutcome Attempt(const std::string& path, Metier_Velmar::EIntermediateFiles intermediate, uid_t user = 0)
{
    const auto attempt = [&path, intermediate] {
        SOutcome outcome;
        {
            Metier_Velmar::CRunResult run;
            outcome.begun = run.Begin(path, intermediate, outcome.error, outcome.warnings);
        }
        outcome.look = Metier_Velmar::ResultPlaceProblem(path);
        outcome.settled = Metier_Velmar::SettleDeadRun(path, outcome.note);
        return outcome;
    };
    if (user == 0)
        return attempt();
    return SOutcome::FromText(AsUser(user, [&attempt] { return attempt().Text(); }));
}

} // namespace runresulttests
