/*
 * A cursor over one sentence. Each method reads from m_pos and moves it past what it accepts, so
 * calls made in the pattern's order read the sentence item by item. White space is the C-locale
 * set, tested directly. Conversions skip blanks first and keep that move even when they then fail;
 * Literal, Character and Until never skip blanks.
 */
#include "importers/Vexa2Velin/reader/SentenceScanner.h"

#include "importers/textlog/LeadingNumber.h"

#include <charconv>
#include <cmath>

namespace Persistance
{
namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
}  // namespace

void CSentenceScanner::Blanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
}

bool CSentenceScanner::Literal(char c)
{
    if (m_pos >= m_text.size() || m_text[m_pos] != c)
        return false;
    ++m_pos;
    return true;
}

bool CSentenceScanner::Word(std::size_t width, std::string_view& word)
{
    Blanks();
    const std::size_t begin = m_pos;
    while (m_pos < m_text.size() && m_pos - begin < width && !IsBlank(m_text[m_pos]))
        ++m_pos;
    word = m_text.substr(begin, m_pos - begin);
    return !word.empty();
}

bool CSentenceScanner::Integer(int& value, std::size_t width, int* digits)
{
    Blanks();
    // The width counts from after the blanks and includes the sign; 0 means no limit. For example,
    // width 3 on "-123" reads -12.
    const std::size_t limit = width ? std::min(m_text.size(), m_pos + width) : m_text.size();
    std::size_t pos = m_pos;
    bool negative = false;
    if (pos < limit && (m_text[pos] == '+' || m_text[pos] == '-'))
        negative = m_text[pos++] == '-';
    const std::size_t first = pos;
    std::int64_t magnitude = 0;
    while (pos < limit && IsDigit(m_text[pos]))
    {
        // Digits that come after the magnitude reaches 10^9 are consumed and counted but not
        // added: "12345678901" gives 1234567890 with 11 digits.
        if (magnitude < 1000000000)
            magnitude = magnitude * 10 + (m_text[pos] - '0');
        ++pos;
    }
    // A sign with no digit after it fails and leaves m_pos just after the blanks.
    if (pos == first)
        return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    if (digits)
        *digits = static_cast<int>(pos - first);
    m_pos = pos;
    return true;
}

bool CSentenceScanner::Number(double& value)
{
    Blanks();
    std::size_t pos = m_pos;
    if (pos < m_text.size() && (m_text[pos] == '+' || m_text[pos] == '-'))
        ++pos;
    std::size_t digits = 0;
    while (pos < m_text.size() && IsDigit(m_text[pos]))
        ++pos, ++digits;
    if (pos < m_text.size() && m_text[pos] == '.')
    {
        ++pos;
        while (pos < m_text.size() && IsDigit(m_text[pos]))
            ++pos, ++digits;
    }
    // At least one digit is needed on either side of the point: ".5" and "5." pass, "." does not.
    if (digits == 0)
        return false;
    // An exponent is taken only when a digit follows it, so in "1e" or "1e+" the number ends
    // before the e.
    if (pos < m_text.size() && (m_text[pos] == 'e' || m_text[pos] == 'E'))
    {
        std::size_t exponent = pos + 1;
        if (exponent < m_text.size() && (m_text[exponent] == '+' || m_text[exponent] == '-'))
            ++exponent;
        if (exponent < m_text.size() && IsDigit(m_text[exponent]))
        {
            pos = exponent;
            while (pos < m_text.size() && IsDigit(m_text[pos]))
                ++pos;
        }
    }
    // A span that converts to a non-finite double is refused, and m_pos stays just after the
    // blanks.
    const double parsed = Importers_Text::LeadingDouble(m_text.substr(m_pos, pos - m_pos));
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    m_pos = pos;
    return true;
}

bool CSentenceScanner::Character(char& c)
{
    if (m_pos >= m_text.size())
        return false;
    c = m_text[m_pos++];
    return true;
}

bool CSentenceScanner::Until(char stop, std::string_view& text)
{
    const std::size_t end = m_text.find(stop, m_pos);
    if (end == std::string_view::npos)
        return false;
    text = m_text.substr(m_pos, end - m_pos);
    // m_pos stops on the stop character itself, so the caller matches it next, for example with
    // Literal. If the stop character is absent, nothing moves.
    m_pos = end;
    return true;
}

bool CSentenceScanner::FinalHexByte(int& value)
{
    Blanks();
    if (!Importers_Text::ReadHexByte(m_text.substr(m_pos), value))
        return false;
    // After the two hex digits only white space may remain. If other characters follow, the method
    // returns false but the cursor has still moved.
    m_pos += 2;
    Blanks();
    return m_pos == m_text.size();
}

}  // namespace Persistance
