/*
 * Splits a line into words in one left-to-right pass, with separate branches for quoted and
 * unquoted words; the list is cleared on entry and again on a syntax error.
 */
#include "common/console/WordSplitter.h"

namespace Application {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Every run of quotes becomes a single quote.
std::string CollapseQuotes(const std::string& word)
{
    std::string result;
    result.reserve(word.size());
    for (const char c : word) {
        if (c == '"' && !result.empty() && result.back() == '"')
            continue;
        result.push_back(c);
    }
    return result;
}

} // namespace

bool SplitCommandLine(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    std::size_t pos = 0;
    const std::size_t size = line.size();
    while (pos < size) {
        while (pos < size && IsBlank(line[pos]))
            ++pos;
        if (pos >= size)
            break;
        if (line[pos] == '"') {
            const std::size_t begin = pos + 1;
            std::size_t close = begin;
            for (;;) {
                close = line.find('"', close);
                // A quote that is last on the line or not followed by another quote closes the
                // word; a doubled quote is stepped over. For "a""b" c the quote at 2 is doubled,
                // the one at 5 closes, and the word a""b collapses to a"b.
                if (close == std::string::npos || close + 1 >= size || line[close + 1] != '"')
                    break;
                close += 2;
            }
            std::string word;
            if (close == std::string::npos) {
                // No closing quote: the word runs to the end of the line.
                word = line.substr(begin);
                pos = size;
            } else {
                word = line.substr(begin, close - begin);
                pos = close + 1;
            }
            if (!word.empty())
                words.push_back(CollapseQuotes(word));
            if (pos < size && !IsBlank(line[pos])) {
                words.clear();
                return false;
            }
        } else {
            std::size_t end = pos;
            while (end < size && !IsBlank(line[end]))
                ++end;
            words.push_back(line.substr(pos, end - pos));
            // One blank after an unquoted word is stepped over here, any further ones by the
            // loop's first step.
            pos = end < size ? end + 1 : end;
        }
    }
    return true;
}

} // namespace Application
