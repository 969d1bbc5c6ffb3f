/*
 * Serves readers over byte vectors registered by path, or for any other path over the default
 * CKvfFileReaderSource, wrapping both in CReader. Through CReader, tests can count opens, reads
 * and bytes read, slow each read, run a hook before it and cap the size every reader sees.
 * In-memory files reach open readers through a shared_ptr, so SetBytes can either change the bytes
 * under a reader or start a new file that existing readers never see.
 */
#include "testsupport/kvf/TestReaderSource.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace testsupport {

using Persistance_Kvf::IKvfReader;

class CTestReaderSource::CReader final : public IKvfReader {
public:
    CReader(CTestReaderSource& source, std::string path, std::unique_ptr<IKvfReader> file)
        : m_source(source), m_path(std::move(path)), m_file(std::move(file)) {
        m_identity = m_file->Identity();
    }
    CReader(CTestReaderSource& source, std::string path, std::shared_ptr<std::vector<std::uint8_t>> bytes,
            std::uint64_t inode)
        : m_source(source), m_path(std::move(path)), m_bytes(std::move(bytes)) {
        // Memory files share one fixed device number and differ by the inode assigned when
        // SetBytes created their entry.
        m_identity.device = 0xFEED;
        m_identity.inode = inode;
    }

    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t size) override {
        // The hook runs before any check, even for a negative offset; a shared copy is held, so
        // replacing the hook meanwhile does not destroy the one running.
        if (const auto hook = m_source.Hook())
            (*hook)(m_path, offset, size);
        ++m_source.m_reads;
        if (const long long delay = m_source.m_delay.load(); delay > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        if (offset < 0)
            return -1;
        std::int64_t got = 0;
        if (m_file) {
            const std::int64_t end = Size();
            if (end < 0)
                return -1;
            // Reads are clamped to the visible size: with 100 visible bytes, offset 90 and size 32
            // read 10 bytes, while offset 120 reads none and returns 0.
            const std::int64_t n = std::clamp<std::int64_t>(end - offset, 0, static_cast<std::int64_t>(size));
            if (n > 0)
                got = m_file->ReadAt(offset, buffer, static_cast<std::size_t>(n));
        } else {
            // SetBytes may replace the vector's contents at any time, so the copy holds the
            // source's lock.
            std::lock_guard lock(m_source.m_lock);
            const std::int64_t end = Visible(static_cast<std::int64_t>(m_bytes->size()));
            const std::int64_t n = std::clamp<std::int64_t>(end - offset, 0, static_cast<std::int64_t>(size));
            if (n > 0)
                std::memcpy(buffer, m_bytes->data() + offset, static_cast<std::size_t>(n));
            got = n;
        }
        if (got > 0)
            m_source.m_bytesRead += got;
        return got;
    }

    std::int64_t Size() override {
        std::int64_t size = 0;
        if (m_file) {
            size = m_file->Size();
        } else {
            std::lock_guard lock(m_source.m_lock);
            size = static_cast<std::int64_t>(m_bytes->size());
        }
        return size < 0 ? size : Visible(size);
    }

    platform::SFileIdentity Identity() const override { return m_identity; }

private:
    std::int64_t Visible(std::int64_t size) const {
        const std::int64_t visible = m_source.m_visible.load();
        // A negative limit means no cap; otherwise sizes above it are cut to it, which makes the
        // file look shorter than it is.
        return visible >= 0 && size > visible ? visible : size;
    }

    CTestReaderSource& m_source;
    std::string m_path;
    std::unique_ptr<IKvfReader> m_file;
    std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
    platform::SFileIdentity m_identity;
};

std::unique_ptr<IKvfReader> CTestReaderSource::Open(const std::string& path) {
    {
        std::lock_guard lock(m_lock);
        const auto found = m_memory.find(path);
        // An in-memory entry takes precedence over a file on disk with the same path; the lock is
        // released before the disk open, and opens are counted only when a reader is returned.
        if (found != m_memory.end()) {
            ++m_opens;
            return std::make_unique<CReader>(*this, path, found->second.bytes, found->second.inode);
        }
    }
    auto file = Persistance_Kvf::CKvfFileReaderSource::Instance().Open(path);
    if (!file)
        return nullptr;
    ++m_opens;
    return std::make_unique<CReader>(*this, path, std::move(file));
}

void CTestReaderSource::SetBytes(const std::string& path, std::vector<std::uint8_t> bytes, bool newFile) {
    std::lock_guard lock(m_lock);
    auto found = m_memory.find(path);
    // A new entry, or newFile, gets a fresh vector and inode, so open readers keep the old bytes
    // and identity; otherwise the contents are replaced in place and open readers see them.
    if (found == m_memory.end() || newFile) {
        m_memory[path] = {std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)), m_nextInode++};
        return;
    }
    *found->second.bytes = std::move(bytes);
}

void CTestReaderSource::RemoveBytes(const std::string& path) {
    std::lock_guard lock(m_lock);
    // Readers already open keep their shared bytes; only later opens miss the entry.
    m_memory.erase(path);
}

void CTestReaderSource::SetReadHook(ReadHook hook) {
    std::lock_guard lock(m_hookLock);
    // An empty hook clears it, so ReadAt then skips the call.
    m_hook = hook ? std::make_shared<const ReadHook>(std::move(hook)) : nullptr;
}

std::shared_ptr<const CTestReaderSource::ReadHook> CTestReaderSource::Hook() const {
    std::lock_guard lock(m_hookLock);
    return m_hook;
}

void CTestReaderSource::ResetCounts() {
    m_opens.store(0);
    m_reads.store(0);
    m_bytesRead.store(0);
}

} // namespace testsupport
