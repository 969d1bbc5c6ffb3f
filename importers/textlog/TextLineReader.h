#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Importers_Text
{

// Reads a text file line by line through a block buffer, with 64-bit byte offsets. A line is
// given without its line break ("\n", "\r\n"); a line longer than kMaxLine keeps its first
// kMaxLine bytes and the rest is skipped.
class CTextLineReader
{
public:
    static constexpr std::size_t kMaxLine = 64 * 1024;

    CTextLineReader() = default;
    ~CTextLineReader();
    CTextLineReader(const CTextLineReader&) = delete;
    CTextLineReader& operator=(const CTextLineReader&) = delete;

    // Read-only; on failure `error` receives the system's description.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Length of the file, measured at opening.
    std::int64_t GetLength() const { return m_length; }
    // Byte offset where the next line begins.
    std::int64_t GetPosition() const { return m_position; }
    // False for a position outside [0, length] or a failed seek.
    bool Seek(std::int64_t position);
    // False at the end of the file or on a read error (then HasFailed()).
    bool ReadLine(std::string& line);
    bool HasFailed() const { return m_failed; }

private:
    bool Fill();

    std::FILE* m_file = nullptr;
    std::int64_t m_length = 0;
    std::int64_t m_position = 0;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;  // next unread byte in the buffer
    std::size_t m_end = 0;    // end of the valid bytes in the buffer
    bool m_eof = false;
    bool m_failed = false;
};

}  // namespace Importers_Text
