/*
 * Looks the user up with getpwuid_r in a buffer sized by sysconf's hint, or 4096 bytes without
 * one. It falls back to the decimal number on any failure or an empty name.
 */
#include "platform/UserName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform
{

std::string UserName(uid_t user)
{
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0')
        return found->pw_name;
    return std::to_string(user);
}

}  // namespace platform
