/*
 * Produces a large input file for benchmarks by repeatedly stamping four reusable packets with
 * growing dates and appending them. LargeVelinFile writes one such file per process into a
 * temporary folder that a static keeps alive, after checking the free disk space. Every later
 * caller gets the same path, or the same empty one.
 */
#include "testsupport/kvf/LargeVelinFile.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <cstdlib>
#include <memory>

#include <sys/statvfs.h>

namespace testsupport {

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;

bool WriteLargeVelinFile(const std::string& path, std::int64_t bytes)
{
    CKvfVelinFileV3 file;
    if (!file.Open(path, true) || !file.Create(MakeKvfHeader()))
        return false;
    CKvfVelinImuPacketV2 imu;
    CKvfVelinGpsPacketV2 gps;
    CKvfVelinDepthPacketV1 depth;
    CKvfVelinUtcPacketV2 utc;
    imu.Clear();
    gps.Clear();
    depth.Clear();
    utc.Clear();
    std::int64_t written = 0;
    // Step i is dated i * 50'000 ticks; GPS joins every 100th step, depth every 200th and UTC
    // every 1000th, all starting at step 0. `written` counts payloads plus packet overhead but not
    // the header, and the loop stops only after the step that reaches `bytes`, so the file ends
    // somewhat larger.
    for (std::int64_t i = 0; written < bytes; ++i) {
        const Outils_Temps::CDateTimeSpan date(i * 50'000);
        imu.SetDateValue(0, date);
        file.AppendPacket(E_velinImu, imu.GetData(), imu.GetSize());
        written += imu.GetSize() + kPacketOverhead;
        if (i % 100 == 0) {
            gps.SetDateValue(0, date);
            file.AppendPacket(E_velinGps1, gps.GetData(), gps.GetSize());
            written += gps.GetSize() + kPacketOverhead;
        }
        if (i % 200 == 0) {
            depth.SetDateValue(0, date);
            file.AppendPacket(E_velinDepth, depth.GetData(), depth.GetSize());
            written += depth.GetSize() + kPacketOverhead;
        }
        if (i % 1000 == 0) {
            utc.SetDateValue(0, date);
            file.AppendPacket(E_velinUtc, utc.GetData(), utc.GetSize());
            written += utc.GetSize() + kPacketOverhead;
        }
    }
    return file.Close();
}

const std::string& LargeVelinFile()
{
    static std::unique_ptr<TempDir> dir;
    static std::string path;
    static bool tried = false;
    if (tried)
        return path;
    // Set before any work, so a failed or skipped attempt is never retried and later calls return
    // the empty path.
    tried = true;
    const char* env = std::getenv("VIEWING_BENCH_MB");
    const std::int64_t megabytes = env ? std::atoll(env) : 512;
    dir = std::make_unique<TempDir>();
    struct statvfs info {};
    // Requires room for the file plus 512 MiB more; with the default of 512 that is 1024 MiB,
    // 1073741824 bytes.
    if (statvfs(dir->path().c_str(), &info) != 0
        || static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) < (megabytes + 512) << 20)
        return path;
    const std::string candidate = (dir->path() / "large.velin").string();
    if (WriteLargeVelinFile(candidate, megabytes << 20))
        path = candidate;
    return path;
}

} // namespace testsupport
