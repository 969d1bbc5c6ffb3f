/*
 * Turns a result journal into line-based text and back. The first line names the format, each
 * later line starts with a key word, and a final end line marks a complete write.
 * FormatResultJournal emits only the lines the state needs, with names hex-encoded so each stays
 * one word. ParseResultJournal rebuilds an SResultJournal and classes the text as empty, foreign,
 * torn or ours. The read and write functions move that text through a descriptor with the platform
 * helpers.
 */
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

// Each byte becomes two lowercase digits, high nibble first, so byte 0x2f gives "2f". The result
// holds no space or newline, so a name survives Words and getline as a single word.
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
    // Odd lengths fail. Each pair is parsed on its own and must use both characters, so "4g"
    // fails.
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

// A name in the result's folder: no folder part.
bool IsPlainName(const std::string& name)
{
    // Rejects the empty name, any name containing '/', and the names "." and "..".
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12x", an empty string and values that overflow Number
    // all fail.
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        // Splits on single spaces and drops empty pieces, so "a  b " gives "a" and "b". A line of
        // only spaces gives no words.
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
    // Four decimal numbers in the order ParseMark reads them: size, modification time, device,
    // inode. The birth time is not part of it.
    return std::to_string(mark.size) + " " + std::to_string(mark.modifiedNanoseconds) + " " +
           std::to_string(mark.identity.device) + " " + std::to_string(mark.identity.inode);
}

bool ParseMark(const std::vector<std::string>& words, std::size_t first, SFileMark& mark)
{
    // Starts from a cleared mark, so a failed parse leaves exists false. Words past the fourth are
    // never looked at, so callers must check the word count.
    mark = SFileMark();
    mark.exists = words.size() >= first + 4 && ParseNumber(words[first], mark.size) &&
                  ParseNumber(words[first + 1], mark.modifiedNanoseconds) &&
                  ParseNumber(words[first + 2], mark.identity.device) &&
                  ParseNumber(words[first + 3], mark.identity.inode);
    return mark.exists;
}

std::string HexNumber(std::uint64_t value)
{
    // Sixteen hex digits cover any 64-bit value. Output has no prefix, which matters because the
    // header parse uses from_chars and that would stop at an "0x".
    char text[17];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, 16);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// "<key> <mark>", and "born <key> <creation time>" where the file system keeps it.
std::string MarkLines(const std::string& key, const SFileMark& mark)
{
    std::string text = key + " " + MarkText(mark) + "\n";
    // A birth time of zero is taken to mean the time is not kept, and then no born line is
    // written.
    if (mark.identity.birthNanoseconds != 0)
        text += "born " + key + " " + std::to_string(mark.identity.birthNanoseconds) + "\n";
    return text;
}

} // namespace

std::uint64_t HeaderDigest(const std::string& bytes)
{
    // FNV-1a: tells a result from another one written at the same path. It proves nothing: a
    // journal is followed only where its user alone could have written it.
    std::uint64_t digest = 14695981039346656037ULL;
    // An empty string leaves the starting value unchanged.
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
    // Only a non-idle journal carries a previous line, and the parser requires the line in that
    // case.
    if (journal.state != SResultJournal::EState::idle)
        text += MarkLines("previous", journal.previous);
    if (!journal.scratch.empty())
        text += "scratch " + Hex(journal.scratch) + "\n";
    // The scratch-file, header and copy-back lines are written only alongside their parent line,
    // scratch or writing.
    if (!journal.scratch.empty() && journal.scratchFile.exists)
        text += MarkLines("scratch-file", journal.scratchFile);
    if (journal.writing.exists)
        text += MarkLines("writing", journal.writing);
    if (journal.writing.exists && journal.headerLength != 0)
        text += "header " + std::to_string(journal.headerLength) + " " + HexNumber(journal.headerDigest) + "\n";
    if (journal.writing.exists && journal.copyingBack)
        text += "copy-back\n";
    if (journal.created.exists)
        text += MarkLines("created", journal.created);
    for (const SResultJournal::SNamedFile& file : journal.intermediate) {
        text += "intermediate " + Hex(file.name);
        // An intermediate file's birth time is the seventh word of its own line, because born
        // lines can point only at the four fixed mark keys.
        if (file.file.exists)
            text += " " + MarkText(file.file) + " " + std::to_string(file.file.identity.birthNanoseconds);
        text += "\n";
    }
    // end comes last, so a write that is cut short lacks it and parses as torn.
    return text + "end\n";
}

