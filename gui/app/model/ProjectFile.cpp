/*
 * Turns a project into archive bytes and back, and reads or replaces the project file on disk.
 * ReadProjectFile takes the whole file, up to kMaxProjectFileSize, before LoadProject parses it
 * against the link target's path. WriteProjectFile resolves links, refuses a read-only target,
 * serializes against that target, and then hands the bytes to ReplaceFileContents. Failures come
 * back as text in `error`, with null or false as the result.
 */
#include "gui/app/model/ProjectFile.h"

#include "platform/FileContents.h"
#include "platform/LinkTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Metier_Velmar {

std::string StoreProject(const CVlmProject& project, const std::string& path) {
    CArchive ar(path);
    ar.WriteObject(&project);
    return ar.GetBuffer();
}

std::unique_ptr<CVlmProject> LoadProject(const std::string& bytes, const std::string& path, std::string& error) {
    try {
        CArchive ar(bytes, path);
        std::unique_ptr<CVlmProject> project = ar.ReadOwnedObject<CVlmProject>();
        // Objects no owner took (a channel of a file no longer listed) stay alive for the
        // references to them.
        auto unowned = ar.TakeUnowned();
        // Each unowned object moves into the parameters, so it is freed together with the project.
        for (auto& object : unowned)
            project->m_parameters->m_unownedObjects.push_back(std::move(object));
        return project;
    } catch (const CArchiveException& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read " + path;
    }
    return nullptr;
}

namespace {

// A file that exists and may not be written (no write permission for this user, or none
// at all) is not replaced, even where the folder would allow it.
bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    // A missing path or a non-regular file is not reported as read-only.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // 0222 masks the write bits of owner, group and others. access then checks this process's own
    // right.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

} // namespace

std::unique_ptr<CVlmProject> ReadProjectFile(const std::string& path, std::string& error) {
    std::string bytes;
    std::string reason;
    switch (platform::ReadWholeFile(path, kMaxProjectFileSize, bytes, &reason)) {
    case platform::EReadWholeFile::ok: {
        std::string target;
        std::string ignored;
        // If following the links fails, the given path is used as it is and the reason is dropped.
        return LoadProject(bytes, platform::FollowLinks(path, target, ignored) ? target : path, error);
    }
    case platform::EReadWholeFile::cannotOpen:
        error = "cannot open " + path + ": " + reason;
        break;
    case platform::EReadWholeFile::tooLarge:
        error = path + " is too large for a project file";
        break;
    case platform::EReadWholeFile::cannotRead:
        error = "cannot read " + path + " whole";
        break;
    }
    return nullptr;
}

bool WriteProjectFile(const CVlmProject& project, const std::string& path, std::string& error) {
    std::string target;
    std::string reason;
    if (!platform::FollowLinks(path, target, reason)) {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    // The check is made on the link target, because that is the file that gets replaced. EACCES
    // gives the wording of an ordinary permission error.
    if (IsReadOnlyFile(target)) {
        error = "cannot write " + path + ": " + std::strerror(EACCES);
        return false;
    }
    std::string bytes;
    try {
        // The project is serialized against the target, so relative data paths match the folder
        // the file really lives in.
        bytes = StoreProject(project, target);
    } catch (const CArchiveException& e) {
        error = e.what();
        return false;
    }
    if (platform::ReplaceFileContents(target, bytes, error))
        return true;
    // When a link was followed, the message also names the path the user gave.
    if (target != path)
        error += " (through " + path + ")";
    return false;
}

} // namespace Metier_Velmar
