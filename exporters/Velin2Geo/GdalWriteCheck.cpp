/*
 * Detects write failures that GDAL drivers may not report, for files under given folders. Each
 * CGdalWriteCheck makes sure a CCheckingFileSystem is installed for good on each folder prefix,
 * wrapping the handler that had that prefix, and points it at the check's shared CGdalWriteRecord.
 * An open for writing then returns a CCheckedHandle whose writes, flushes, seeks, truncates and
 * closes report failures to that record. The record keeps the first failure and the identities of
 * the files opened for writing. The destructor unhooks the record, so later opens pass straight
 * through.
 */
#include "exporters/Velin2Geo/GdalWriteCheck.h"

#include <cpl_conv.h>
#include <cpl_vsi_virtual.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace Application_Velin2Geo
{

// What the files GDAL wrote under a folder went through: the first write that did not reach its
// file, and the files written.
class CGdalWriteRecord
{
public:
    // Keeps the first failure: "<path>: <the system's reason>".
    void Fail(const std::string& path, int cause);
    // A relaxed atomic read lets Failed be polled without the mutex; the reason itself is read
    // under the mutex by Reason.
    bool Failed() const { return m_failed.load(std::memory_order_relaxed); }
    std::string Reason() const;
    void NoteWritten(std::uint64_t device, std::uint64_t inode);
    bool WasWritten(std::uint64_t device, std::uint64_t inode) const;

private:
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_mutex;
    std::string m_reason;
    // Files are kept by device and inode, so one file reached by two names counts once.
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_written;
};

void CGdalWriteRecord::Fail(const std::string& path, int cause)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Under the mutex only the first failure is kept; later ones, whatever their path, are
    // dropped.
    if (m_failed.load(std::memory_order_relaxed))
        return;
    // A cause of 0, from a call that failed without setting errno, is reported with EIO's text.
    // Example: ENOSPC on "out/a.shp" gives "out/a.shp: " followed by strerror(ENOSPC).
    m_reason = path + ": " + std::strerror(cause != 0 ? cause : EIO);
    m_failed.store(true, std::memory_order_relaxed);
}

std::string CGdalWriteRecord::Reason() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reason;
}

void CGdalWriteRecord::NoteWritten(std::uint64_t device, std::uint64_t inode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_written.emplace(device, inode);
}

bool CGdalWriteRecord::WasWritten(std::uint64_t device, std::uint64_t inode) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written.count({device, inode}) != 0;
}

namespace
{
// A file or folder that could not be made for want of room: what was to be written is lost even
// where the driver goes on without it.
bool IsRoomLacking(int cause) { return cause == ENOSPC || cause == EDQUOT || cause == EFBIG || cause == EIO; }

// A file opened for writing: every call that writes, or that writes what is buffered (a flush, a
// seek, a close), is checked.
class CCheckedHandle final : public VSIVirtualHandle
{
public:
    CCheckedHandle(VSIVirtualHandle* file, std::string path, std::shared_ptr<CGdalWriteRecord> record)
        : m_file(file), m_path(std::move(path)), m_record(std::move(record))
    {
    }
    ~CCheckedHandle() override
    {
        // Destruction without Close still closes, so a failure on that final close is recorded.
        if (m_file)
            Close();
    }
    CCheckedHandle(const CCheckedHandle&) = delete;
    CCheckedHandle& operator=(const CCheckedHandle&) = delete;

