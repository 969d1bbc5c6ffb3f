#pragma once

#include "common/kvf/KvfReader.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// A stand-in for the packet-file reader: serves files of the file system or bytes held in
// memory under a path, counts the reads, slows them, and shows only part of the data (a file
// being written, a torn write). Safe to use from several threads.
class CTestReaderSource final : public Persistance_Kvf::IKvfReaderSource {
public:
    std::unique_ptr<Persistance_Kvf::IKvfReader> Open(const std::string& path) override;

    // Bytes under path from now on. A new file gets a new identity, and readers that have it
    // open keep the old bytes (as after deleting and re-creating the file); otherwise the bytes
    // change in place for every reader (truncated or rewritten in place).
    void SetBytes(const std::string& path, std::vector<std::uint8_t> bytes, bool newFile = true);
    void RemoveBytes(const std::string& path);
    // Readers see at most this many bytes (-1: all), for files of either kind.
    void SetVisibleSize(std::int64_t size) { m_visible.store(size); }
    void SetDelay(std::chrono::microseconds perRead) { m_delay.store(perRead.count()); }
    // Called at the start of every read, on the reading thread, with no lock of the source
    // held (it may change the bytes); an empty function removes it.
    using ReadHook = std::function<void(const std::string& path, std::int64_t offset, std::size_t size)>;
    void SetReadHook(ReadHook hook);

    std::int64_t Opens() const { return m_opens.load(); }
    std::int64_t Reads() const { return m_reads.load(); }
    std::int64_t BytesRead() const { return m_bytesRead.load(); }
    void ResetCounts();

private:
    class CReader;
    struct SMemoryFile {
        std::shared_ptr<std::vector<std::uint8_t>> bytes;
        std::uint64_t inode;
    };

    std::shared_ptr<const ReadHook> Hook() const;

    std::mutex m_lock;
    mutable std::mutex m_hookLock;
    std::shared_ptr<const ReadHook> m_hook;
    std::map<std::string, SMemoryFile> m_memory;
    std::uint64_t m_nextInode = 1;
    std::atomic<std::int64_t> m_visible{-1};
    std::atomic<long long> m_delay{0};
    std::atomic<std::int64_t> m_opens{0};
    std::atomic<std::int64_t> m_reads{0};
    std::atomic<std::int64_t> m_bytesRead{0};
};

} // namespace testsupport
