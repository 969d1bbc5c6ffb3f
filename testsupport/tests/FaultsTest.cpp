// The preloaded fault library, seen from a probe program that makes the calls it is told to.
#include "Probe.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/Faults.h"
#include "testsupport/process/StopAt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

using probe::Read;
using probe::WaitFor;

// Starts the probe as this process's own user, leaving the optional user of probe::Start unset,
// and returns its process id.
pid_t StartProbe(const std::vector<std::string>& calls, const std::vector<std::string>& entries,
                 const fs::path& folder, const fs::path& out, const fs::path& err)
{
    return probe::Start(calls, entries, folder, out, err);
}

// The files of a folder with their content.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    // Lists only the top level, keyed by name, so a file left in a subfolder or a missing file
    // shows as a difference from the expected map, whatever order the directory lists them in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = Read(entry.path());
    return files;
}

// One row of the table below: the rules, the calls the probe makes in "work", and everything that
// should be seen once it has ended or stopped.
struct SCase
{
    const char* name;
    // The rule text given to CFaults, several rules joined by ';'.
    std::string rules;
    std::vector<std::string> calls;  // in a folder that holds a, b, c and d, each its own name
    int end;                         // the exit code, or -SIGKILL or -SIGSTOP
    std::string output;              // printed by then
    std::map<std::string, std::string> files;  // the folder by then
    // What the library wrote to standard error; it stays empty when every rule could be read.
    std::string errors = {};
    std::string continued = {};  // printed once a stopped probe goes on, to its exit (0)
};