EJournalText ParseResultJournal(const std::string& text, SResultJournal& journal)
{
    // The journal is reset first; on a torn result it keeps whatever lines were parsed before the
    // bad one.
    journal = SResultJournal();
    if (text.empty())
        return EJournalText::empty;
    const std::string first = std::string(kFirstLine) + "\n";
    // Text that is shorter than the first line, or differs from it, is foreign rather than torn.
    if (text.compare(0, first.size(), first) != 0)
        return EJournalText::foreign;
    std::istringstream lines(text.substr(first.size()));
    std::string line;
    bool state = false;
    bool previous = false;
    bool ended = false;
    std::vector<std::vector<std::string>> births;
    while (std::getline(lines, line)) {
        const std::vector<std::string> words = Words(line);
        // A blank line inside the journal means the text is damaged.
        if (words.empty())
            return EJournalText::torn;
        const std::string& key = words[0];
        if (key == "end") {
            ended = true;
            // Anything after end is ignored.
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
            if (words.size() != 5 || !ParseMark(words, 1, journal.previous))
                return EJournalText::torn;
            previous = true;
        } else if (key == "scratch") {
            if (words.size() != 2 || !FromHex(words[1], journal.scratch) || !IsPlainName(journal.scratch))
                return EJournalText::torn;
        } else if (key == "scratch-file") {
            if (words.size() != 5 || !ParseMark(words, 1, journal.scratchFile))
                return EJournalText::torn;
        } else if (key == "writing") {
            if (words.size() != 5 || !ParseMark(words, 1, journal.writing))
                return EJournalText::torn;
        } else if (key == "header") {
            if (words.size() != 3 || !ParseNumber(words[1], journal.headerLength) || journal.headerLength == 0)
                return EJournalText::torn;
            const auto [end, error] =
                std::from_chars(words[2].data(), words[2].data() + words[2].size(), journal.headerDigest, 16);
            if (error != std::errc() || end != words[2].data() + words[2].size())
                return EJournalText::torn;
        } else if (key == "created") {
            if (words.size() != 5 || !ParseMark(words, 1, journal.created))
                return EJournalText::torn;
        } else if (key == "copy-back") {
            journal.copyingBack = true;
        } else if (key == "born") {
            if (words.size() != 3)
                return EJournalText::torn;
            // Born lines are applied after the loop because ParseMark clears its mark, which would
            // wipe a birth time read before its mark line.
            births.push_back(words);
        } else if (key == "intermediate") {
            SResultJournal::SNamedFile file;
            if ((words.size() != 2 && words.size() != 7) || !FromHex(words[1], file.name) || !IsPlainName(file.name) ||
                (words.size() == 7 &&
                 (!ParseMark(words, 2, file.file) || !ParseNumber(words[6], file.file.identity.birthNanoseconds))))
                return EJournalText::torn;
            // A repeated key overwrites the earlier value, except for intermediate lines, which
            // accumulate.
            journal.intermediate.push_back(file);
        }
        // Other keys are skipped: a later version adds only what this one may ignore and still
        // settle safely; a change this one must not ignore takes a new first line.
    }
    // A complete journal needs end and a state line, plus a previous line unless the state is
    // idle. For example, state aside without a previous line is torn.
    if (!ended || !state || (journal.state != SResultJournal::EState::idle && !previous))
        return EJournalText::torn;
    for (const std::vector<std::string>& born : births) {
        // A born key other than these four is ignored, like an unknown line key. A born line for a
        // mark that never appeared sets only that mark's birth time.
        SFileMark* mark = born[1] == "previous"       ? &journal.previous
                          : born[1] == "scratch-file" ? &journal.scratchFile
                          : born[1] == "writing"      ? &journal.writing
                          : born[1] == "created"      ? &journal.created
                                                      : nullptr;
        if (mark != nullptr && !ParseNumber(born[2], mark->identity.birthNanoseconds))
            return EJournalText::torn;
    }
    return EJournalText::ours;
}

bool ReadResultJournal(int fd, std::string& text)
{
    // No journal of ours is that long: more is read as something else.
    return platform::ReadStart(fd, kMaxJournal + 1, text);
}

bool WriteResultJournal(int fd, const SResultJournal& journal)
{
    // The whole text is built before anything is written, so WriteWhole receives it in one piece.
    return platform::WriteWhole(fd, FormatResultJournal(journal));
}

} // namespace Metier_Velmar
