#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Communication_Processus {

// Cuts a child's standard output into lines. A line ends at a line feed; one carriage return
// before it is dropped, any other byte (a NUL, a lone carriage return) stays in the line. A
// line longer than the limit is dropped whole, up to its line feed, so that a child that never
// ends its line cannot grow the buffer. The unfinished last line stays pending.
class CChildOutputLines {
public:
    static constexpr std::size_t kDefaultMaxLine = 64 * 1024;

    explicit CChildOutputLines(std::size_t maxLine = kDefaultMaxLine) : m_maxLine(maxLine) {}

    // Appends a chunk and hands every line it completes to `onLine`, in order.
    void Append(const char* data, std::size_t size, const std::function<void(const std::string&)>& onLine);
    // Forgets the unfinished line.
    void Clear();
    // Bytes of the unfinished line kept.
    std::size_t PendingSize() const { return m_pending.size(); }

private:
    std::size_t m_maxLine;
    std::string m_pending;
    bool m_discarding = false;
};

} // namespace Communication_Processus