// Each case runs in a fresh temporary folder, so no file or count carries over from one case to
// the next.
TEST(Faults, ActOnTheChosenCallsOfAProgram)
{
    // Worked examples: in the second case unlink=EIO@2 fails only the second unlink, on b, so b
    // stays, while flock=ENOLCK has no count and fails both flock calls. In the folder case,
    // "unlink c" is both the second unlink and the third call on the folder; the unlink rule comes
    // first, so EPERM acts, and unlink d afterwards passes because neither count is due again.
    const SCase cases[] = {
        {"an errno fails, without making it, a call with either path ending so",
         "link:/c=EMLINK;rename:/a=EXDEV",
         {"link", "./a", "./x", "link", "./b", "./c", "rename", "./b", "./y", "rename", "./a", "./z"},
         0,
         "link a x: ok\nlink b c: EMLINK\nrename b y: ok\nrename a z: EXDEV\n",
         {{"a", "a"}, {"c", "c"}, {"d", "d"}, {"x", "a"}, {"y", "b"}}},
        {"a count picks one call; without, an errno fails each",
         "unlink=EIO@2;flock=ENOLCK",
         {"flock", "./d", "unlink", "./a", "unlink", "./b", "unlink", "./c", "flock", "./d"},
         0,
         "flock d: ENOLCK\nunlink a: ok\nunlink b: EIO\nunlink c: ok\nflock d: ENOLCK\n",
         {{"b", "b"}, {"d", "d"}}},
        {"kill ends the program right after the counted call, its effect on disk",
         "rename:/c=kill@2",
         {"rename", "./a", "./c", "rename", "./b", "./c", "unlink", "./d"},
         -SIGKILL,
         "rename a c: ok\n",
         {{"c", "b"}, {"d", "d"}}},
        {"stop stops the program right after the call until it is continued",
         "exchange=stop",
         {"exchange", "./a", "./b", "unlink", "./a"},
         -SIGSTOP,
         "",
         {{"a", "b"}, {"b", "a"}, {"c", "c"}, {"d", "d"}},
         "",
         "exchange a b: ok\nunlink a: ok\n"},
        {"other calls, other paths and other fcntl commands pass through",
         "lock=ENOLCK;fsync:/c=EIO;unlink:/a=EPERM;tmpfile:/elsewhere=ENOSPC",
         {"flock", "./d", "lock", "./d", "fsync", "./d", "fsync", "./c", "dupfd", "./d", "tmpfile", ".",
          "unlink", "./b", "link", "./a", "./x"},
         0,
         "flock d: ok\nlock d: ENOLCK\nfsync d: ok\nfsync c: EIO\ndupfd d: ok\ntmpfile .: ok\nunlink b: ok\n"
         "link a x: ok\n",
         {{"a", "a"}, {"c", "c"}, {"d", "d"}, {"x", "a"}}},
        {"a rule that cannot be read is reported and ignored, the others kept",
         "chmod=EIO;unlink=EWHAT;link:=EIO;fsync=EIO@0;fsync=EIO@x;unlink;;tmpfile=ENOSPC",
         {"unlink", "./a", "fsync", "./b", "link", "./c", "./x", "tmpfile", "."},
         0,
         "unlink a: ok\nfsync b: ok\nlink c x: ok\ntmpfile .: ENOSPC\n",
         {{"b", "b"}, {"c", "c"}, {"d", "d"}, {"x", "c"}},
         "faults: ignored rule \"chmod=EIO\": unknown call\n"
         "faults: ignored rule \"unlink=EWHAT\": unknown action\n"
         "faults: ignored rule \"link:=EIO\": empty path end\n"
         "faults: ignored rule \"fsync=EIO@0\": bad count\n"
         "faults: ignored rule \"fsync=EIO@x\": bad count\n"
         "faults: ignored rule \"unlink\": no '=' before an action\n"},
        {"a call counts for its own rules and the folder's alike; the first due acts",
         "unlink=EPERM@2;folder:/work=ENOSPC@3",
         {"unlink", "./a", "rename", "./b", "./x", "unlink", "./c", "unlink", "./d"},
         0,
         "unlink a: ok\nrename b x: ok\nunlink c: EPERM\nunlink d: ok\n",
         {{"c", "c"}, {"x", "b"}}},
        {"a write rule acts on writes of data to the file a descriptor names; '*' stands for any "
         "characters but '/'",
         "write:/w*k/b=ENOSPC;write:/t*/c=EIO",
         {"write", "./a", "write", "./b", "write", "./c"},
         0,
         "write a: ok\nwrite b: ENOSPC\nwrite c: ok\n",
         {{"a", "aw"}, {"b", "b"}, {"c", "cw"}, {"d", "d"}}},
        {"statfs shows the file system a rule chooses for every call it matches, or fails",
         "statfs:/a=nfs;statfs:/b=fuse;statfs:/c=EIO;statfs=kill;unlink=nfs",
         {"statfs", "./a", "fstatfs", "./b", "statfs", "./c", "fstatfs", "./a", "unlink", "./d"},
         0,
         "statfs a: 6969\nfstatfs b: 65735546\nstatfs c: EIO\nfstatfs a: 6969\nunlink d: ok\n",
         {{"a", "a"}, {"b", "b"}, {"c", "c"}},
         "faults: ignored rule \"statfs=kill\": statfs fails with an errno or shows a file system\n"
         "faults: ignored rule \"unlink=nfs\": a file system is shown by statfs alone\n"},
        {"a folder rule kills right after its call even when the call failed",
         "folder:/work=kill@2",
         {"unlink", "./a", "unlink", "./a", "unlink", "./b"},
         -SIGKILL,
         "unlink a: ok\n",
         {{"b", "b"}, {"c", "c"}, {"d", "d"}}},
        {"a folder rule stops right after its call until the program is continued",
         "folder:/work=stop@2;folder:/elsewhere=EIO",
         {"rename", "./a", "./x", "fsync", "./b", "unlink", "./c"},
         -SIGSTOP,
         "rename a x: ok\n",
         {{"b", "b"}, {"c", "c"}, {"d", "d"}, {"x", "a"}},
         "",
         "fsync b: ok\nunlink c: ok\n"},
    };
    for (const SCase& c : cases)
    {
        // A failed expectation names the case it came from.
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        // The folder must be called "work", because the folder rules in the table match the path
        // end "/work".
        const fs::path folder = dir / "work";
        fs::create_directories(folder);
        for (const char* name : {"a", "b", "c", "d"})
            ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, name));
        // The stopped probe also preloads the library that stops at an open: both act.
        const testsupport::CStopAt stopAt(dir.path().string());
        const std::vector<std::string> faults = testsupport::CFaults(c.rules).Environment();
        // Only the cases that end stopped preload the stop library as well, and its entries are
        // merged with the fault library's so that the probe loads both.
        const pid_t pid = StartProbe(c.calls, c.end == -SIGSTOP ? testsupport::MergeEnvironments(stopAt.Environment(), faults) : faults,
                                     folder, dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        // WaitFor also returns when the probe stops, so a stopped probe is still alive here and
        // can be inspected and continued.
        const int end = WaitFor(pid);
        EXPECT_EQ(end, c.end);
        // For a killed or stopped probe, this is only what it had printed before the signal.
        EXPECT_EQ(Read(dir / "out"), c.output);
        EXPECT_EQ(Files(folder), c.files);
        EXPECT_EQ(Read(dir / "err"), c.errors);
        // Checks the stopped process itself: both libraries must be mapped into it, and it must
        // then run on to exit 0.
        if (end == -SIGSTOP)
        {
            // The process's memory map lists every file it has mapped, which includes the
            // preloaded shared libraries.
            const std::string maps = Read("/proc/" + std::to_string(pid) + "/maps");
            EXPECT_NE(maps.find("/libfaults.so"), std::string::npos);
            EXPECT_NE(maps.find("/libstopat.so"), std::string::npos);
            // Lets the stopped probe go on; the second WaitFor then sees it exit.
            kill(pid, SIGCONT);
            EXPECT_EQ(WaitFor(pid), 0);
            // The output file keeps growing, so the lines printed after the continue follow the
            // earlier ones.
            EXPECT_EQ(Read(dir / "out"), c.output + c.continued);
        }
    }
}

