#include "platform/StagingFolder.h"

#include "platform/FileIdentity.h"
#include "platform/FolderEntry.h"
#include "platform/FolderTree.h"
#include "platform/ProcessMark.h"
#include "platform/RecordText.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr const char* kRecordName = "conversion";
constexpr const char* kOutputName = "output";
constexpr const char* kFirstLine = "conversion 1\n";
constexpr std::size_t kMaxRecord = 4096;
constexpr long kRandomEnd = 6;

struct SRecord
{
    SProcessMark owner;
    std::int64_t user = -1;
};

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= line.size())
    {
        const std::size_t space = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

}  // namespace

std::string FormatStagingRecord(const SProcessMark& owner, std::int64_t user)
{
    return std::string(kFirstLine) + "owner " + HexWord(owner.boot) + " " + std::to_string(owner.pid) + " " +
           std::to_string(owner.start) + "\n" + "machine " + HexWord(owner.machine) + " " +
           std::to_string(owner.space) + " " + HexWord(owner.host) + "\n" + "user " + std::to_string(user) + "\n";
}

namespace
{

// Every line of a whole record, each once: false for anything else.
bool ParseRecord(const std::string& text, SRecord& record)
{
    const std::string first = kFirstLine;
    if (text.compare(0, first.size(), first) != 0 || text.back() != '\n')
        return false;
    bool owner = false, machine = false, user = false;
    std::size_t from = first.size();
    while (from < text.size())
    {
        const std::size_t end = text.find('\n', from);
        const std::vector<std::string> words = Words(text.substr(from, end - from));
        from = end + 1;
        bool read = false;
        if (words[0] == "owner" && !owner)
            read = owner = words.size() == 4 && FromHexWord(words[1], record.owner.boot) &&
                           ParseDecimal(words[2], record.owner.pid) && ParseDecimal(words[3], record.owner.start);
        else if (words[0] == "machine" && !machine)
            read = machine = words.size() == 4 && FromHexWord(words[1], record.owner.machine) &&
                             ParseDecimal(words[2], record.owner.space) && FromHexWord(words[3], record.owner.host);
        else if (words[0] == "user" && !user)
            read = user = words.size() == 2 && ParseDecimal(words[1], record.user);
        if (!read)
            return false;
    }
    return owner && machine && user;
}

// Locks the open folder without waiting: false only when another holder has it. A file system
// that cannot lock leaves it unlocked; the record then tells.
bool LockOrUnsupported(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
}

// Whether the staging folder open and locked at `fd`, in `folder`, is a dead conversion's of this
// user.
bool IsDeadConversions(int folder, int fd)
{
    SPathStatus status;
    std::vector<std::string> names;
    if (!QueryOpenStatus(fd, status) || !ListEntries(fd, names) ||
        (status.owner != ::geteuid() && ShowsOwners(fd, status.owner, folder, fd, names)))
        return false;
    for (const std::string& name : names)
        if (name != kRecordName && name != kOutputName)
            return false;
    if (std::find(names.begin(), names.end(), kRecordName) == names.end())
        return names.empty();
    const int record = OpenEntry(fd, kRecordName, O_RDONLY);
    std::string text;
    SPathStatus recordStatus;
    const bool read = record >= 0 && QueryOpenStatus(record, recordStatus) && recordStatus.IsRegular() &&
                      recordStatus.size <= kMaxRecord && ReadStart(record, kMaxRecord, text);
    if (record >= 0)
        ::close(record);
    if (!read)
        return false;
    // Killed between making its record and writing it.
    if (text.empty())
        return names.size() == 1;
    SRecord parsed;
    return ParseRecord(text, parsed) && parsed.user == static_cast<std::int64_t>(::geteuid()) &&
           parsed.owner.IsKnown() && ProcessState(parsed.owner) == EProcessState::ended;
}
}  // namespace

std::string StagingBase(const std::string& outputName, long nameMax)
{
    std::string kept = outputName;
    const long room = nameMax - 2 - kRandomEnd;
    if (static_cast<long>(kept.size()) > room)
    {
        kept.resize(static_cast<std::size_t>(std::max(room, 0L)));
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80)
            kept.pop_back();
        if (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0x80) != 0)
            kept.pop_back();
    }
    return "." + kept + ".";
}

