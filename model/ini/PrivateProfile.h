#pragma once

#include <string>

namespace Metier_Velmar {

// Value of `key` in `[section]` of an INI file, in the manner of the Windows private-profile
// reader: section and key names compare without regard to case, blanks around the value
// are removed, as are double quotes around the whole value, and the value is cut to 255
// characters. A missing file, section or key gives `defaultValue`.
std::string GetPrivateProfileString(const std::string& iniPath, const std::string& section, const std::string& key,
                                    const std::string& defaultValue);

// Integer value in the manner of the Windows private-profile reader: `defaultValue` when the
// key is missing, else the leading decimal number of the value (optional sign, digits; 0
// when there is none).
int GetPrivateProfileInt(const std::string& iniPath, const std::string& section, const std::string& key,
                         int defaultValue);

// True when `[section]` (any case) holds at least one key.
bool PrivateProfileSectionHasKeys(const std::string& iniPath, const std::string& section);

} // namespace Metier_Velmar