// Sets the process's file mode mask while it lives, for children that create files.
class CScopedUmask
{
public:
    // umask sets the new mask and returns the old one, which is kept so the destructor can put it
    // back.
    explicit CScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~CScopedUmask() { ::umask(m_old); }
    // Copying is deleted, so the old mask is put back once and only once.
    CScopedUmask(const CScopedUmask&) = delete;
    CScopedUmask& operator=(const CScopedUmask&) = delete;

private:
    mode_t m_old;
};

// The files under a folder, by path from it: their content, '|', their permissions in octal.
std::map<std::string, std::string> TreeState(const fs::path& folder)
{
    // Walks the whole tree but keeps regular files alone, so a folder such as "sub" or an empty
    // "m" leaves no entry.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ostringstream mode;
            // Keeps the permission bits and prints them in octal, so a file whose mode is 0644
            // shows as "644".
            mode << std::oct << static_cast<unsigned>(entry.status().permissions() & fs::perms::mask);
            // Keys are paths from the folder, such as "work/sub/e".
            files[fs::relative(entry.path(), folder).string()] = Read(entry.path()) + "|" + mode.str();
        }
    return files;
}

// A run of the probe over calls on "work", its "sub" folder and its sibling "other".
class CFolderRun
{
public:
    // One call of the probe, the line it prints and, when the folder rule on "work" counts it,
    // "<function> <paths from the tree>" as traced.
    struct SStep
    {
        // The probe's arguments for this step: the call's name, then its paths.
        std::vector<std::string> call;
        // The line the probe prints for the step, without its newline.
        std::string line;
        // Empty when the folder rule on "work" must not count the step.
        std::string counted = {};
    };

    // m_dir is declared before m_tree, so it is built first and m_tree can be made from its path.
    CFolderRun() : m_tree(m_dir / "tree")
    {
        for (const char* folder : {"work/sub", "other"})
            fs::create_directories(m_tree / folder);
        // Each file holds its letter four times, so "work/sub/e" holds "eeee".
        for (const char* name : {"work/a", "work/b", "work/c", "work/d", "work/sub/e", "other/f"})
        {
            const std::string letter = fs::path(name).filename().string();
            EXPECT_TRUE(testsupport::WriteFileBytes(m_tree / name, letter + letter + letter + letter));
            // Sets each starting file to 0644 explicitly, so the modes TreeState shows do not
            // depend on this process's umask.
            fs::permissions(m_tree / name, fs::perms(0644));
        }
    }

    const fs::path& Tree() const { return m_tree; }

