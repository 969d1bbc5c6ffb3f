/*
 * Joins compiled-in version macros with a description that is set at run time under a mutex. A
 * reader copies the description under the lock and uses the executable's module name until
 * SetFileDescription has run.
 */
#include "platform/VersionBlock.h"

#include "platform/BuildVersion.h"
#include "platform/ModulePath.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_description;
bool g_descriptionSet = false;

} // namespace

void SetFileDescription(const std::string& description)
{
    std::lock_guard lock(g_mutex);
    g_description = description;
    g_descriptionSet = true;
}

bool ReadVersionBlock(VersionBlock& block)
{
    VersionBlock read;
    {
        std::lock_guard lock(g_mutex);
        read.fileDescription = g_descriptionSet ? g_description : ModuleNameOf(ExecutablePath());
    }
    read.fileVersion = INERTIAL_FILE_VERSION;
    read.productVersion = INERTIAL_PRODUCT_VERSION;
    read.legalCopyright = INERTIAL_LEGAL_COPYRIGHT;
    read.productName = INERTIAL_PRODUCT_NAME;
    read.buildNumber = INERTIAL_BUILD_NUMBER;
    read.buildReleaseDate = INERTIAL_BUILD_RELEASE_DATE;
    // Build number and release date are not checked, so they may be empty. On failure `block` is
    // left untouched.
    if (read.fileDescription.empty() || read.fileVersion.empty() || read.productVersion.empty()
        || read.legalCopyright.empty() || read.productName.empty())
        return false;
    block = std::move(read);
    return true;
}

} // namespace platform
