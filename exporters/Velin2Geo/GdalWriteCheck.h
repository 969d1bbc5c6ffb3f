#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Application_Velin2Geo
{

class CGdalWriteRecord;

// While it lives, every file GDAL opens under a folder goes through GDAL's own file layer with a
// check of each call that writes: a short write, a failed flush, seek, truncate or close, or a
// file or folder that could not be made for want of room is remembered, since not every driver
// reports them. Files that a driver's library writes without GDAL's file layer are not seen (see
// WasWritten). SQLite's databases (GeoPackage, SQLite, MBTiles) that the calling thread opens go
// through GDAL's file layer too while the check lives, instead of SQLite's own.
// One check per folder at a time; GDAL's drivers may write from their own threads.
class CGdalWriteCheck
{
public:
    // `folder`: the folder's path as GDAL is given it; its path without links is checked too, for
    // a driver that names its files so.
    explicit CGdalWriteCheck(const std::string& folder);
    ~CGdalWriteCheck();
    CGdalWriteCheck(const CGdalWriteCheck&) = delete;
    CGdalWriteCheck& operator=(const CGdalWriteCheck&) = delete;

    bool Failed() const;
    // "<path>: <the system's reason>" of the first failure, the path as GDAL gave it.
    std::string Reason() const;
    // Whether the file (by its identity) was opened for writing through the check.
    bool WasWritten(std::uint64_t device, std::uint64_t inode) const;

private:
    std::vector<std::string> m_prefixes;
    std::shared_ptr<CGdalWriteRecord> m_record;
    std::optional<std::string> m_sqliteVfs;  // the thread's setting before
};

}  // namespace Application_Velin2Geo
