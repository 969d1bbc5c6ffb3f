#include "exporters/Velin2Geo/GdalWriteCheck.h"

#include "testsupport/TempDir.h"

#include <cpl_vsi.h>
#include <gdal_priv.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

using Application_Velin2Geo::CGdalWriteCheck;

namespace
{
// While it lives, this process may not write files past `bytes` (as on a full disk, writes
// then fail with EFBIG).
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int) = nullptr;
};

// Writes `bytes` bytes to a new file through GDAL's file layer, in small pieces; whether GDAL said
// every call succeeded.
bool WriteThroughGdal(const std::string& path, std::size_t bytes)
{
    VSILFILE* file = VSIFOpenL(path.c_str(), "wb");
    if (!file)
        return false;
    const std::string piece(100, 'x');
    bool written = true;
    for (std::size_t done = 0; done < bytes; done += piece.size())
        written = VSIFWriteL(piece.data(), 1, piece.size(), file) == piece.size() && written;
    return VSIFCloseL(file) == 0 && written;
}

std::pair<std::uint64_t, std::uint64_t> Identity(const std::string& path)
{
    struct stat status{};
    ::stat(path.c_str(), &status);
    return {status.st_dev, status.st_ino};
}
}  // namespace

TEST(GdalWriteCheck, RemembersTheFirstWriteThatDidNotReachItsFile)
{
    GDALAllRegister();
    testsupport::TempDir dir;
    const std::string folder = dir.path().string();
    // Cut within the writes, and at the close that writes what was buffered.
    for (const std::size_t bytes : {std::size_t{300}, std::size_t{40'000}})
    {
        SCOPED_TRACE(bytes);
        const std::string path = folder + "/cut.bin";
        CGdalWriteCheck check(folder);
        {
            CFileSizeLimit limit(bytes - 50);
            WriteThroughGdal(path, bytes);
        }
        EXPECT_TRUE(check.Failed());
        EXPECT_EQ(check.Reason(), path + ": File too large");
    }
    // With room: nothing to say, and the file is known as written through the check.
    CGdalWriteCheck check(folder);
    const std::string path = folder + "/whole.bin";
    EXPECT_TRUE(WriteThroughGdal(path, 100'000));
    EXPECT_FALSE(check.Failed());
    EXPECT_EQ(check.Reason(), "");
    const auto [device, inode] = Identity(path);
    EXPECT_TRUE(check.WasWritten(device, inode));
}

TEST(GdalWriteCheck, SeesOnlyItsFolderWhileItLives)
{
    GDALAllRegister();
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "checked");
    std::filesystem::create_directory(dir / "checked2");
    const std::string folder = (dir / "checked").string();
    {
        CGdalWriteCheck check(folder);
        CFileSizeLimit limit(1000);
        // A folder whose name begins with the checked one's is another folder.
        EXPECT_FALSE(WriteThroughGdal((dir / "checked2" / "a.bin").string(), 5000));
        EXPECT_FALSE(check.Failed());
        const auto [device, inode] = Identity((dir / "checked2" / "a.bin").string());
        EXPECT_FALSE(check.WasWritten(device, inode));
    }
    // Once the check is gone, its folder's files are GDAL's again.
    CFileSizeLimit limit(1000);
    EXPECT_FALSE(WriteThroughGdal(folder + "/b.bin", 5000));
    CGdalWriteCheck later(folder);
    EXPECT_FALSE(later.Failed());
}
