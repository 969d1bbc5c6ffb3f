/*
 * Fills CVersionInfo from the running program's version block and moves part of it through an
 * archive; each Assign stamps the read time with a local day count.
 */
#include "common/console/VersionInfo.h"

#include "common/archive/Archive.h"
#include "platform/ModulePath.h"
#include "platform/VersionBlock.h"

#include <ctime>

namespace Application {

namespace {

// Current local time as days since 1899-12-30, the day count used by stored dates.
double LocalDayCount()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // When the local time can't be converted, the day count is 0, the same value as before any
    // load.
    if (localtime_r(&now, &local) == nullptr)
        return 0.0;
    // Days from 1899-12-30 to 1970-01-01, then the local calendar date as if it were UTC.
    const std::time_t asUtc = timegm(&local);
    // 25569 is the day count at the epoch; a local time 129600 s after it gives 25569 + 1.5 =
    // 25570.5, the fraction being the time of day.
    return 25569.0 + static_cast<double>(asUtc) / 86400.0;
}

} // namespace

IMPLEMENT_SERIAL_CLASS(CVersionInfo, Persistance::CObject, 1)

void CVersionInfo::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_moduleName);
        ar.WriteString(m_fileVersion);
        ar.WriteString(m_productVersion);
        ar.WriteString(m_legalCopyright);
        ar.WriteString(m_productName);
        ar.WriteInt(m_readTimeStatus);
        ar.WriteDouble(m_readTime);
        return;
    }
    // Every value is read into a local before any member changes, so a read that throws leaves the
    // object as it was.
    std::string moduleName = ar.ReadString();
    std::string fileVersion = ar.ReadString();
    std::string productVersion = ar.ReadString();
    std::string legalCopyright = ar.ReadString();
    std::string productName = ar.ReadString();
    const std::int32_t status = ar.ReadInt();
    const double readTime = ar.ReadDouble();
    m_moduleName = std::move(moduleName);
    m_fileVersion = std::move(fileVersion);
    m_productVersion = std::move(productVersion);
    m_legalCopyright = std::move(legalCopyright);
    m_productName = std::move(productName);
    m_readTimeStatus = status;
    m_readTime = readTime;
}

void CVersionInfo::Load()
{
    platform::VersionBlock block;
    // A failed read returns before Assign, so nothing changes, the read time included.
    if (!platform::ReadVersionBlock(block))
        return;
    Assign(block, platform::ExecutablePath());
}

void CVersionInfo::Assign(const platform::VersionBlock& block, const std::string& programPath)
{
    m_readTime = LocalDayCount();
    // 0 marks the read time as valid.
    m_readTimeStatus = 0;
    m_fileDescription = block.fileDescription;
    m_fileVersion = block.fileVersion;
    m_productVersion = block.productVersion;
    m_legalCopyright = block.legalCopyright;
    m_productName = block.productName;
    m_buildNumber = block.buildNumber;
    m_buildReleaseDate = block.buildReleaseDate;
    m_moduleName = platform::ModuleNameOf(programPath);
}

} // namespace Application
