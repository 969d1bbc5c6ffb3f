/*
 * Splits appended bytes into complete lines queued in order plus one unfinished line, carrying
 * across calls whether the last byte ended a line.
 */
#include "common/console/LineAssembler.h"

namespace Application {

CLineAssembler::CLineAssembler(std::size_t maxLength) : m_maxLength(maxLength) {}

void CLineAssembler::Append(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        const bool lineEnd = c == '\r' || c == '\n';
        if (m_afterLineEnd) {
            m_afterLineEnd = false;
            // Second half of a pair: "a\r\nb" gives the line "a" and leaves "b" pending; "\n\n"
            // gives one empty line, a third LF another.
            if (lineEnd)
                continue;
        }
        if (lineEnd) {
            m_lines.push_back(std::move(m_current));
            m_current.clear();
            m_afterLineEnd = true;
        } else if (m_current.size() < m_maxLength) {
            m_current.push_back(c);
        }
    }
}

std::string CLineAssembler::TakeLine()
{
    // An empty result is also what an empty line gives, so callers check HasLine first.
    if (m_lines.empty())
        return {};
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
}

std::string CLineAssembler::TakePartial()
{
    std::string partial = std::move(m_current);
    m_current.clear();
    return partial;
}

} // namespace Application
