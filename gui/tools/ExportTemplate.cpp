/*
 * Fills an SExportTemplate from a pugixml document, starting from the struct's defaults and
 * overwriting only the items the file holds, so a failed load or a missing root returns the
 * defaults unchanged.
 */
#include "gui/tools/ExportTemplate.h"

#include <pugixml.hpp>

namespace Application_Velmar {

SExportTemplate ReadExportTemplate(const std::string& path)
{
    SExportTemplate result;
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
        return result;
    const pugi::xml_node root = document.child("exportTemplate");
    if (!root)
        return result;
    const pugi::xml_node extension = root.child("recommendedExtension");
    if (extension) {
        const std::string text = extension.text().get();
        if (text.find_first_of("/\\") == std::string::npos)
            result.extension = text;
    }
    const pugi::xml_node input = root.child("primaryInput");
    // A primaryInput node without the attribute gives an empty value, which leaves primaryChannel
    // empty, as when the node is absent.
    if (input)
        result.primaryChannel = input.attribute("primaryChannel").value();
    return result;
}

} // namespace Application_Velmar
