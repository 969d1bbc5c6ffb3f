/*
 * Opens packet files for reading through platform::CFile, either by path in shared-read mode or by
 * taking over a descriptor that is already open, and hands them out as IKvfReader objects. Each
 * reader records the file's identity once when it opens, so Identity() returns that record, while
 * Size() and ReadAt ask the file again on every call. CKvfFileReaderSource::Instance gives one
 * source for the whole program.
 */
#include "common/kvf/KvfReader.h"

#include "platform/File.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Persistance_Kvf
{
namespace
{
class CFileReader final : public IKvfReader
{
public:
    bool Open(const std::string& path)
    {
        if (!m_file.Open(path, platform::CFile::Mode::OpenReadShared))
            return false;
        m_file.GetIdentity(m_identity);
        return true;
    }
    bool Adopt(int fd)
    {
        // Any refusal closes the descriptor here: a negative value, a failed fstat, something
        // other than a regular file, or a failed adoption.
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !m_file.Adopt(fd))
        {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        m_file.GetIdentity(m_identity);
        return true;
    }
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t size) override
    {
        return m_file.ReadAt(offset, buffer, size);
    }
    std::int64_t Size() override { return m_file.Size(); }
    platform::SFileIdentity Identity() const override { return m_identity; }

private:
    platform::CFile m_file;
    platform::SFileIdentity m_identity;
};
}  // namespace

std::unique_ptr<IKvfReader> CKvfFileReaderSource::Open(const std::string& path)
{
    auto reader = std::make_unique<CFileReader>();
    if (!reader->Open(path))
        return nullptr;
    return reader;
}

std::unique_ptr<IKvfReader> AdoptFileReader(int fd)
{
    auto reader = std::make_unique<CFileReader>();
    if (!reader->Adopt(fd))
        return nullptr;
    return reader;
}

CKvfFileReaderSource& CKvfFileReaderSource::Instance()
{
    // A function-local static is built on first use, and that initialisation is thread-safe.
    static CKvfFileReaderSource source;
    return source;
}

}  // namespace Persistance_Kvf