    // The probe over `steps` in "work"; how it ended.
    int Run(const std::vector<SStep>& steps, const std::vector<std::string>& entries)
    {
        // Flattens the steps into one argument list, in order, so that a single probe runs them
        // all.
        std::vector<std::string> calls;
        for (const SStep& step : steps)
            calls.insert(calls.end(), step.call.begin(), step.call.end());
        // The forked probe inherits this mask; it stays in force until the probe has ended, so the
        // files it creates get a known mode (x and z end as 644).
        const CScopedUmask mask(022);
        const pid_t pid = StartProbe(calls, entries, m_tree / "work", m_dir / "out", m_dir / "err");
        EXPECT_GT(pid, 0);
        // When the probe could not start, returns -1000, the same value WaitFor gives when waiting
        // fails.
        return pid > 0 ? WaitFor(pid) : -1000;
    }

    std::string Output() const { return Read(m_dir / "out"); }
    std::string Errors() const { return Read(m_dir / "err"); }
    // The temporary folder that holds out, err and tree; the fault library also records its
    // counted calls there.
    const fs::path& Dir() const { return m_dir.path(); }

private:
    testsupport::TempDir m_dir;
    fs::path m_tree;
};

// The steps: those in "work" count, those in "sub" or "other" do not, nor do calls that change
// no entry. Each step makes at most one counted call, its last that changes the disk.
std::vector<CFolderRun::SStep> FolderSteps(const fs::path& tree)
{
    // Only the "create z" step uses this path: an absolute path into work must count just as "./"
    // does. Callers that only count the steps may pass an empty tree.
    const std::string work = (tree / "work").string();
    return {
        {{"tmpfile", "."}, "tmpfile .: ok", "open work"},
        {{"create", "./x"}, "create x: ok", "open work/x"},
        {{"flock", "./d"}, "flock d: ok"},
        {{"truncate", "./a"}, "truncate a: ok", "ftruncate work/a"},
        {{"chmod", "./b"}, "chmod b: ok", "fchmod work/b"},
        {{"fsync", "./c"}, "fsync c: ok", "fsync work/c"},
        {{"create", "sub/y"}, "create y: ok"},
        {{"rename", "../other/f", "../other/g"}, "rename f g: ok"},
        {{"link", "./d", "./dd"}, "link d dd: ok", "link work/d work/dd"},
        {{"chmodat", "./c"}, "chmodat c: ok", "fchmodat work/c"},
        {{"rename", "./x", "sub/x"}, "rename x x: ok", "rename work/x work/sub/x"},
        {{"fsyncdir", "."}, "fsyncdir .: ok", "fsync work"},
        {{"unlink", "./dd"}, "unlink dd: ok", "unlink work/dd"},
        {{"mkdir", "./m"}, "mkdir m: ok", "mkdir work/m"},
        {{"mkdir", "sub/n"}, "mkdir n: ok"},
        {{"rmdir", "./m"}, "rmdir m: ok", "rmdir work/m"},
        {{"fsyncdir", "sub"}, "fsyncdir sub: ok"},
        {{"unlink", "sub/y"}, "unlink y: ok"},
        {{"exchange", "./a", "./b"}, "exchange a b: ok", "renameat2 work/a work/b"},
        {{"tmpfile", "../other"}, "tmpfile other: ok"},
        {{"create", work + "/z"}, "create z: ok", "open work/z"},
        {{"fsync", "./missing"}, "fsync missing: ENOENT"},
        {{"lock", "../other/g"}, "lock g: ok"},
    };
}

