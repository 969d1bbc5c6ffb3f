#pragma once

#include "gui/core/DataFileTypeDetection.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// Data-file detection from a table the test fills: a path not in the table is an
// unrecognised file (true, type 0); `unreadable` paths fail. Records the paths asked.
class FakeDataFileTypeDetection final : public Outils_Application::IDataFileTypeDetection {
public:
    bool DetectDataFileType(Outils_Application::E_dataFileType& type, const std::string& path) const override
    {
        asked.push_back(path);
        type = Outils_Application::kDataFileUnrecognised;
        if (unreadable.count(path))
            return false;
        const auto it = types.find(path);
        if (it != types.end())
            type = it->second;
        return true;
    }

    std::map<std::string, Outils_Application::E_dataFileType> types;
    std::set<std::string> unreadable;
    mutable std::vector<std::string> asked;
};

} // namespace testsupport
