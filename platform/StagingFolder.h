#pragma once

#include "platform/ProcessMark.h"

#include <cstdint>
#include <string>

namespace platform
{

// The folder a conversion makes its output in, beside the output: ".<name>.XXXXXX" (the output's
// name cut where the whole would not fit), of this user's alone (0700). For its whole life its
// conversion holds it open and locked (flock), and it holds the conversion's record, "conversion":
// the process (boot, number, start, machine, process-number space) and the user. The output is made
// in its folder "output", so that no name a format writes meets the record.
//
// What a killed conversion left there goes with the next conversion of the name: see
// RemoveDeadStagings.
class CStagingFolder
{
public:
    CStagingFolder() = default;
    CStagingFolder(const CStagingFolder&) = delete;
    CStagingFolder& operator=(const CStagingFolder&) = delete;
    ~CStagingFolder();

    // Makes the folder beside `outputName` in `folder`, locks it and writes its record. False with
    // errno kept; nothing is left then.
    bool Make(int folder, const std::string& outputName);
    bool IsMade() const { return m_fd >= 0; }
    const std::string& Name() const { return m_name; }
    // Its folder "output", held open.
    int Output() const { return m_output; }
    // Removes the folder and everything in it, the record last, while it is still the entry at
    // its name; the lock goes with it.
    void Remove();

private:
    int m_folder = -1;  // where it is, not owned
    int m_fd = -1;
    int m_output = -1;
    std::string m_name;
};

// The record of a conversion run by `owner` for the user `user`, as its staging folder holds it.
std::string FormatStagingRecord(const SProcessMark& owner, std::int64_t user);

// ".<name>." for the output `outputName` in a folder whose names take `nameMax` bytes at most,
// the name cut at a character's start where the whole and six letters would not fit.
std::string StagingBase(const std::string& outputName, long nameMax);

// Removes, beside the output `outputName` in `folder`, the staging folders of this user's
// conversions that have ended: a folder of the staging form (never a link) that no other process
// has locked, this user's (its owner, where the entries show owners: the file system keeps them,
// or the folder, the staging folder and what it holds show more than one; and its record's user),
// whose record names a process of this machine that has ended, or that holds nothing at all (a
// conversion killed before it wrote its record, or after its clean-up removed the record, which
// goes last). Anything else of that form stays: a live conversion's, another user's, one whose
// record cannot be read or that holds what no conversion makes.
void RemoveDeadStagings(int folder, const std::string& outputName);

}  // namespace platform
