#include "gui/app/model/ProjectFile.h"

#include "platform/FileContents.h"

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

// The file behind `path`: a symbolic link is followed to the file it names (which may not
// exist yet); false with the cause when the links do not end. Data paths are stored relative
// to that file's folder, and read back from it.
bool FileBehind(const std::string& path, std::string& target, std::string& error) {
    std::filesystem::path file(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
            target = file.string();
            return true;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(file, ec);
        if (ec) {
            error = "cannot write " + path + ": " + ec.message();
            return false;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    error = "cannot write " + path + ": " + std::strerror(ELOOP);
    return false;
}

// A file that exists and may not be written (no write permission for this user, or none
// at all) is not replaced, even where the folder would allow it.
bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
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
        return LoadProject(bytes, FileBehind(path, target, ignored) ? target : path, error);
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
    if (!FileBehind(path, target, error))
        return false;
    if (IsReadOnlyFile(target)) {
        error = "cannot write " + path + ": " + std::strerror(EACCES);
        return false;
    }
    std::string bytes;
    try {
        bytes = StoreProject(project, target);
    } catch (const CArchiveException& e) {
        error = e.what();
        return false;
    }
    if (platform::ReplaceFileContents(target, bytes, error))
        return true;
    if (target != path)
        error += " (through " + path + ")";
    return false;
}

} // namespace Metier_Velmar
