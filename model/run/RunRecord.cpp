#include "model/run/RunRecord.h"

#include "model/run/ResultNames.h"

#include <algorithm>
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

// "-" stands for an empty text.
std::string Word(const std::string& text) { return text.empty() ? "-" : Hex(text); }
bool FromWord(const std::string& word, std::string& text)
{
    if (word == "-") {
        text.clear();
        return true;
    }
    return FromHex(word, text) && !text.empty();
}

bool ParseMachine(const std::vector<std::string>& words, platform::SProcessMark& owner)
{
    return words.size() == 4 && FromWord(words[1], owner.machine) && !owner.machine.empty() &&
           ParseNumber(words[2], owner.space) && FromWord(words[3], owner.host);
}

bool ParseUser(const std::vector<std::string>& words, SRunRecord& record)
{
    return words.size() == 3 && ParseNumber(words[1], record.user) && record.user >= 0 &&
           FromWord(words[2], record.userName);
}

bool ParsePrevious(const std::vector<std::string>& words, SRunRecord::SPrevious& previous)
{
    previous = {};
    if (words.size() == 2 && words[1] == "none") {
        previous.known = true;
        return true;
    }
    previous.exists = true;
    previous.known = words.size() == 3 && ParseNumber(words[1], previous.size) &&
                     ParseNumber(words[2], previous.modifiedNanoseconds);
    return previous.known;
}

bool ParseCommit(const std::vector<std::string>& words, SRunRecord::SCommit& commit)
{
    commit = {};
    commit.known = true;
    if (words.size() < 3 || !ParseNumber(words[1], commit.size) || !ParseNumber(words[2], commit.inode))
        return false;
    for (std::size_t i = 3; i < words.size(); ++i) {
        if ((words[i] != "_FW" && words[i] != "_BW") ||
            std::find(commit.kept.begin(), commit.kept.end(), words[i]) != commit.kept.end())
            return false;
        commit.kept.push_back(words[i]);
    }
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

// A name in the result's folder, in hex.
bool IsFileName(const std::string& word, std::string& name)
{
    return FromHex(word, name) && !name.empty() && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name != "." && name != "..";
}

} // namespace

std::string FormatRecordedFile(const SRunRecord::SFile& file) { return "file " + file.role + " " + Hex(file.name) + "\n"; }

std::string FormatCommit(const SRunRecord::SCommit& commit)
{
    std::string text = "commit " + std::to_string(commit.size) + " " + std::to_string(commit.inode);
    for (const std::string& role : commit.kept)
        text += " " + role;
    return text + "\n";
}

std::string FormatAside(const SRunRecord::SFile& file) { return "aside " + file.role + " " + Hex(file.name) + "\n"; }

std::string FormatRunRecord(const SRunRecord& record)
{
    std::string text = kFirstLine;
    if (record.owner.IsKnown())
        text += "owner " + record.owner.boot + " " + std::to_string(record.owner.pid) + " " +
                std::to_string(record.owner.start) + "\n";
    if (!record.owner.machine.empty())
        text += "machine " + Word(record.owner.machine) + " " + std::to_string(record.owner.space) + " " +
                Word(record.owner.host) + "\n";
    if (record.user >= 0)
        text += "user " + std::to_string(record.user) + " " + Word(record.userName) + "\n";
    if (record.previous.known)
        text += record.previous.exists ? "previous " + std::to_string(record.previous.size) + " " +
                                             std::to_string(record.previous.modifiedNanoseconds) + "\n"
                                       : std::string("previous none\n");
    for (const SRunRecord::SFile& file : record.files)
        text += FormatRecordedFile(file);
    if (record.commit.known)
        text += FormatCommit(record.commit);
    for (const SRunRecord::SFile& file : record.aside)
        text += FormatAside(file);
    return text;
}

ERecordText ParseRunRecord(const std::string& text, SRunRecord& record)
{
    record = SRunRecord();
    const std::string first = kFirstLine;
    const std::string earlier = kEarlierFirstLine;
    if (text.compare(0, earlier.size(), earlier) == 0) {
        // Only what tells whether its run still goes, what it had set aside and the file it wrote.
        record.earlier = true;
        for (const std::string& line : WholeLines(text, earlier.size())) {
            const std::vector<std::string> words = Words(line);
            SRunRecord::SFile scratch{"scratch", {}};
            if (words.size() >= 2 && words[0] == "state")
                record.earlierState = words[1];
            else if (words.size() == 2 && words[0] == "scratch" && IsFileName(words[1], scratch.name))
                record.files.push_back(scratch);
            else if (!words.empty() && words[0] == "owner" && !ParseOwner(words, record.owner))
                record.owner = {};
        }
        return ERecordText::ours;
    }
    if (text.compare(0, first.size(), first) != 0)
        return ERecordText::foreign;
    // A line that cannot be read makes the record damaged; the files of the others are still told.
    bool damaged = false;
    bool machine = false;
    for (const std::string& line : WholeLines(text, first.size())) {
        const std::vector<std::string> words = Words(line);
        // The run's own lines come once each, before its files.
        const std::string key = words.empty() ? std::string() : words[0];
        const bool head = record.files.empty();
        if (head && key == "owner" && !record.owner.IsKnown()) {
            damaged = !ParseOwner(words, record.owner) || damaged;
            continue;
        }
        if (head && key == "machine" && !machine) {
            damaged = !ParseMachine(words, record.owner) || damaged;
            machine = true;
            continue;
        }
        if (head && key == "user" && record.user < 0) {
            damaged = !ParseUser(words, record) || damaged;
            continue;
        }
        if (head && key == "previous" && !record.previous.known) {
            damaged = !ParsePrevious(words, record.previous) || damaged;
            continue;
        }
        // Once the run has completed.
        if (key == "commit" && !record.commit.known && record.aside.empty()) {
            damaged = !ParseCommit(words, record.commit) || damaged;
            continue;
        }
        SRunRecord::SFile file;
        // Last, the names its files are kept under, once each.
        if (key == "aside") {
            const bool read = words.size() == 3 && IsRole(words[1]) && IsFileName(words[2], file.name) &&
                              std::none_of(record.aside.begin(), record.aside.end(),
                                           [&words](const SRunRecord::SFile& kept) { return kept.role == words[1]; });
            if (read) {
                file.role = words[1];
                record.aside.push_back(file);
            }
            damaged = !read || damaged;
            continue;
        }
        if (record.commit.known || !record.aside.empty() || words.size() != 3 || words[0] != "file" ||
            !IsRole(words[1]) || !IsFileName(words[2], file.name)) {
            damaged = true;
            continue;
        }
        file.role = words[1];
        record.files.push_back(file);
    }
    return damaged ? ERecordText::damaged : ERecordText::ours;
}

} // namespace Metier_Velmar
