#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace Application {

// Cuts a byte stream into lines. CR LF, LF CR, a lone CR and a lone LF each end a line, and a
// line end right after another one is swallowed with it, wherever the reads were cut. A line
// keeps at most `maxLength` bytes: the rest of a longer line is dropped as it arrives, so a
// peer that never sends a line end cannot grow the buffer.
class CLineAssembler {
public:
    explicit CLineAssembler(std::size_t maxLength = 1024);

    void Append(const char* data, std::size_t size);
    void Append(const std::string& data) { Append(data.data(), data.size()); }

    // True when a complete line is waiting.
    bool HasLine() const { return !m_lines.empty(); }
    // The oldest complete line (without its line end); empty when none is waiting.
    std::string TakeLine();
    // The bytes of the unfinished line, which is then dropped.
    std::string TakePartial();

private:
    std::size_t m_maxLength;
    std::deque<std::string> m_lines;
    std::string m_current;
    bool m_afterLineEnd = false;
};

} // namespace Application
