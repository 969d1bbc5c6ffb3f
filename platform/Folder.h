#pragma once

#include <string>

namespace platform
{

// A folder held open, its files named relative to it: the work done in it stays there when the
// folder is renamed or a link along its path changes meanwhile.
class CFolder
{
public:
    CFolder() = default;
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;
    ~CFolder();

    // False with the system's reason.
    bool Open(const std::string& path, std::string& reason);
    // Takes a folder descriptor opened elsewhere; `path` names it in messages.
    void Adopt(int fd, const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    // The path it was opened by, and a name in it by that path, for messages.
    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const;
    // Writes its entries (names made, renamed, removed) to disk; false with the system's reason.
    bool Sync(std::string& reason) const;
    // The longest file name it takes, in bytes.
    long NameMax() const;

private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace platform
