#include "engine/logs/KalfusLogs.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Application_Kalfus;
using Outils_Temps::CDateTimeSpan;

TEST(KalfusIntermediateDateLogger, PopsLastFirstThenEnds)
{
    CKalfusIntermediateDateLogger log;
    CDateTimeSpan date;
    EXPECT_FALSE(log.PopLast(date)); // nothing pushed
    for (std::int64_t t : {10, 20, -5, 40})
        ASSERT_TRUE(log.Push(CDateTimeSpan(t)));
    for (std::int64_t t : {40, -5, 20, 10}) {
        ASSERT_TRUE(log.PopLast(date));
        EXPECT_EQ(date.GetTicks(), t);
        EXPECT_TRUE(date.IsValid());
    }
    EXPECT_FALSE(log.PopLast(date));
    EXPECT_FALSE(log.IsOpen());
}

TEST(KalfusOutputDateLogger, RoundTripsRecordsAndCutsNames)
{
    CKalfusOutputDateLogger log;
    S_outputRequest a{CDateTimeSpan(123456789), "GPS", 0x1FF, 42};
    S_outputRequest b{CDateTimeSpan(-7), "ABCDEFGHIJKLMNOPQRST", 0, 0xFFFFFFFFu};
    S_outputRequest c{CDateTimeSpan(9), "", 0, 0};
    ASSERT_TRUE(log.Push(a));
    ASSERT_TRUE(log.Push(b));
    ASSERT_TRUE(log.Push(c));
    EXPECT_EQ(log.GetSize(), 3 * 29);

    S_outputRequest r;
    ASSERT_TRUE(log.Read(r));
    EXPECT_EQ(r.date.GetTicks(), 123456789);
    EXPECT_EQ(r.name, "GPS");
    EXPECT_EQ(r.tag, 0xFF);
    EXPECT_EQ(r.data, 42u);
    EXPECT_FALSE(log.Push(a)); // reading has started

    ASSERT_TRUE(log.Read(r));
    EXPECT_EQ(r.name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(r.data, 0xFFFFFFFFu);
    ASSERT_TRUE(log.Read(r));
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.date.GetTicks(), 9);
    EXPECT_FALSE(log.Read(r));
    EXPECT_FALSE(log.Read(r));
}

TEST(KalfusOutputDateLogger, ReadWithoutPushIsFalse)
{
    CKalfusOutputDateLogger log;
    S_outputRequest r;
    EXPECT_FALSE(log.Read(r));
}

TEST(KalfusIntermediateHeaveLogger, InterleavedPushAndReadKeepOrder)
{
    CKalfusIntermediateHeaveLogger log;
    CDateTimeSpan d;
    double h[4];
    ASSERT_TRUE(log.Push(CDateTimeSpan(1), 0.1, 0.2, 0.3, 0.4));
    ASSERT_TRUE(log.Read(d, h[0], h[1], h[2], h[3]));
    EXPECT_EQ(d.GetTicks(), 1);
    EXPECT_DOUBLE_EQ(h[3], 0.4);
    ASSERT_TRUE(log.Push(CDateTimeSpan(2), 1, 2, 3, 4));
    ASSERT_TRUE(log.Push(CDateTimeSpan(3), 5, 6, 7, 8));
    ASSERT_TRUE(log.Read(d, h[0], h[1], h[2], h[3]));
    EXPECT_EQ(d.GetTicks(), 2);
    EXPECT_DOUBLE_EQ(h[0], 1);
    ASSERT_TRUE(log.Read(d, h[0], h[1], h[2], h[3]));
    EXPECT_EQ(d.GetTicks(), 3);
    EXPECT_DOUBLE_EQ(h[2], 7);
    EXPECT_FALSE(log.Read(d, h[0], h[1], h[2], h[3]));
}

namespace {

// The temporary folder set to `folder` until it goes out of scope.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::filesystem::path& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_saved = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTmpdir()
    {
        if (m_saved)
            ::setenv("TMPDIR", m_saved->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> m_saved;
};

// What this process holds open in `folder`, as /proc names it.
std::vector<std::string> OpenFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> targets;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind(folder.string() + "/", 0) == 0)
            targets.push_back(target);
    }
    return targets;
}

} // namespace

// The log has no name once open, so that no process end (a kill included) leaves it behind;
// where the file system allows it, it never has one (no "LST" name, not even for a moment).
TEST(KalfusTempLog, FileHasNoNameOnceOpen)
{
    testsupport::TempDir dir;
    ScopedTmpdir tmpdir(dir.path());
    const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_RDWR, 0600);
    const bool unnamed = probe >= 0;
    if (unnamed)
        ::close(probe);

    CKalfusIntermediateDateLogger log;
    constexpr int kCount = 20000; // more than is gathered in memory: the file is written
    for (int k = 0; k < kCount; ++k)
        ASSERT_TRUE(log.Push(CDateTimeSpan(k)));
    CDateTimeSpan date;
    ASSERT_TRUE(log.PopLast(date));
    EXPECT_EQ(date.GetTicks(), kCount - 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    const std::vector<std::string> open = OpenFilesIn(dir.path());
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0].ends_with(" (deleted)")) << open[0];
    if (unnamed) {
        EXPECT_EQ(std::filesystem::path(open[0]).filename().string().find("LST"), std::string::npos) << open[0];
    }
    for (int k = kCount - 2; k >= 0; --k)
        ASSERT_TRUE(log.PopLast(date));
    EXPECT_EQ(date.GetTicks(), 0);
    EXPECT_FALSE(log.PopLast(date)); // the end: the file goes
    EXPECT_TRUE(OpenFilesIn(dir.path()).empty());
}

// A job's worth of records: they gather in memory and are read back through blocks, both from
// the end (the backward pass) and from the start (the merge), the last ones while still
// gathered.
TEST(KalfusIntermediateDateLogger, ManyRecordsCrossTheBuffersBothWays)
{
    constexpr int kCount = 50000; // 400 kB of dates
    CKalfusIntermediateDateLogger dates;
    CKalfusOutputDateLogger outputs;
    for (int k = 0; k < kCount; ++k) {
        ASSERT_TRUE(dates.Push(CDateTimeSpan(std::int64_t{k} * 50000)));
        ASSERT_TRUE(outputs.Push(S_outputRequest{CDateTimeSpan(std::int64_t{k} * 50000), "", 0, static_cast<std::uint32_t>(k)}));
    }
    EXPECT_EQ(dates.GetSize(), std::int64_t{kCount} * 8);
    CDateTimeSpan date;
    for (int k = kCount - 1; k >= 0; --k) {
        ASSERT_TRUE(dates.PopLast(date)) << k;
        ASSERT_EQ(date.GetTicks(), std::int64_t{k} * 50000) << k;
    }
    EXPECT_FALSE(dates.PopLast(date));
    S_outputRequest request;
    for (int k = 0; k < kCount; ++k) {
        ASSERT_TRUE(outputs.Read(request)) << k;
        ASSERT_EQ(request.data, static_cast<std::uint32_t>(k)) << k;
    }
    EXPECT_FALSE(outputs.Read(request));
}
