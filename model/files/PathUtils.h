#pragma once

#include <string>

namespace Metier_Velmar {

// Path helpers of the data-file paths stored relative to the archive's folder. A path stored by
// the Windows program (one with a drive letter, or one without any '/') takes '\' as a
// separator and "C:..." or "\..." as absolute; in any other path '\' is an ordinary character.

// True for a path of the Windows program's form (see above).
bool IsWindowsStoredPath(const std::string& path);
// The folder of a file path (its last component removed); empty when there is none.
std::string PathRemoveFileSpec(const std::string& path);
// True when the path names no root (no leading separator, no drive letter).
bool PathIsRelative(const std::string& path);
// The relative path ("./x", "../dir/x") from folder `from` to file `to`; false when there
// is none (either path relative or empty).
bool PathRelativePathTo(const std::string& from, const std::string& to, std::string& relative);
// `relative` joined to `folder`; `relative` alone when the folder is empty.
std::string PathCombine(const std::string& folder, const std::string& relative);
// Resolves "." and ".." components, in place.
void CanonicalizePath(std::string& path);
// The last component of a path (its folders stripped); empty when it ends with a separator.
std::string PathFindFileName(const std::string& path);
// A relative path stored by the Windows program with '/' separators, ready to be joined to a
// folder of this system; any other path unchanged.
std::string NativeRelativePath(const std::string& stored);
// A path of this system made absolute against the working folder and canonical ("." and ".."
// resolved); an empty path and one with a drive letter unchanged.
std::string AbsolutePath(const std::string& path);

// The intermediate file of a two-pass job beside its output file: "/jobs/result.velout" with
// "_FW" gives "/jobs/result_FW.velout"; a name without a dot gets the suffix at its end.
std::string IntermediateFileName(const std::string& outputPath, const std::string& suffix);

} // namespace Metier_Velmar
