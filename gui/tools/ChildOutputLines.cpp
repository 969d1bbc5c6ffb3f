/*
 * Cuts chunks of a child's output into lines across Append calls, keeping the unfinished tail in
 * m_pending; m_discarding marks a line already past m_maxLine, whose bytes are skipped up to its
 * line feed.
 */
#include "gui/tools/ChildOutputLines.h"

#include <cstring>

namespace Communication_Processus {

void CChildOutputLines::Append(const char* data, std::size_t size,
                               const std::function<void(const std::string&)>& onLine)
{
    std::size_t pos = 0;
    while (pos < size) {
        const void* found = std::memchr(data + pos, '\n', size - pos);
        const std::size_t end = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
        if (!m_discarding) {
            // With a limit of 4, pending "abc" plus "de" passes it: all five bytes go and the
            // buffer is freed.
            if (m_pending.size() + (end - pos) > m_maxLine) {
                m_pending.clear();
                m_pending.shrink_to_fit();
                m_discarding = true;
            } else {
                m_pending.append(data + pos, end - pos);
            }
        }
        if (found == nullptr)
            return;
        pos = end + 1;
        // Its line feed yields no call.
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        std::string line;
        line.swap(m_pending);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        onLine(line);
    }
}

void CChildOutputLines::Clear()
{
    m_pending.clear();
    m_discarding = false;
}

} // namespace Communication_Processus
