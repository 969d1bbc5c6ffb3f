#include "exporters/framework/job/ExportInput.h"

namespace Application
{

std::string InsertPath(const std::string& pattern, const std::string& path)
{
    std::string text = pattern;
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

}  // namespace Application
