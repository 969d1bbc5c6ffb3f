#pragma once

#include "common/archive/Object.h"

#include <cstdint>
#include <string>

namespace platform {
struct VersionBlock;
}

namespace Application {

// The version texts of the running program (see platform/VersionBlock.h for where they come
// from). Empty until the first successful Load.
class CVersionInfo : public Persistance::CObject {
    DECLARE_SERIAL_CLASS(CVersionInfo)
public:
    CVersionInfo() = default;

    // Module name, file version, product version, copyright, product name, then the read time
    // (validity status, day count). The other texts are not stored and keep their values.
    void Serialize(Persistance::CArchive& ar) override;

    // Reads the running program's version block. On failure the object keeps what it held.
    void Load();
    // Takes the texts of `block` for the program at `programPath`; the module name is the path's
    // file name without its extension. Load calls it with the running program's block.
    void Assign(const platform::VersionBlock& block, const std::string& programPath);

    std::string GetFileDescription() const { return m_fileDescription; }
    std::string GetFileVersion() const { return m_fileVersion; }
    std::string GetProductVersion() const { return m_productVersion; }
    std::string GetLegalCopyright() const { return m_legalCopyright; }
    std::string GetProductName() const { return m_productName; }
    std::string GetModuleName() const { return m_moduleName; }
    std::string GetBuildNumber() const { return m_buildNumber; }
    std::string GetBuildReleaseDate() const { return m_buildReleaseDate; }
    // Local time of the last successful load as a day count from 1899-12-30 (0 before any).
    double GetReadTime() const { return m_readTime; }
    // Validity of the read time as stored: 0 valid, 1 invalid, 2 null.
    std::int32_t GetReadTimeStatus() const { return m_readTimeStatus; }

private:
    double m_readTime = 0.0;
    std::int32_t m_readTimeStatus = 0;
    std::string m_fileDescription;
    std::string m_fileVersion;
    std::string m_productVersion;
    std::string m_legalCopyright;
    std::string m_productName;
    std::string m_moduleName;
    std::string m_buildNumber;
    std::string m_buildReleaseDate;
};

} // namespace Application
