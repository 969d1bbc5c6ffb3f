#pragma once

#include "platform/Folder.h"

#include <string>
#include <vector>

namespace Application_Velin2Geo
{

// Where GDAL writes an output before it takes its name: a new folder of this user's alone beside
// the output (".<name>.XXXXXX"), in which the output and the parts its format writes beside it
// have their final names. Until Commit moves them out, what has those names stays as it was; an
// output that is not committed goes with the folder.
class CStagedOutput
{
public:
    CStagedOutput() = default;
    ~CStagedOutput() { Discard(); }
    CStagedOutput(const CStagedOutput&) = delete;
    CStagedOutput& operator=(const CStagedOutput&) = delete;

    // Makes the folder beside `path`; false with "<folder>: <the system's reason>".
    bool Make(const std::string& path, std::string& reason);
    bool IsMade() const { return m_staged >= 0; }
    // The path to give GDAL: the output's name in the folder made.
    const std::string& Path() const { return m_path; }
    // A text of GDAL's with the folder made shown as the output's folder.
    std::string Unstaged(std::string text) const;
    // Gives each entry made its name beside the output: a file replaces a file or a link of that
    // name (never followed), a folder (a format's folder of layers) takes a free name or puts its
    // files into the folder of that name, whose other files stay. Then removes the files named in
    // `stale` that the new output lacks. Every name is checked first: when one cannot be given or
    // removed, nothing has moved (false with "<path>: <reason>").
    bool Commit(const std::vector<std::string>& stale, std::string& reason);
    // Removes the folder made and what it holds.
    void Discard();

private:
    platform::CFolder m_folder;  // the output's
    int m_staged = -1;           // the folder made, held open
    std::string m_name;          // the output's
    std::string m_stagedName;
    std::string m_path;
    std::vector<std::string> m_stagedPrefixes;  // the folder made, as GDAL may name it
};

}  // namespace Application_Velin2Geo
