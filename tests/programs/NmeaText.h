#pragma once

#include <cstdio>
#include <string>

namespace programtests
{

// "$body*hh" and a line break, with the right checksum.
inline std::string Sentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\n", sum);
    return "$" + body + tail;
}

}  // namespace programtests
