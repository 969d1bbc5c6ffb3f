#include "gui/app/model/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Metier_Velmar {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside `path`, created exclusively; -1 when none could be made.
int CreateSibling(const std::string& path, std::string& sibling) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::string Failure(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

} // namespace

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

std::unique_ptr<CVlmProject> ReadProjectFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open " + path;
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxProjectFileSize) {
        error = ec ? "cannot read " + path : path + " is too large for a project file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size || in.peek() != std::char_traits<char>::eof()) {
        error = "cannot read " + path + " whole";
        return nullptr;
    }
    return LoadProject(bytes, path, error);
}

bool WriteProjectFile(const CVlmProject& project, const std::string& path, std::string& error) {
    std::string bytes;
    try {
        bytes = StoreProject(project, path);
    } catch (const CArchiveException& e) {
        error = e.what();
        return false;
    }
    std::string sibling;
    const int fd = CreateSibling(path, sibling);
    if (fd < 0) {
        error = Failure("cannot create a file beside", path, errno);
        return false;
    }
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    int cause = 0;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        cause = errno;
    if (::close(fd) != 0 && cause == 0)
        cause = errno;
    if (cause == 0 && ::rename(sibling.c_str(), path.c_str()) != 0)
        cause = errno;
    if (cause != 0) {
        ::unlink(sibling.c_str());
        error = Failure("cannot write", path, cause);
        return false;
    }
    return true;
}

} // namespace Metier_Velmar
