#pragma once

#include <ostream>
#include <string_view>

namespace testnames {

// A text as a readable, unique test-name fragment: blanks and control characters are
// spelled out, so that every parameter value names its case.
inline void PrintText(std::string_view text, std::ostream* os) {
    if (text.empty()) {
        *os << "(empty)";
        return;
    }
    for (char c : text) {
        if (c == ' ')
            *os << '_';
        else if (c == '\t')
            *os << "<tab>";
        else if (c == '\n')
            *os << "<lf>";
        else if (c == '\r')
            *os << "<cr>";
        else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == '"' ||
                 c == ';' || c == '\\' || c == '#' || c == '[' || c == ']')
            *os << '%' << static_cast<int>(static_cast<unsigned char>(c));
        else
            *os << c;
    }
}

} // namespace testnames
