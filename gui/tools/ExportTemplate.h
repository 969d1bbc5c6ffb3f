#pragma once

#include <string>

namespace Application_Velmar {

// What the export dialog reads of a template file (".vludt"): the extension its outputs
// carry and the channel whose sensor's time offset applies.
struct SExportTemplate {
    std::string extension = ".txt"; // with its dot
    std::string primaryChannel;     // empty when not named
};

// Reads root "exportTemplate": the text of "recommendedExtension" and the attribute
// "primaryChannel" of "primaryInput". A file that cannot be read, or a missing item, keeps
// the default of that item. An extension holding a folder separator is refused (".txt"), so
// a template cannot move the target into another folder.
SExportTemplate ReadExportTemplate(const std::string& path);

} // namespace Application_Velmar
