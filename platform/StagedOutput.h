#pragma once

#include "platform/PathWalk.h"
#include "platform/StagingFolder.h"

#include <string>
#include <vector>

namespace platform
{

// What a converter's output may be.
enum class EOutputForm
{
    file,          // one file: a folder at its name is refused
    fileOrFolder,  // a file, its parts beside it, or a folder of files (a format's folder of layers or tiles)
};

// A converter's output, made beside its name and put in place whole. Its path is walked as the
// engine walks a result's (WalkPath: links this user may trust are followed, so that a link at the
// output keeps leading to it and its target is written). The output and the parts its format writes
// beside it are made with their final names in a staging folder beside the output's (see
// CStagingFolder); until Commit, what has those names stays as it was, and an output that is not
// committed goes with the staging folder. What killed conversions of this user left beside the
// name goes when the next one is made.
class CStagedOutput
{
public:
    CStagedOutput() = default;
    ~CStagedOutput() { Discard(); }
    CStagedOutput(const CStagedOutput&) = delete;
    CStagedOutput& operator=(const CStagedOutput&) = delete;

    // Makes the staging folder for the output `path`. Refused, before anything is made, when the
    // output cannot be put at its name: a folder there for a one-file output, something else than
    // a file or a folder (a pipe, /dev/stdout on one, said so), a file that is write-protected or
    // that this user may not replace (another user's in a sticky folder: that user named), a
    // folder that cannot be written (named), a link not followed. False with a sentence naming the
    // path.
    bool Make(const std::string& path, EOutputForm form, std::string& reason);
    bool IsMade() const { return m_staging.IsMade(); }
    // The path to give a library that opens the output by its path: the output's name in the
    // staging folder, through the descriptor held where the system shows them.
    const std::string& Path() const { return m_path; }
    // Makes the output's file in the staging folder, for reading and writing: its descriptor (the
    // caller closes it), or -1 with errno kept.
    int CreateFile();
    // A text (a library's message) with the staging folder shown as the output's folder.
    std::string Unstaged(std::string text) const;
    // The output's name in its folder (where a link at the path leads), and that folder's path as a
    // library may open the names in it (through the descriptor held, where the system shows them),
    // ending with '/'.
    const std::string& Name() const { return m_place.name; }
    std::string PlacedFolder() const;
    // The path of `part` (a path in the output's folder) for messages.
    std::string ShownPath(const std::string& part) const;
    // Refused like a write-protected output, before anything is written: one of `parts` (paths in
    // the output's folder, as `stale` names them) that is write-protected or that this user may not
    // replace or remove. What is not there, or is a folder, passes. False with
    // "<path> is write-protected" or "<path>: <reason>" (for another user's file in a folder with the
    // sticky bit, whose it is and who may replace it, as Make says).
    bool CheckParts(const std::vector<std::string>& parts, std::string& reason) const;
    // Writes what was made to disk, gives each file that replaces a file the permissions of that
    // file (its group and access control list as far as this user may), then gives each entry its
    // name beside the output, the output's own name last: a file replaces a file of that name, a
    // folder takes a free name or puts its files into the folder of that name. There, files of the
    // form of those the new output has (the same names, any number standing for any number: a
    // format's tiles) that it lacks go: the folder keeps what the new output made and what no
    // output made. Then the files named in `stale` (paths in the output's folder: a name, or a
    // name in a folder there, never followed through a link) that the new output lacks go. Every
    // name is checked first: when one cannot be given or removed, nothing has moved (false with
    // "<path>: <reason>", as CheckParts words it).
    //
    // The entries take their names one by one: a kill in that instant can leave, of an output of
    // several files (a shapefile's parts, a folder of files), parts of two outputs until the next
    // output of that name; a one-file output is the earlier or the new one.
    bool Commit(const std::vector<std::string>& stale, std::string& reason);
    // Removes the staging folder and what it holds.
    void Discard();

private:
    SWalkedPath m_place;  // the output's folder, held open, and its name there
    CStagingFolder m_staging;
    std::string m_path;
    std::vector<std::string> m_stagedPrefixes;  // the staging folder's output folder, as a library may name it
};

}  // namespace platform
