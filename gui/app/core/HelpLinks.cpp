/*
 * Builds the user-guide path beside the executable and the mailto link of a support request. The
 * link's fixed subject and body text are already percent-encoded; the version and build texts have
 * only their blanks encoded.
 */
#include "gui/app/core/HelpLinks.h"

#include <filesystem>

namespace Application_Velmar {

const char* const kSupportAddress = "marvo.support@elvor.com";

namespace {

// Only spaces become "%20"; every other character is copied unchanged.
std::string EscapeBlanks(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string UserGuidePath(const std::string& executablePath, const std::string& userGuide)
{
    if (executablePath.empty())
        return {};
    // Example: "/opt/app/bin/prog" with "../doc/guide.pdf" gives "/opt/app/doc/guide.pdf".
    const std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
    return (folder / userGuide).lexically_normal().string();
}

std::string SupportMailLink(const std::string& fileVersion, const std::string& buildNumber)
{
    // A percent-encoded CR LF that ends each body line of the message.
    const std::string lineEnd = "%0d%0a";
    const std::string body = "Product%20name:%20MARVO%20INS" + lineEnd + "Version:%20" + EscapeBlanks(fileVersion)
                             + lineEnd + "Build%20number:%20" + EscapeBlanks(buildNumber) + lineEnd
                             + "Owning%20company:%20" + lineEnd + "Operating%20company:%20" + lineEnd
                             + "Your%20contact%20details:%20" + lineEnd + "Comments:%20" + lineEnd;
    return std::string("mailto:") + kSupportAddress + "?subject=MARVO%20INS%20support%20request&body=" + body;
}

} // namespace Application_Velmar
