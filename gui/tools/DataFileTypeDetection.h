#pragma once

#include "gui/core/DataFileTypeDetection.h"

#include <string>

namespace Application_Velmar {

using Outils_Application::E_dataFileType;

// Tells what a data file is from its first bytes or lines (the tests run in a fixed order,
// the first match wins). `type` is set to unrecognised first. False, with `type`
// unrecognised, when the path is not a regular file or cannot be opened, or a read fails;
// the file is never written. The callers show message 700 on false.
bool DetectDataFileType(E_dataFileType& type, const std::string& path);

// The detection behind the windowed program's seam.
class CDataFileTypeDetection final : public Outils_Application::IDataFileTypeDetection {
public:
    bool DetectDataFileType(E_dataFileType& type, const std::string& path) const override
    {
        return Application_Velmar::DetectDataFileType(type, path);
    }
};

} // namespace Application_Velmar
