/*
 * Converts the program's '|'-separated filter into Qt's ";;"-separated form. QtFileDialogFilter
 * splits the text into description and pattern pairs, cleans each pattern list with Split and
 * Trimmed, and rebuilds each description with WithoutPatterns.
 */
#include "gui/app/shell/FileDialogFilter.h"

#include <algorithm>
#include <vector>

namespace Application_Velmar {

namespace {

// Keeps empty parts, so "a||b" gives "a", "", "b" and a trailing '|' gives a final empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::string Trimmed(const std::string& text)
{
    // Trims spaces only, so a text of spaces alone gives an empty string.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The description without the patterns it ends with, "(*.nmea, *.txt)": Qt shows the list
// it is given in their place.
std::string WithoutPatterns(const std::string& description)
{
    const std::string text = Trimmed(description);
    if (text.empty() || text.back() != ')')
        return text;
    // "Text files (*.txt)" gives "Text files", while "Version (v2)" is kept whole because no '*'
    // follows its last '('.
    const std::size_t open = text.rfind('(');
    if (open == std::string::npos || text.find('*', open) == std::string::npos)
        return text;
    return Trimmed(text.substr(0, open));
}

} // namespace

std::string QtFileDialogFilter(const std::string& filter)
{
    std::vector<std::string> parts = Split(filter, '|');
    // The closing "||" leaves an empty last part, so dropping it keeps the pairs aligned: "Text
    // files (*.txt)|*.txt|All files|*.*||" yields two pairs, and the leftover empty part has no
    // partner.
    if (!parts.empty() && parts.back().empty())
        parts.pop_back();
    std::string out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // An empty pair marks the end, so whatever follows an inner "||" is ignored.
        if (parts[i].empty() && parts[i + 1].empty())
            break;
        std::vector<std::string> patterns;
        for (std::string pattern : Split(parts[i + 1], ';')) {
            pattern = Trimmed(pattern);
            // "*.*" would only match names with a dot here.
            if (pattern == "*.*")
                pattern = "*";
            // Empty patterns from ";;" or trailing ';' are dropped, as are repeats such as
            // "*.txt;*.txt".
            if (!pattern.empty() && std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
                patterns.push_back(pattern);
        }
        std::string list;
        for (const std::string& pattern : patterns)
            list += (list.empty() ? "" : " ") + pattern;
        if (!out.empty())
            out += ";;";
        out += WithoutPatterns(parts[i]) + " (" + list + ")";
    }
    return out;
}

} // namespace Application_Velmar