// The folder rule counts exactly the calls on entries of its folder, once each, and says which.
TEST(Faults, AFolderRuleCountsEachCallOnTheFolder)
{
    CFolderRun run;
    const std::vector<CFolderRun::SStep> steps = FolderSteps(run.Tree());
    // A second counting rule, on rename, must leave the folder's trace as it is: the expected
    // trace below lists only the steps the folder rule counts.
    testsupport::CFaults faults("folder:/work=count;rename=count");
    // FolderCallTrace and FolderCalls below read what the library records in this folder.
    faults.RecordFolderCalls(run.Dir().string());
    ASSERT_EQ(run.Run(steps, faults.Environment()), 0);

    std::string output;
    std::vector<std::string> trace;
    for (const CFolderRun::SStep& step : steps)
    {
        output += step.line + "\n";
        if (!step.counted.empty())
        {
            // Trace lines are numbered from 1 in call order, so the first counted step gives "1
            // open work".
            std::string line = std::to_string(trace.size() + 1) + " " + step.counted;
            // Puts the tree's absolute path after the space before each "work", so "renameat2
            // work/a work/b" gets both of its paths made absolute. The next search starts past the
            // insertion point.
            for (std::size_t at = line.find(" work"); at != std::string::npos; at = line.find(" work", at + 1))
                line.insert(at + 1, run.Tree().string() + "/");
            trace.push_back(line);
        }
    }
    EXPECT_EQ(run.Output(), output);
    EXPECT_EQ(run.Errors(), "");
    EXPECT_EQ(faults.FolderCallTrace(), trace);
    EXPECT_EQ(faults.FolderCalls(), trace.size());
    // The state expected after all the steps. Truncate cut a to "aa" and chmod gave b 640;
    // exchange then swapped the two, so work/a holds "bbbb" at 640 and work/b holds "aa" at 644.
    // chmodat left c at 600, the link dd was unlinked again, and the created x (moved into sub)
    // and z are empty.
    const std::map<std::string, std::string> tree = {
        {"other/g", "ffff|644"},   {"work/a", "bbbb|640"}, {"work/b", "aa|644"},  {"work/c", "cccc|600"},
        {"work/d", "dddd|644"},    {"work/sub/e", "eeee|644"}, {"work/sub/x", "|644"}, {"work/z", "|644"}};
    EXPECT_EQ(TreeState(run.Tree()), tree);
}

// kill@N ends the program right after the N-th call on the folder: the disk as after the probe
// ran to that call's step, and nothing printed from that step on.
TEST(Faults, AFolderRuleKillsRightAfterEachCountedCall)
{
    // Only whether a step is counted matters here, so an empty tree will do.
    std::size_t total = 0;
    for (const CFolderRun::SStep& step : FolderSteps({}))
        total += step.counted.empty() ? 0 : 1;
    // n runs one past the number of counted calls; that last n is never due, so the probe runs to
    // its end.
    for (std::size_t n = 1; n <= total + 1; ++n)
    {
        SCOPED_TRACE("kill@" + std::to_string(n));
        // A second tree where the probe runs without faults, through the step of the n-th counted
        // call only, giving the output and disk that the killed run should match.
        CFolderRun expected;
        std::vector<CFolderRun::SStep> steps = FolderSteps(expected.Tree());
        std::size_t counted = 0;
        // counted grows only on counted steps, so through points at the step of the n-th counted
        // call, or is end() when n exceeds total.
        const auto through =
            std::find_if(steps.begin(), steps.end(), [&](const CFolderRun::SStep& step) { return !step.counted.empty() && ++counted == n; });
        // Runs the steps up to and including that one, or all of them when no such step exists;
        // for n = 1 that is the tmpfile step alone.
        ASSERT_EQ(expected.Run({steps.begin(), through == steps.end() ? through : through + 1}, {}), 0);

        CFolderRun killed;
        testsupport::CFaults faults("folder:/work=kill@" + std::to_string(n));
        faults.RecordFolderCalls(killed.Dir().string());
        const int end = killed.Run(FolderSteps(killed.Tree()), faults.Environment());
        std::string output = expected.Output();
        if (n <= total)
        {
            // Without the line of the step whose call it was.
            EXPECT_EQ(end, -SIGKILL);
            // Drops the last line: pop_back removes its newline, and the resize cuts back to just
            // after the line before it. "a\nb\n" becomes "a\n", and a single line becomes empty.
            output.pop_back();
            output.resize(output.find_last_of('\n') == std::string::npos ? 0 : output.find_last_of('\n') + 1);
        }
        else
            EXPECT_EQ(end, 0);
        EXPECT_EQ(killed.Output(), output);
        EXPECT_EQ(TreeState(killed.Tree()), TreeState(expected.Tree()));
        // The killed run counted exactly n calls before it died; a run that reaches its end counts
        // all total of them.
        EXPECT_EQ(faults.FolderCalls(), std::min(n, total));
    }
}