    int Seek(vsi_l_offset offset, int whence) override
    {
        // errno is cleared before each call, so a failure that sets none is recorded as EIO and
        // not as a stale cause.
        errno = 0;
        // A seek writes out what is buffered, so it ends the pending-write state that FlushWritten
        // watches.
        m_lastWrote = false;
        return Checked(m_file->Seek(offset, whence) == 0) ? 0 : -1;
    }
    vsi_l_offset Tell() override { return m_file->Tell(); }
    size_t Read(void* buffer, size_t size, size_t count) override
    {
        // Pending writes go through the checked Flush before the read, so a failure there is
        // recorded.
        FlushWritten();
        return m_file->Read(buffer, size, count);
    }
    int ReadMultiRange(int ranges, void** data, const vsi_l_offset* offsets, const size_t* sizes) override
    {
        FlushWritten();
        return m_file->ReadMultiRange(ranges, data, offsets, sizes);
    }
    size_t Write(const void* buffer, size_t size, size_t count) override
    {
        errno = 0;
        m_lastWrote = true;
        const size_t written = m_file->Write(buffer, size, count);
        // A short element count is a failure, and the count is still returned as is so the driver
        // sees it too.
        Checked(written == count);
        return written;
    }
    int Eof() override { return m_file->Eof(); }
    int Flush() override
    {
        errno = 0;
        m_lastWrote = false;
        return Checked(m_file->Flush() == 0) ? 0 : -1;
    }
    int Close() override
    {
        // A second Close, or destruction after Close, does nothing.
        if (!m_file)
            return 0;
        errno = 0;
        // The close's errno is saved across the delete of the inner handle and restored, so
        // Checked records the close's own cause.
        const bool closed = m_file->Close() == 0;
        const int cause = errno;
        delete m_file;
        m_file = nullptr;
        errno = cause;
        return Checked(closed) ? 0 : -1;
    }
    int Truncate(vsi_l_offset size) override
    {
        errno = 0;
        m_lastWrote = false;
        return Checked(m_file->Truncate(size) == 0) ? 0 : -1;
    }
    // No descriptor: what is written must come through here.
    void* GetNativeFileDescriptor() override { return nullptr; }
    VSIRangeStatus GetRangeStatus(vsi_l_offset offset, vsi_l_offset length) override
    {
        return m_file->GetRangeStatus(offset, length);
    }
    bool HasPRead() const override { return m_file->HasPRead(); }
    size_t PRead(void* buffer, size_t size, vsi_l_offset offset) const override
    {
        return m_file->PRead(buffer, size, offset);
    }

private:
    // A read after a write makes GDAL's file layer write what it buffered without telling whether
    // that failed: it is written here first.
    void FlushWritten()
    {
        if (m_lastWrote)
            Flush();
    }
    // Keeps errno for the caller.
    bool Checked(bool succeeded)
    {
        if (!succeeded)
        {
            // errno is read once and restored after Fail, whose string work may overwrite it.
            const int cause = errno;
            m_record->Fail(m_path, cause);
            errno = cause;
        }
        return succeeded;
    }

    // Owned: deleted by Close.
    VSIVirtualHandle* m_file;
    std::string m_path;
    std::shared_ptr<CGdalWriteRecord> m_record;
    // Set by Write, cleared by Seek, Flush and Truncate.
    bool m_lastWrote = false;
};

// Installed on a folder's prefix for good (GDAL cannot remove a handler): it hands every call to
// the handler that had the prefix before, and checks the files opened for writing while a check
// is on.
class CCheckingFileSystem final : public VSIFilesystemHandler
{
public:
    explicit CCheckingFileSystem(VSIFilesystemHandler* system) : m_system(system) {}

    // The record is swapped under the mutex. A handle opened earlier holds its own shared pointer,
    // so it still reports after Watch(nullptr).
    void Watch(std::shared_ptr<CGdalWriteRecord> record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record = std::move(record);
    }

    VSIVirtualHandle* Open(const char* path, const char* access, bool setError, CSLConstList options) override
    {
        // The record is taken once, so the whole open uses one record even if Watch runs
        // meanwhile.
        const std::shared_ptr<CGdalWriteRecord> record = Record();
        const bool writes = std::strpbrk(access, "wa+") != nullptr;
        errno = 0;
        VSIVirtualHandle* file = m_system->Open(path, access, setError, options);
        // With no check live, or with read-only access, the file is passed back unwrapped.
        if (!record || !writes)
            return file;
        if (!file)
        {
            const int cause = errno;
            // A failed open counts only for lack of room, quota, file size or an I/O error; other
            // failures, such as a missing folder, are left to the driver.
            if (IsRoomLacking(cause))
                record->Fail(path, cause);
            errno = cause;
            return nullptr;
        }
        struct stat status{};
        const void* descriptor = file->GetNativeFileDescriptor();
        VSIStatBufL byPath{};
        // The identity comes from the descriptor when the inner handle has one, else from a stat
        // of the path. If both fail, the file is still wrapped but not noted as written.
        if (descriptor && ::fstat(static_cast<int>(reinterpret_cast<std::intptr_t>(descriptor)), &status) == 0)
            record->NoteWritten(status.st_dev, status.st_ino);
        else if (m_system->Stat(path, &byPath, VSI_STAT_EXISTS_FLAG) == 0)
            record->NoteWritten(byPath.st_dev, byPath.st_ino);
        // The path kept is the name GDAL gave, which is what Reason later shows.
        return new CCheckedHandle(file, path, record);
    }
    int Stat(const char* path, VSIStatBufL* status, int flags) override { return m_system->Stat(path, status, flags); }
    int Unlink(const char* path) override { return m_system->Unlink(path); }
    // Making a folder and renaming are checked like a failed open: only a lack-of-room cause is
    // recorded, and for a rename it is recorded under the new name.
    int Mkdir(const char* path, long mode) override { return Checked(path, m_system->Mkdir(path, mode)); }
    int Rmdir(const char* path) override { return m_system->Rmdir(path); }
    char** ReadDirEx(const char* path, int maxFiles) override { return m_system->ReadDirEx(path, maxFiles); }
    char** SiblingFiles(const char* path) override { return m_system->SiblingFiles(path); }
    int Rename(const char* from, const char* to) override { return Checked(to, m_system->Rename(from, to)); }
    int IsCaseSensitive(const char* path) override { return m_system->IsCaseSensitive(path); }
    GIntBig GetDiskFreeSpace(const char* path) override { return m_system->GetDiskFreeSpace(path); }
    int SupportsSparseFiles(const char* path) override { return m_system->SupportsSparseFiles(path); }
    VSIDIR* OpenDir(const char* path, int depth, const char* const* options) override
    {
        return m_system->OpenDir(path, depth, options);
    }
    bool IsLocal(const char* path) override { return m_system->IsLocal(path); }
    bool SupportsSequentialWrite(const char* path, bool allowTemporary) override
    {
        return m_system->SupportsSequentialWrite(path, allowTemporary);
    }
    bool SupportsRandomWrite(const char* path, bool allowTemporary) override
    {
        return m_system->SupportsRandomWrite(path, allowTemporary);
    }

private:
    std::shared_ptr<CGdalWriteRecord> Record()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_record;
    }
    // A folder made or a name given for want of room is lost.
    int Checked(const char* path, int result)
    {
        const int cause = errno;
        if (result != 0 && IsRoomLacking(cause))
            if (const std::shared_ptr<CGdalWriteRecord> record = Record())
                record->Fail(path, cause);
        errno = cause;
        return result;
    }

