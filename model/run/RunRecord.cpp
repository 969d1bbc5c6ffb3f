#include "model/run/RunRecord.h"

#include "model/run/ResultNames.h"

#include <charconv>

namespace Metier_Velmar {

namespace {

constexpr const char* kFirstLine = "kalfus run 1\n";
constexpr const char* kEarlierFirstLine = "result journal 1\n";
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

bool FromHex(const std::string& text, std::string& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc() || end != text.data() + i + 2)
            return false;
        bytes += static_cast<char>(value);
    }
    return true;
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string::npos ? line.size() : space;
        if (end > start)
            words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool ParseOwner(const std::vector<std::string>& words, platform::SProcessMark& owner)
{
    if (words.size() != 4 || !ParseNumber(words[2], owner.pid) || !ParseNumber(words[3], owner.start))
        return false;
    owner.boot = words[1];
    return true;
}

// The whole lines of `text` after its first: a last line without its end was being written when
// the writer stopped, and so were bytes from a NUL on (a file system's zeroes after a power cut).
std::vector<std::string> WholeLines(const std::string& text, std::size_t from)
{
    std::vector<std::string> lines;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            break;
        std::string line = text.substr(from, end - from);
        if (line.find('\0') != std::string::npos)
            break;
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}

bool IsRole(const std::string& role) { return role == kResultRole || role == "_FW" || role == "_BW"; }

} // namespace

std::string FormatRecordedFile(const SRunRecord::SFile& file) { return "file " + file.role + " " + Hex(file.name) + "\n"; }

std::string FormatRunRecord(const SRunRecord& record)
{
    std::string text = kFirstLine;
    if (record.owner.IsKnown())
        text += "owner " + record.owner.boot + " " + std::to_string(record.owner.pid) + " " +
                std::to_string(record.owner.start) + "\n";
    for (const SRunRecord::SFile& file : record.files)
        text += FormatRecordedFile(file);
    return text;
}

ERecordText ParseRunRecord(const std::string& text, SRunRecord& record)
{
    record = SRunRecord();
    if (text.empty())
        return ERecordText::empty;
    const std::string first = kFirstLine;
    const std::string earlier = kEarlierFirstLine;
    if (text.compare(0, earlier.size(), earlier) == 0) {
        // Only what tells whether its run still goes and what it had set aside.
        record.earlier = true;
        for (const std::string& line : WholeLines(text, earlier.size())) {
            const std::vector<std::string> words = Words(line);
            if (words.size() >= 2 && words[0] == "state")
                record.earlierState = words[1];
            else if (!words.empty() && words[0] == "owner" && !ParseOwner(words, record.owner))
                record.owner = {};
        }
        return ERecordText::ours;
    }
    if (text.compare(0, first.size(), first) != 0)
        return ERecordText::foreign;
    for (const std::string& line : WholeLines(text, first.size())) {
        const std::vector<std::string> words = Words(line);
        if (words.size() == 4 && words[0] == "owner" && !record.owner.IsKnown()) {
            if (!ParseOwner(words, record.owner))
                return ERecordText::damaged;
            continue;
        }
        SRunRecord::SFile file;
        if (words.size() != 3 || words[0] != "file" || !IsRole(words[1]) || !FromHex(words[2], file.name) ||
            file.name.empty() || file.name.find('/') != std::string::npos || file.name.find('\0') != std::string::npos)
            return ERecordText::damaged;
        file.role = words[1];
        record.files.push_back(file);
    }
    return ERecordText::ours;
}

} // namespace Metier_Velmar
