#pragma once

#include "gui/core/DataFileTypeDetection.h"

#include <cstdint>
#include <string>

namespace Application_Velmar {

using Outils_Application::E_dataFileType;

// Tells what a data file is from its first bytes or lines (the tests run in a fixed order,
// the first match wins). `type` is set to unrecognised first. False, with `type`
// unrecognised, when the path is not a regular file or cannot be opened, or a read fails;
// the file is never written. The callers show message 700 on false. Each test reads at most
// 512 bytes or its number of lines, a line no further than one character past its limit;
// `bytesRead`, when given, counts the bytes taken from the file by all the tests.
bool DetectDataFileType(E_dataFileType& type, const std::string& path, std::uint64_t* bytesRead = nullptr);

// The detection behind the windowed program's seam.
class CDataFileTypeDetection final : public Outils_Application::IDataFileTypeDetection {
public:
    bool DetectDataFileType(E_dataFileType& type, const std::string& path) const override
    {
        return Application_Velmar::DetectDataFileType(type, path);
    }
};

} // namespace Application_Velmar
