#pragma once

#include <string>

namespace Application_Velmar {

// The user guide: `userGuide` (a file name or a relative path) in the executable's folder,
// with "." and ".." resolved; empty without an executable path.
std::string UserGuidePath(const std::string& executablePath, const std::string& userGuide);

// Address of the support requests.
extern const char* const kSupportAddress;

// The "mailto:" link of a support request: subject and a body naming the product, its
// version and build number (blanks as "%20"), then the lines the operator fills in.
std::string SupportMailLink(const std::string& fileVersion, const std::string& buildNumber);

} // namespace Application_Velmar
