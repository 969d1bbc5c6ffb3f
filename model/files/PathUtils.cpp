/*
 * Handles data-file paths as strings, whether they were written by the Windows program or on this
 * system. Each function first decides, once per path, whether '\' is a separator, then works on
 * the root and on the components split on those separators. Only AbsolutePath touches the system,
 * to read the working folder. Rebuilt paths join components with '/', so a Windows-form path can
 * come back with '/' separators.
 */
#include "model/files/PathUtils.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace Metier_Velmar {

namespace {

// A drive is a letter, in either case, followed by a colon at the start: "c:" and "C:\x" have one,
// "1:" does not.
bool HasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The separators of one path: '\' counts only in a path of the Windows program.
struct Separators {
    // The form is fixed for the whole path, so without a drive a single '/' anywhere makes every
    // '\' an ordinary character.
    explicit Separators(const std::string& path) : windows(IsWindowsStoredPath(path)) {}
    bool operator()(char c) const { return c == '/' || (windows && c == '\\'); }
    bool windows;
};

// Components of a path.
std::vector<std::string> Split(const std::string& path, Separators isSeparator) {
    // Empty components are dropped, so "a//b/" and "/a/b" both give {a, b} and a leading separator
    // leaves no trace.
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (isSeparator(c)) {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Root of an absolute path ("/", "C:\", "C:", "\"), empty for a relative one.
std::string Root(const std::string& path, Separators isSeparator) {
    // Example: "C:\x" gives "C:\", "C:x" gives "C:", "/x" gives "/", and "x" gives an empty root.
    if (HasDrive(path))
        return path.size() > 2 && isSeparator(path[2]) ? path.substr(0, 3) : path.substr(0, 2);
    if (!path.empty() && isSeparator(path[0]))
        return path.substr(0, 1);
    return {};
}

std::string Root(const std::string& path) { return Root(path, Separators(path)); }

} // namespace

// Example: "dir\f" and "C:/f" are of the Windows form; "/home/f" and "a/b\c" are not.
bool IsWindowsStoredPath(const std::string& path) {
    return HasDrive(path) || path.find('/') == std::string::npos;
}

std::string PathRemoveFileSpec(const std::string& path) {
    const Separators isSeparator(path);
    std::size_t end = path.size();
    while (end > 0 && !isSeparator(path[end - 1]))
        --end;
    // No separator: only the drive remains of "C:f", and nothing remains of "f".
    if (end == 0)
        return HasDrive(path) ? path.substr(0, 2) : std::string();
    const std::string root = Root(path, isSeparator);
    // Keep the root's separator; drop the one before the last component otherwise.
    if (end <= root.size())
        return root;
    // Example: in "/a/f" end is 3, past the root "/", giving "/a"; in "/f" end is 1, within the
    // root, giving "/".
    return path.substr(0, end - 1);
}

bool PathIsRelative(const std::string& path) { return Root(path).empty(); }

bool PathRelativePathTo(const std::string& from, const std::string& to, std::string& relative) {
    // Both paths must be absolute with the same root text. Roots compare as written, so "C:\" and
    // "c:\" differ.
    if (from.empty() || to.empty() || PathIsRelative(from) || PathIsRelative(to))
        return false;
    if (Root(from) != Root(to))
        return false;
    // Components after the root are compared exactly, case included.
    const std::vector<std::string> a = Split(from.substr(Root(from).size()), Separators(from));
    const std::vector<std::string> b = Split(to.substr(Root(to).size()), Separators(to));
    std::size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    if (common == b.size()) // `to` is `from` itself or one of its folders
        return false;
    std::string result;
    // Example: from "/a/b" to "/a/b/c/x" gives "./c/x"; from "/a/b" to "/a/d/x" (common 1) gives
    // "../d/x".
    if (common == a.size()) {
        result = ".";
    } else {
        for (std::size_t i = common; i < a.size(); ++i)
            result += i == common ? ".." : "/..";
    }
    for (std::size_t i = common; i < b.size(); ++i)
        result += "/" + b[i];
    relative = result;
    return true;
}

std::string PathCombine(const std::string& folder, const std::string& relative) {
    if (folder.empty())
        return relative;
    if (relative.empty())
        return folder;
    // No separator is added when the folder already ends with one, as a root such as "/" or "C:\"
    // does.
    if (Separators(folder)(folder.back()))
        return folder + relative;
    return folder + "/" + relative;
}

void CanonicalizePath(std::string& path) {
    const Separators isSeparator(path);
    const std::string root = Root(path, isSeparator);
    const std::vector<std::string> parts = Split(path.substr(root.size()), isSeparator);
    std::vector<std::string> kept;
    for (const std::string& part : parts) {
        if (part == ".")
            continue;
        // A ".." pops the last kept name. Above a root it is dropped ("/../x" gives "/x"). In a
        // relative path with nothing to pop it is kept, so "../a/../.." gives "../..".
        if (part == "..") {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (root.empty())
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    // Example: "/a/./b/../c" gives "/a/c". A path that resolves to nothing after its root gives
    // the root alone.
    std::string result = root;
    for (std::size_t i = 0; i < kept.size(); ++i)
        result += (i == 0 ? "" : "/") + kept[i];
    path = result;
}

std::string PathFindFileName(const std::string& path) {
    const Separators isSeparator(path);
    std::size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    // In "C:f" the drive is not part of the name, so the result is "f".
    if (start == 0 && HasDrive(path))
        start = 2;
    return path.substr(start);
}

std::string IntermediateFileName(const std::string& outputPath, const std::string& suffix) {
    // Both separator kinds count here, whatever the path's form. A dot counts only inside the last
    // component, so "/a.b/c" with "_FW" gives "/a.b/c_FW".
    const std::size_t slash = outputPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = outputPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = outputPath.size();
    return outputPath.substr(0, dot) + suffix + outputPath.substr(dot);
}

std::string NativeRelativePath(const std::string& stored) {
    // Only a relative Windows-form path is rewritten: "dir\f" becomes "dir/f", while "C:\f" and
    // "/x" come back unchanged.
    if (!IsWindowsStoredPath(stored) || !PathIsRelative(stored))
        return stored;
    std::string native = stored;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

std::string AbsolutePath(const std::string& path) {
    // A path with a drive is returned as it is. A path starting with '/' is only canonicalized.
    // Any other path is joined to the working folder first: "x/../y" in "/w" gives "/w/y".
    if (path.empty() || HasDrive(path))
        return path;
    std::string absolute = path;
    if (path.front() != '/') {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::current_path(error);
        if (error)
            return path; // no working folder: left as given
        absolute = folder.string() + "/" + path;
    }
    CanonicalizePath(absolute);
    return absolute;
}

} // namespace Metier_Velmar
