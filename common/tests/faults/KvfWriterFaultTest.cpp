// A packet-file writer that hits a full disk (file size limit in a child process) must
// report the failure, never success.
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes `packets` IMU packets under a file size limit of `limit` bytes; exit code 0 when
// every call answered success, 1 otherwise.
int WriteUnderLimit(const std::string& path, rlim_t limit, int packets) {
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        Persistance_Kvf_Velin::CKvfVelinFileV3 file;
        bool ok = file.Open(path, true) && file.Create(testsupport::MakeKvfHeader());
        const auto payload = testsupport::MakeDatedPayload(40, 1);
        for (int i = 0; ok && i < packets; ++i)
            ok = file.AppendPacket(0, payload.data(), static_cast<std::uint32_t>(payload.size()));
        ok = file.Close() && ok;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(KvfWriterFaultTest, FullDiskIsReported) {
    testsupport::TempDir dir;
    // Room for the header block and part of the packets only.
    EXPECT_EQ(WriteUnderLimit((dir / "full.velin").string(), 20000, 2000), 1);
}

TEST(KvfWriterFaultTest, RoomEnoughSucceeds) {
    testsupport::TempDir dir;
    EXPECT_EQ(WriteUnderLimit((dir / "room.velin").string(), 10'000'000, 200), 0);
}
