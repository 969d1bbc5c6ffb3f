/*
 * Reads string and integer values from INI files in the manner of the private-profile functions.
 * ScanSection walks the file line by line and tracks whether the current lines belong to the
 * wanted section. It hands each key, with its trimmed and unquoted value, to a visitor until the
 * visitor stops it. The string reader keeps the first matching key, the integer reader parses that
 * string, and the section check stops at the first key. Nothing is cached, so every call rereads
 * the file.
 */
#include "model/ini/PrivateProfile.h"

#include "common/types/TextCompare.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace Metier_Velmar {

namespace {

// Files larger than this are not read at all, like missing ones, so every lookup falls back to its
// default.
constexpr std::uintmax_t kMaxIniSize = 16u * 1024u * 1024u;
constexpr std::size_t kBufferChars = 256; // the caller's buffer, terminator included

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Calls `visit` with each key and value of `[section]` (values trimmed, unquoted and cut as
// the private-profile reader does) until it answers true. False when the file cannot be read.
template <class Visit>
bool ScanSection(const std::string& iniPath, const std::string& section, Visit visit) {
    std::error_code ec;
    // A failed size query sets `ec`, which is checked last so that failure also refuses the file.
    if (!std::filesystem::is_regular_file(iniPath, ec) || std::filesystem::file_size(iniPath, ec) > kMaxIniSize || ec)
        return false;
    std::ifstream in(iniPath, std::ios::binary);
    if (!in)
        return false;

    bool inSection = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == ';')
            continue;
        // A header line switches the section on or off. The name between '[' and the first ']' is
        // trimmed and compared ignoring ASCII case, and a header with no ']' switches it off. The
        // same section may appear again later and is then scanned again.
        if (text.front() == '[') {
            const std::size_t close = text.find(']');
            inSection = close != std::string_view::npos && EqualsIgnoringAsciiCase(Trim(text.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection)
            continue;
        const std::size_t equal = text.find('=');
        // Lines without '=' or with an empty key name are skipped without ending the section.
        if (equal == std::string_view::npos || Trim(text.substr(0, equal)).empty())
            continue;
        std::string_view value = Trim(text.substr(equal + 1));
        // A single pair of surrounding quotes is dropped, and a lone quote stays.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (visit(Trim(text.substr(0, equal)), value.substr(0, kBufferChars - 1)))
            return true;
    }
    // Reaching the end without the visitor stopping still counts as a successful read.
    return true;
}

} // namespace

std::string GetPrivateProfileString(const std::string& iniPath, const std::string& section, const std::string& key,
                                    const std::string& defaultValue) {
    // The default survives only when no key matches. A key present with an empty value yields
    // empty text.
    std::string found = defaultValue;
    ScanSection(iniPath, section, [&](std::string_view name, std::string_view value) {
        if (!EqualsIgnoringAsciiCase(name, key))
            return false;
        found.assign(value);
        return true;
    });
    return found;
}

int GetPrivateProfileInt(const std::string& iniPath, const std::string& section, const std::string& key,
                         int defaultValue) {
    const std::string text = GetPrivateProfileString(iniPath, section, key, "");
    if (text.empty())
        return defaultValue;
    std::size_t pos = 0;
    bool negative = false;
    // An optional sign is read, then digits up to the first other character. Example: "12abc"
    // gives 12, and non-empty text with no leading digits gives 0, not the default.
    if (text[pos] == '-' || text[pos] == '+')
        negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Clamping at 2^31 keeps the product from overflowing. Example: "-2147483648" stays exact,
        // while "99999999999" saturates and ends as 2147483647 after the cap below.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(value);
}

bool PrivateProfileSectionHasKeys(const std::string& iniPath, const std::string& section) {
    bool any = false;
    // The visitor sets `any` and returns true, so the scan stops at the first key. An unreadable
    // file, or a section with no key lines, gives false.
    ScanSection(iniPath, section, [&](std::string_view, std::string_view) { return any = true; });
    return any;
}

} // namespace Metier_Velmar