// As the kernel with fs.protected_regular at 2: an O_CREAT open of another's existing file in a
// sticky folder that others or its group may write fails, unless the folder's owner owns it.
TEST(Faults, TheProtectedRuleRefusesAnothersFileInAStickyFolder)
{
    // chown of a file to another user needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another user needs root";
    // When the kernel already refuses these opens, a refusal could not be told apart from the
    // rule's own.
    if (Read("/proc/sys/fs/protected_regular") != "0\n")
        GTEST_SKIP() << "fs.protected_regular is not 0: the kernel refuses such opens itself";
    // Every "theirs" file is given to this user, and so is the folder "owners".
    constexpr uid_t kOther = 50001;
    struct SFolder
    {
        const char* name;
        unsigned mode;
        uid_t owner;
    };
    // sticky is writable by others and group by its group, both with the sticky bit. closed has
    // the sticky bit but only its owner may write, plain has no sticky bit, and owners belongs to
    // the same user as the file in it.
    const SFolder folders[] = {{"sticky", 01777, 0}, {"group", 01770, 0}, {"closed", 01755, 0},
                               {"plain", 0777, 0},   {"owners", 01777, kOther}};
    // Every create but two targets an existing file owned by kOther. "sticky/mine" belongs to this
    // process's user and "sticky/new" does not exist yet.
    const std::vector<std::string> calls = {"create", "sticky/theirs", "create", "sticky/mine",   "create", "sticky/new",
                                            "create", "group/theirs",  "create", "closed/theirs", "create", "plain/theirs",
                                            "create", "owners/theirs"};
    struct SCase
    {
        std::string rules;
        std::string output;
        std::set<std::string> kept;  // refused, as they were; the others cut
    };
    // The first rule has no path end and refuses every case the kernel would refuse; the second,
    // with a path end, acts on sticky/theirs alone.
    const SCase cases[] = {
        {"protected=EACCES",
         "create theirs: EACCES\ncreate mine: ok\ncreate new: ok\ncreate theirs: EACCES\ncreate theirs: ok\n"
         "create theirs: ok\ncreate theirs: ok\n",
         {"sticky/theirs", "group/theirs"}},
        {"protected:sticky/theirs=EIO",
         "create theirs: EIO\ncreate mine: ok\ncreate new: ok\ncreate theirs: ok\ncreate theirs: ok\n"
         "create theirs: ok\ncreate theirs: ok\n",
         {"sticky/theirs"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.rules);
        testsupport::TempDir dir;
        const fs::path tree = dir / "tree";
        for (const SFolder& folder : folders)
        {
            fs::create_directories(tree / folder.name);
            const fs::path theirs = tree / folder.name / "theirs";
            ASSERT_TRUE(testsupport::WriteFileBytes(theirs, "theirs"));
            ASSERT_EQ(::chown(theirs.c_str(), kOther, kOther), 0);
            ASSERT_EQ(::chown((tree / folder.name).c_str(), folder.owner, folder.owner), 0);
            ASSERT_EQ(::chmod((tree / folder.name).c_str(), folder.mode), 0);
        }
        // Owned by this process's user, so the rule must let its open through.
        ASSERT_TRUE(testsupport::WriteFileBytes(tree / "sticky" / "mine", "mine"));
        // The probe runs as root, with the tree as its working folder, so the relative paths in
        // calls resolve inside it.
        const pid_t pid = StartProbe(calls, testsupport::CFaults(c.rules).Environment(), tree, dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitFor(pid), 0);
        EXPECT_EQ(Read(dir / "out"), c.output);
        EXPECT_EQ(Read(dir / "err"), "");
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), tree).string()] = Read(entry.path());
        std::map<std::string, std::string> expected;
        // Odd indices are the paths of the create pairs. An open that is let through empties the
        // file, or creates it empty for "new", while a refused one keeps "theirs".
        for (std::size_t i = 1; i < calls.size(); i += 2)
            expected[calls[i]] = c.kept.count(calls[i]) != 0 ? "theirs" : "";
        EXPECT_EQ(files, expected);
    }
}