    VSIFilesystemHandler* m_system;
    std::mutex m_mutex;
    std::shared_ptr<CGdalWriteRecord> m_record;
};

// Guards Installed() and the Watch calls made by every check's constructor and destructor.
std::mutex g_installedMutex;

// GDAL's name of the setting that makes SQLite go through GDAL's file layer.
constexpr const char* kSqliteVfs = "SQLITE_USE_OGR_VFS";

// The handlers installed, by prefix; GDAL owns them.
std::map<std::string, CCheckingFileSystem*>& Installed()
{
    // The map is never freed, so it stays valid during static destruction while GDAL still holds
    // the handlers.
    static auto* installed = new std::map<std::string, CCheckingFileSystem*>;
    return *installed;
}
}  // namespace

CGdalWriteCheck::CGdalWriteCheck(const std::string& folder) : m_record(std::make_shared<CGdalWriteRecord>())
{
    // The trailing slash makes "out" watch "out/..." and not "output/...".
    m_prefixes.push_back(folder.ends_with('/') ? folder : folder + "/");
    std::error_code error;
    // canonical fails for a missing folder, and then only the given form is watched. Example: if
    // "out" is a link to "/data/out", both "out/" and "/data/out/" are watched.
    const std::string resolved = std::filesystem::canonical(folder, error).string() + "/";
    if (!error && resolved != m_prefixes.front())
        m_prefixes.push_back(resolved);
    std::lock_guard<std::mutex> lock(g_installedMutex);
    for (const std::string& prefix : m_prefixes)
    {
        // operator[] makes a null slot for a new prefix, so the handler is created once and reused
        // by later checks of that prefix.
        CCheckingFileSystem*& handler = Installed()[prefix];
        if (!handler)
        {
            // Wraps the handler GDAL picks for that prefix now, so every call still reaches it.
            handler = new CCheckingFileSystem(VSIFileManager::GetHandler(prefix.c_str()));
            VSIFileManager::InstallHandler(prefix, handler);
        }
        // The newest check on a prefix replaces any earlier record there.
        handler->Watch(m_record);
    }
    // The thread's former value is saved, or its absence remembered, so the destructor restores
    // exactly that.
    if (const char* before = CPLGetThreadLocalConfigOption(kSqliteVfs, nullptr))
        m_sqliteVfs = before;
    CPLSetThreadLocalConfigOption(kSqliteVfs, "YES");
}

CGdalWriteCheck::~CGdalWriteCheck()
{
    // Passing null removes the thread-local setting when there was none before.
    CPLSetThreadLocalConfigOption(kSqliteVfs, m_sqliteVfs ? m_sqliteVfs->c_str() : nullptr);
    std::lock_guard<std::mutex> lock(g_installedMutex);
    for (const std::string& prefix : m_prefixes)
        Installed()[prefix]->Watch(nullptr);
}

bool CGdalWriteCheck::Failed() const { return m_record->Failed(); }

std::string CGdalWriteCheck::Reason() const { return m_record->Reason(); }

bool CGdalWriteCheck::WasWritten(std::uint64_t device, std::uint64_t inode) const
{
    return m_record->WasWritten(device, inode);
}

}  // namespace Application_Velin2Geo
