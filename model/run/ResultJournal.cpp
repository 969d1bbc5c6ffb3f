#include "model/run/ResultJournal.h"

#include "platform/FileReplacement.h"

#include <cerrno>
#include <charconv>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace Metier_Velmar {

namespace {

constexpr const char* kFirstLine = "result journal 1";
constexpr std::size_t kMaxJournal = 64 * 1024;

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

std::string MarkText(const SFileMark& mark)
{
    return std::to_string(mark.size) + " " + std::to_string(mark.modified) + " " + std::to_string(mark.device) + " " +
           std::to_string(mark.inode);
}

bool ParseMark(const std::vector<std::string>& words, SFileMark& mark)
{
    return words.size() == 5 && ParseNumber(words[1], mark.size) && ParseNumber(words[2], mark.modified) &&
           ParseNumber(words[3], mark.device) && ParseNumber(words[4], mark.inode);
}

std::string HexNumber(std::uint64_t value)
{
    char text[17];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, 16);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace

SFileMark SFileMark::Of(const struct stat& status)
{
    SFileMark mark;
    mark.size = static_cast<std::uint64_t>(status.st_size);
    mark.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    mark.device = status.st_dev;
    mark.inode = status.st_ino;
    return mark;
}

bool SFileMark::SameContent(const struct stat& status) const
{
    const SFileMark other = Of(status);
    return other.size == size && other.modified == modified;
}

bool SFileMark::SameFile(const struct stat& status) const
{
    return status.st_dev == device && status.st_ino == inode;
}

std::uint64_t HeaderDigest(const std::string& bytes)
{
    // FNV-1a: tells a result from another one; nothing forges it here, the journal is the user's.
    std::uint64_t digest = 14695981039346656037ULL;
    for (const unsigned char byte : bytes) {
        digest ^= byte;
        digest *= 1099511628211ULL;
    }
    return digest;
}

std::string FormatResultJournal(const SResultJournal& journal)
{
    std::string text = std::string(kFirstLine) + "\n";
    if (journal.owner.IsKnown())
        text += "owner " + journal.owner.boot + " " + std::to_string(journal.owner.pid) + " " +
                std::to_string(journal.owner.start) + "\n";
    switch (journal.state) {
    case SResultJournal::EState::idle:
        text += "state idle\n";
        break;
    case SResultJournal::EState::aside:
        text += std::string("state aside ") + (journal.copied ? "copied" : "moved") + "\n";
        break;
    case SResultJournal::EState::stale:
        text += "state stale\n";
        break;
    }
    if (journal.state != SResultJournal::EState::idle)
        text += "previous " + MarkText(journal.previous) + "\n";
    if (!journal.scratch.empty())
        text += "scratch " + Hex(journal.scratch) + "\n";
    if (!journal.scratch.empty() && journal.scratchFile.IsKnown())
        text += "scratch-file " + MarkText(journal.scratchFile) + "\n";
    if (journal.writing.IsKnown())
        text += "writing " + MarkText(journal.writing) + "\n";
    if (journal.writing.IsKnown() && journal.headerLength != 0)
        text += "header " + std::to_string(journal.headerLength) + " " + HexNumber(journal.headerDigest) + "\n";
    if (journal.created.IsKnown())
        text += "created " + MarkText(journal.created) + "\n";
    return text + "end\n";
}

EJournalText ParseResultJournal(const std::string& text, SResultJournal& journal)
{
    journal = SResultJournal();
    if (text.empty())
        return EJournalText::empty;
    const std::string first = std::string(kFirstLine) + "\n";
    if (text.compare(0, first.size(), first) != 0)
        return EJournalText::foreign;
    std::istringstream lines(text.substr(first.size()));
    std::string line;
    bool state = false;
    bool previous = false;
    bool ended = false;
    while (std::getline(lines, line)) {
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            return EJournalText::torn;
        const std::string& key = words[0];
        if (key == "end") {
            ended = true;
            break;
        }
        if (key == "owner") {
            if (words.size() != 4 || !ParseNumber(words[2], journal.owner.pid) ||
                !ParseNumber(words[3], journal.owner.start))
                return EJournalText::torn;
            journal.owner.boot = words[1];
        } else if (key == "state") {
            if (words.size() == 2 && words[1] == "idle")
                journal.state = SResultJournal::EState::idle;
            else if (words.size() == 2 && words[1] == "stale")
                journal.state = SResultJournal::EState::stale;
            else if (words.size() == 3 && words[1] == "aside" && (words[2] == "moved" || words[2] == "copied")) {
                journal.state = SResultJournal::EState::aside;
                journal.copied = words[2] == "copied";
            } else
                return EJournalText::torn;
            state = true;
        } else if (key == "previous") {
            if (!ParseMark(words, journal.previous))
                return EJournalText::torn;
            previous = true;
        } else if (key == "scratch") {
            if (words.size() != 2 || !FromHex(words[1], journal.scratch) || journal.scratch.empty() ||
                journal.scratch.find('/') != std::string::npos || journal.scratch == "." || journal.scratch == "..")
                return EJournalText::torn;
        } else if (key == "scratch-file") {
            if (!ParseMark(words, journal.scratchFile))
                return EJournalText::torn;
        } else if (key == "writing") {
            if (!ParseMark(words, journal.writing))
                return EJournalText::torn;
        } else if (key == "header") {
            if (words.size() != 3 || !ParseNumber(words[1], journal.headerLength) || journal.headerLength == 0)
                return EJournalText::torn;
            const auto [end, error] =
                std::from_chars(words[2].data(), words[2].data() + words[2].size(), journal.headerDigest, 16);
            if (error != std::errc() || end != words[2].data() + words[2].size())
                return EJournalText::torn;
        } else if (key == "created") {
            if (!ParseMark(words, journal.created))
                return EJournalText::torn;
        }
        // Other keys are skipped: a later version adds only what this one may ignore and still
        // settle safely; a change this one must not ignore takes a new first line.
    }
    if (!ended || !state || (journal.state != SResultJournal::EState::idle && !previous))
        return EJournalText::torn;
    return EJournalText::ours;
}

bool ReadResultJournal(int fd, std::string& text)
{
    // No journal of ours is that long: more is read as something else.
    return platform::ReadStart(fd, kMaxJournal + 1, text);
}

bool WriteResultJournal(int fd, const SResultJournal& journal)
{
    const std::string text = FormatResultJournal(journal);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    int result = 0;
    do
        result = ::ftruncate(fd, static_cast<off_t>(text.size()));
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return false;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace Metier_Velmar
