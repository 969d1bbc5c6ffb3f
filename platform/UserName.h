#pragma once

#include <string>

#include <sys/types.h>

namespace platform
{

// The login name of a user, or its number where the system knows no name for it.
std::string UserName(uid_t user);

}  // namespace platform
