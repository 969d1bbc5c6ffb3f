/*
 * Holds one folder descriptor together with the path it was opened by, which is kept only to build
 * names for messages. Open and Adopt each close what was held first, and Close clears both the
 * descriptor and the path.
 */
#include "platform/Folder.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

CFolder::~CFolder() { Close(); }

bool CFolder::Open(const std::string& path, std::string& reason)
{
    Close();
    int fd = -1;
    // An empty path opens the current folder but m_path stays empty, so PathOf returns names bare.
    do
        fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void CFolder::Adopt(int fd, const std::string& path)
{
    Close();
    m_fd = fd;
    m_path = path;
}

void CFolder::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

std::string CFolder::PathOf(const std::string& name) const
{
    if (m_path.empty())
        return name;
    // "/tmp" and "/tmp/" both give "/tmp/a" for the name "a".
    return m_path.back() == '/' ? m_path + name : m_path + "/" + name;
}

bool CFolder::Sync(std::string& reason) const
{
    if (m_fd < 0)
    {
        reason = std::strerror(EBADF);
        return false;
    }
    int result = 0;
    do
        result = ::fsync(m_fd);
    while (result != 0 && errno == EINTR);
    // Some file systems cannot sync a folder: its entries are then written as the system goes.
    if (result != 0 && errno != EINVAL && errno != EROFS)
    {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

long CFolder::NameMax() const
{
    const long limit = m_fd >= 0 ? ::fpathconf(m_fd, _PC_NAME_MAX) : -1;
    // When fpathconf gives no answer or no folder is open, the result falls back to NAME_MAX.
    return limit > 0 ? limit : NAME_MAX;
}

}  // namespace platform