namespace
{
std::string StagingBaseIn(int folder, const std::string& outputName)
{
    const long nameMax = ::fpathconf(folder, _PC_NAME_MAX);
    return StagingBase(outputName, nameMax > 0 ? nameMax : 255);
}
}  // namespace

CStagingFolder::~CStagingFolder()
{
    if (m_output >= 0)
        ::close(m_output);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CStagingFolder::Make(int folder, const std::string& outputName)
{
    Remove();
    const std::string base = StagingBaseIn(folder, outputName);
    const std::string record = FormatStagingRecord(CurrentProcessMark(), ::geteuid());
    int cause = EEXIST;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        const std::string name = UniqueFileName(base);
        if (::mkdirat(folder, name.c_str(), 0700) != 0)
        {
            cause = errno;
            if (cause == EEXIST)
                continue;
            break;
        }
        const int fd = OpenEntry(folder, name, O_RDONLY | O_DIRECTORY);
        // Another process may have it: one that removes what dead conversions left, which
        // removes it.
        if (fd < 0 || !LockOrUnsupported(fd) || !IsEntry(fd, folder, name))
        {
            cause = fd < 0 ? errno : EEXIST;
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        m_folder = folder;
        m_fd = fd;
        m_name = name;
        const int written = OpenEntry(fd, kRecordName, O_WRONLY | O_CREAT | O_EXCL, 0600);
        bool made = written >= 0 && WriteWhole(written, record);
        cause = errno;
        if (written >= 0 && ::close(written) != 0 && made)
        {
            made = false;
            cause = errno;
        }
        if (made && ::mkdirat(fd, kOutputName, 0700) != 0)
        {
            made = false;
            cause = errno;
        }
        if (made && (m_output = OpenEntry(fd, kOutputName, O_RDONLY | O_DIRECTORY)) < 0)
        {
            made = false;
            cause = errno;
        }
        if (made)
            return true;
        Remove();
        break;
    }
    errno = cause;
    return false;
}

namespace
{
// Removes what the staging folder `name` in `folder`, open at `fd`, holds: each entry but the
// record (a folder, which unlink refuses, with what it holds), then the record, whatever could not
// be removed; then the staging folder by its name, only while that name is still the folder opened.
// A kill before the record goes leaves a dead conversion's folder, after it an empty one (where all
// else went): either goes with the next conversion. A folder left with other entries and no record
// stays.
void RemoveStaging(int folder, const std::string& name, int fd)
{
    std::vector<std::string> names;
    ListEntries(fd, names);
    for (const std::string& entry : names)
    {
        if (entry == kRecordName || (::unlinkat(fd, entry.c_str(), 0) != 0 && errno != EISDIR))
            continue;
        const int inner = OpenEntry(fd, entry, O_RDONLY | O_DIRECTORY);
        if (inner < 0)
            continue;
        RemoveContent(inner);
        ::close(inner);
        ::unlinkat(fd, entry.c_str(), AT_REMOVEDIR);
    }
    ::unlinkat(fd, kRecordName, 0);
    if (IsEntry(fd, folder, name))
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}
}  // namespace

void CStagingFolder::Remove()
{
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
    if (m_fd >= 0)
    {
        RemoveStaging(m_folder, m_name, m_fd);
        ::close(m_fd);
    }
    m_fd = -1;
    m_folder = -1;
    m_name.clear();
}

void RemoveDeadStagings(int folder, const std::string& outputName)
{
    const std::string base = StagingBaseIn(folder, outputName);
    std::vector<std::string> names;
    if (!ListEntries(folder, names))
        return;
    for (const std::string& name : names)
    {
        SPathStatus status;
        if (!IsUniqueFileName(base, name) || !QueryEntryStatus(folder, name, status) || !status.IsFolder())
            continue;
        const int fd = OpenEntry(folder, name, O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            continue;
        // Locked and still at its name: a live conversion holds its own, and one that is being
        // made is abandoned by its maker once it sees it taken.
        if (LockOrUnsupported(fd) && IsEntry(fd, folder, name) && IsDeadConversions(folder, fd))
            RemoveStaging(folder, name, fd);
        ::close(fd);
    }
}

}  // namespace platform
