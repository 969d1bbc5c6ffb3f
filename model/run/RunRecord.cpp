/*
 * Writes a run's record as lines of space-separated words under a fixed first line, and reads such
 * text back into an SRunRecord. FormatRunRecord gives the head lines (owner, machine, view, user,
 * previous), then a file line per made file, then the commit line and the aside lines;
 * FormatRecordedFile, FormatCommit and FormatAside give single lines of the same form.
 * ParseRunRecord accepts the lines only in that order and ignores a last line cut short. Text in
 * the earlier journal format is read only for its state, scratch names and owner, and text that
 * starts with neither first line is called foreign.
 */
#include "model/run/RunRecord.h"

#include "model/run/ResultNames.h"

#include "platform/RecordText.h"

#include <algorithm>

namespace Metier_Velmar {

namespace {

using platform::FromHexText;
using platform::FromHexWord;
using platform::HexText;
using platform::HexWord;
using platform::ParseDecimal;

// Marks a record: ParseRunRecord compares the start of the text with it byte for byte, newline
// included.
constexpr const char* kFirstLine = "kalfus run 1\n";
// The first line of the earlier journal format: such text is read for three kinds of line only and
// is never reported damaged.
constexpr const char* kEarlierFirstLine = "result journal 1\n";

// Splits at single spaces, and runs of spaces give no empty words: "file  result 6162" gives three
// words, and a line of spaces gives none.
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

// An owner line is "owner <boot> <pid> <start>", exactly four words; the boot word is taken as it
// stands, and only after both numbers parse.
bool ParseOwner(const std::vector<std::string>& words, platform::SProcessMark& owner)
{
    if (words.size() != 4 || !ParseDecimal(words[2], owner.pid) || !ParseDecimal(words[3], owner.start))
        return false;
    owner.boot = words[1];
    return true;
}

// The machine and the host are in hex, around a decimal space number; an empty machine is refused,
// as FormatRunRecord writes this line only when the machine is not empty.
bool ParseMachine(const std::vector<std::string>& words, platform::SProcessMark& owner)
{
    return words.size() == 4 && FromHexWord(words[1], owner.machine) && !owner.machine.empty() &&
           ParseDecimal(words[2], owner.space) && FromHexWord(words[3], owner.host);
}

bool ParseView(const std::vector<std::string>& words, SRunRecord& record)
{
    // The owner's clock and the device the folder was seen on, both decimal.
    return words.size() == 3 && ParseDecimal(words[1], record.owner.clock) && ParseDecimal(words[2], record.device);
}

bool ParseUser(const std::vector<std::string>& words, SRunRecord& record)
{
    // The user must not be negative, since -1 means the record does not say; the name is in hex.
    return words.size() == 3 && ParseDecimal(words[1], record.user) && record.user >= 0 &&
           FromHexWord(words[2], record.userName);
}

// Either "previous none" (known, no file) or "previous <size> <modified ns>". Any other shape
// returns false with known false, so a later previous line is read again; by then the record is
// already damaged.
bool ParsePrevious(const std::vector<std::string>& words, SRunRecord::SPrevious& previous)
{
    previous = {};
    if (words.size() == 2 && words[1] == "none") {
        previous.known = true;
        return true;
    }
    previous.exists = true;
    previous.known = words.size() == 3 && ParseDecimal(words[1], previous.size) &&
                     ParseDecimal(words[2], previous.modifiedNanoseconds);
    return previous.known;
}

bool ParseCommit(const std::vector<std::string>& words, SRunRecord::SCommit& commit)
{
    // Known is set before the words are checked. A malformed commit line therefore still ends the
    // file lines, and a second commit line is not read as one.
    commit = {};
    commit.known = true;
    if (words.size() < 3 || !ParseDecimal(words[1], commit.size) || !ParseDecimal(words[2], commit.inode))
        return false;
    // The words after the size and inode name kept roles, each once: "commit 4096 17 _FW _BW"
    // passes, "commit 4096 17 _FW _FW" fails.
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
        // A NUL stops the reading at this line, so zeroed bytes and any lines after them are
        // ignored rather than counted as damage.
        if (line.find('\0') != std::string::npos)
            break;
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}

// The roles a file or aside line may name: the result's, and the forward and backward suffixes.
bool IsRole(const std::string& role) { return role == kResultRole || role == "_FW" || role == "_BW"; }

// A name in the result's folder, in hex.
bool IsFileName(const std::string& word, std::string& name)
{
    // The decoded name must be a single entry of that folder: not empty, with no slash or NUL, and
    // neither "." nor "..".
    return FromHexText(word, name) && !name.empty() && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name != "." && name != "..";
}

} // namespace

std::string FormatRecordedFile(const SRunRecord::SFile& file)
{
    // The name goes in hex, so spaces or newlines in it cannot split the line.
    return "file " + file.role + " " + HexText(file.name) + "\n";
}

std::string FormatCommit(const SRunRecord::SCommit& commit)
{
    // The kept roles follow in the order given: "commit 4096 17 _FW\n".
    std::string text = "commit " + std::to_string(commit.size) + " " + std::to_string(commit.inode);
    for (const std::string& role : commit.kept)
        text += " " + role;
    return text + "\n";
}

std::string FormatAside(const SRunRecord::SFile& file)
{
    return "aside " + file.role + " " + HexText(file.name) + "\n";
}

std::string FormatRunRecord(const SRunRecord& record)
{
    // Head lines are written only for what is known. An unknown owner, an empty machine, a zero
    // clock and device, a user of -1 or an unknown previous is left out, and each parses back to
    // the same default.
    std::string text = kFirstLine;
    if (record.owner.IsKnown())
        text += "owner " + record.owner.boot + " " + std::to_string(record.owner.pid) + " " +
                std::to_string(record.owner.start) + "\n";
    if (!record.owner.machine.empty())
        text += "machine " + HexWord(record.owner.machine) + " " + std::to_string(record.owner.space) + " " +
                HexWord(record.owner.host) + "\n";
    if (record.owner.clock != 0 || record.device != 0)
        text += "view " + std::to_string(record.owner.clock) + " " + std::to_string(record.device) + "\n";
    if (record.user >= 0)
        text += "user " + std::to_string(record.user) + " " + HexWord(record.userName) + "\n";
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
    // Reset first, so that whatever the outcome, the record holds only what this text tells.
    record = SRunRecord();
    const std::string first = kFirstLine;
    const std::string earlier = kEarlierFirstLine;
    if (text.compare(0, earlier.size(), earlier) == 0) {
        // Only what tells whether its run still goes, what it had set aside and the file it wrote.
        record.earlier = true;
        // Other lines are passed over without marking damage, and an owner line that cannot be
        // read leaves no owner at all.
        for (const std::string& line : WholeLines(text, earlier.size())) {
            const std::vector<std::string> words = Words(line);
            // Scratch names come in as files with the role "scratch", a role that IsRole does not
            // accept in the current format.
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
    // Text that starts with neither first line is not a record, for example a user's own file
    // under the lock file's name.
    if (text.compare(0, first.size(), first) != 0)
        return ERecordText::foreign;
    // A line that cannot be read makes the record damaged; the files of the others are still told.
    bool damaged = false;
    bool machine = false;
    bool view = false;
    for (const std::string& line : WholeLines(text, first.size())) {
        const std::vector<std::string> words = Words(line);
        // The run's own lines come once each, before its files.
        const std::string key = words.empty() ? std::string() : words[0];
        // Head keys are taken only before the first file line, and each only once. A repeated or
        // late head line falls through to the file check below and marks the record damaged.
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
        if (head && key == "view" && !view) {
            damaged = !ParseView(words, record) || damaged;
            view = true;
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
            // An aside line needs a known role that is not yet kept aside. A repeat is refused and
            // marks the record damaged instead of replacing the first.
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
        // What is left must be a well-formed file line that comes before the commit and aside
        // lines. Anything else only marks the record damaged, and reading goes on.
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
