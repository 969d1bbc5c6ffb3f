#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Application_Velin2Geo
{

// What the files GDAL wrote under a folder went through: the first write that did not reach its
// file, and the files written.
class CGdalWriteRecord
{
public:
    // Keeps the first failure: "<path>: <the system's reason>".
    void Fail(const std::string& path, int cause);
    bool Failed() const { return m_failed.load(std::memory_order_relaxed); }
    std::string Reason() const;
    void NoteWritten(std::uint64_t device, std::uint64_t inode);
    bool WasWritten(std::uint64_t device, std::uint64_t inode) const;

private:
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_mutex;
    std::string m_reason;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_written;
};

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

    bool Failed() const { return m_record->Failed(); }
    // "<path>: <the system's reason>" of the first failure, the path as GDAL gave it.
    std::string Reason() const { return m_record->Reason(); }
    // Whether the file (by its identity) was opened for writing through the check.
    bool WasWritten(std::uint64_t device, std::uint64_t inode) const { return m_record->WasWritten(device, inode); }

private:
    std::vector<std::string> m_prefixes;
    std::shared_ptr<CGdalWriteRecord> m_record;
    std::optional<std::string> m_sqliteVfs;  // the thread's setting before
};

}  // namespace Application_Velin2Geo