// The stop library stops before an open for writing from the start (truncated or new) or for
// reading, as armed; a name opened in a folder's descriptor ends as "/<name>" does.
TEST(StopAt, StopsBeforeTheArmedOpen)
{
    struct SStopCase
    {
        const char* armed;
        std::vector<std::string> calls;  // in a folder that holds a and ba
        // Whether the probe must stop before its open.
        bool stops;
    };
    // "/x" does not match "./ax", because the slash must come just before the name. A plain path
    // end arms opens for writing alone, so it never stops "readnamed", and "read:" arms opens for
    // reading alone.
    const SStopCase cases[] = {
        {"/x", {"create", "./x"}, true},
        {"/x", {"createnew", "./x"}, true},
        {"x", {"createnew", "./x"}, true},
        {"/x", {"createnew", "./ax"}, false},
        {"/a", {"readnamed", "./a"}, false},
        {"read:/a", {"readnamed", "./a"}, true},
        {"read:/a", {"readnamed", "./ba"}, false},
        {"read:/x", {"createnew", "./x"}, false},
    };
    for (const SStopCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.armed) + " " + c.calls[0] + " " + c.calls[1]);
        testsupport::TempDir dir;
        const fs::path folder = dir / "work";
        fs::create_directories(folder);
        for (const char* name : {"a", "ba"})
            ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, name));
        const testsupport::CStopAt stopAt(dir.path().string());
        const std::string armed = c.armed;
        // rfind with position 0 tests for a prefix; substr(5) removes "read:" before ArmRead.
        ASSERT_TRUE(armed.rfind("read:", 0) == 0 ? stopAt.ArmRead(armed.substr(5)) : stopAt.Arm(armed));
        const pid_t pid = StartProbe(c.calls, stopAt.Environment(), folder, dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        // The line the probe prints once its open has passed, for example "createnew x: ok\n" for
        // "./x".
        const std::string line = c.calls[0] + " " + fs::path(c.calls[1]).filename().string() + ": ok\n";
        if (c.stops)
        {
            // The stop comes before the open, so nothing has been printed yet.
            ASSERT_EQ(WaitFor(pid), -SIGSTOP);
            EXPECT_TRUE(stopAt.Reached());
            EXPECT_EQ(Read(dir / "out"), "");
            kill(pid, SIGCONT);
        }
        // Stopped and continued or never stopped, every case must end with exit 0 and its one line
        // printed.
        EXPECT_EQ(WaitFor(pid), 0);
        EXPECT_EQ(Read(dir / "out"), line);
        EXPECT_EQ(stopAt.Reached(), c.stops);
    }
}

// Two preloads that each put themselves ahead of the same list: both ahead of it, each part once.
TEST(Faults, MergedEnvironmentsPreloadBothLibraries)
{
    const std::vector<std::string> stopAt = {"LD_PRELOAD=/l/libstopat.so:/pre.so", "STOPAT=/c",
                                             "ASAN_OPTIONS=x=1:verify_asan_link_order=0"};
    const std::vector<std::string> faults = {"LD_PRELOAD=/l/libfaults.so:/pre.so", "FAULTS=unlink=EIO",
                                             "ASAN_OPTIONS=x=1:verify_asan_link_order=0", "STOPAT=/d"};
    // Both preloads put themselves ahead of "/pre.so", and the merge keeps stopat, then faults,
    // then "/pre.so" once. Entries come in the first list's order; a name both lists hold, such as
    // STOPAT, takes the second list's value ("/d"), the shared ASAN_OPTIONS appears once, and
    // FAULTS, which only the second list has, comes last.
    const std::vector<std::string> merged = {"LD_PRELOAD=/l/libstopat.so:/l/libfaults.so:/pre.so", "STOPAT=/d",
                                             "ASAN_OPTIONS=x=1:verify_asan_link_order=0", "FAULTS=unlink=EIO"};
    EXPECT_EQ(testsupport::MergeEnvironments(stopAt, faults), merged);
}

} // namespace
