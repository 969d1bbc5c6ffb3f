#include "model/files/PathUtils.h"

#include <vector>

namespace Metier_Velmar {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Components of a path, separators of both kinds.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (IsSeparator(c)) {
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

// Root of an absolute path ("/", "C:\", "C:"), empty for a relative one.
std::string Root(const std::string& path) {
    if (HasDrive(path))
        return path.size() > 2 && IsSeparator(path[2]) ? path.substr(0, 3) : path.substr(0, 2);
    if (!path.empty() && IsSeparator(path[0]))
        return path.substr(0, 1);
    return {};
}

} // namespace

std::string PathRemoveFileSpec(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return HasDrive(path) ? path.substr(0, 2) : std::string();
    const std::string root = Root(path);
    // Keep the root's separator; drop the one before the last component otherwise.
    if (end <= root.size())
        return root;
    return path.substr(0, end - 1);
}

bool PathIsRelative(const std::string& path) { return Root(path).empty(); }

bool PathRelativePathTo(const std::string& from, const std::string& to, std::string& relative) {
    if (from.empty() || to.empty() || PathIsRelative(from) || PathIsRelative(to))
        return false;
    if (Root(from) != Root(to))
        return false;
    const std::vector<std::string> a = Split(from.substr(Root(from).size()));
    const std::vector<std::string> b = Split(to.substr(Root(to).size()));
    std::size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    if (common == b.size()) // `to` is `from` itself or one of its folders
        return false;
    std::string result;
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
    if (IsSeparator(folder.back()))
        return folder + relative;
    return folder + "/" + relative;
}

void CanonicalizePath(std::string& path) {
    const std::string root = Root(path);
    const std::vector<std::string> parts = Split(path.substr(root.size()));
    std::vector<std::string> kept;
    for (const std::string& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (root.empty())
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    std::string result = root;
    for (std::size_t i = 0; i < kept.size(); ++i)
        result += (i == 0 ? "" : "/") + kept[i];
    path = result;
}

std::string PathFindFileName(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    if (start == 0 && HasDrive(path))
        start = 2;
    return path.substr(start);
}

std::string IntermediateFileName(const std::string& outputPath, const std::string& suffix) {
    const std::size_t slash = outputPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = outputPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = outputPath.size();
    return outputPath.substr(0, dot) + suffix + outputPath.substr(dot);
}

} // namespace Metier_Velmar
