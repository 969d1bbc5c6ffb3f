/*
 * Splits one line into words: CutCommandWords walks the line left to right, cutting bare words at
 * blanks and tabs and quoted words at their closing quote, and UnescapeQuotes turns each doubled
 * quote of a quoted word into one.
 */
#include "gui/tools/CommandWords.h"

namespace Communication_Processus {

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// Each pair of quotes becomes one quote.
std::string UnescapeQuotes(const std::string& word)
{
    std::string result;
    result.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        result.push_back(word[i]);
        if (word[i] == '"' && i + 1 < word.size() && word[i + 1] == '"')
            ++i;
    }
    return result;
}

} // namespace

bool CutCommandWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    const std::size_t size = line.size();
    std::size_t pos = 0;
    for (;;) {
        while (pos < size && IsSeparator(line[pos]))
            ++pos;
        if (pos >= size)
            return true;
        if (line[pos] != '"') {
            std::size_t end = pos;
            while (end < size && !IsSeparator(line[end]))
                ++end;
            words.push_back(line.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const std::size_t begin = pos + 1;
        std::size_t close = begin;
        // For say "a ""b""" the scan steps over each doubled quote and stops at the last quote,
        // giving a ""b"" and then the word a "b".
        while (close < size) {
            if (line[close] == '"') {
                if (close + 1 < size && line[close + 1] == '"') {
                    close += 2;
                    continue;
                }
                break;
            }
            ++close;
        }
        const std::string word = UnescapeQuotes(line.substr(begin, close - begin));
        if (!word.empty())
            words.push_back(word);
        if (close >= size)
            return true;
        pos = close + 1;
        // A closing quote must be followed by a blank, a tab or the line end; "a"b clears any
        // words already cut and fails the whole line.
        if (pos < size && !IsSeparator(line[pos])) {
            words.clear();
            return false;
        }
    }
}

} // namespace Communication_Processus
