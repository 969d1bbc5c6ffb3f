#pragma once

#include "common/types/NumberParsers.h"
#include "model/ini/PrivateProfile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Metier_Velmar {

enum class KeyResult { absent, parsed, failed };

// Reads `key` and parses its first N comma-separated numbers: empty pieces between commas
// are skipped; a missing piece or one that is no finite number fails the whole value. A
// missing or empty key is absent (unless the default text is given).
template <std::size_t N>
inline KeyResult ReadNumbers(const std::string& iniPath, const std::string& section, const char* key,
                             double (&values)[N], const std::string& defaultValue = {}) {
    const std::string text = GetPrivateProfileString(iniPath, section, key, defaultValue);
    if (text.empty())
        return KeyResult::absent;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < N; ++i) {
        while (pos < text.size() && text[pos] == ',')
            ++pos;
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos)
            end = text.size();
        if (pos >= text.size() || !ParseDouble(std::string_view(text).substr(pos, end - pos), values[i]))
            return KeyResult::failed;
        pos = end;
    }
    return KeyResult::parsed;
}

} // namespace Metier_Velmar
