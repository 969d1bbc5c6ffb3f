#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace programtests
{

// One converter program with a small input it converts successfully: the test writes the
// input, then runs "program options... input output".
struct SConverterCase
{
    std::string program;
    std::vector<std::string> options;
    std::string inputName;
    std::string outputName;
    bool (*writeInput)(const std::filesystem::path& path, int records);
};

// The five importers and the six exporters.
const std::vector<SConverterCase>& ConverterCases();
// The case's command line in remote mode for `input` and `output`, the program's path first.
std::vector<std::string> ConverterArguments(const SConverterCase& c, const std::string& input,
                                            const std::string& output);

// Input writers, `records` fixes (or samples) each.
bool WriteNmeaLog(const std::filesystem::path& path, int records);
bool WriteVelinWithGps(const std::filesystem::path& path, int records);
bool WriteVeloutResults(const std::filesystem::path& path, int records);
// The same heading north-east: a layer with an extent both ways (PDF needs one).
bool WriteVelinTrack(const std::filesystem::path& path, int records);
bool WriteVeloutTrack(const std::filesystem::path& path, int records);

}  // namespace programtests
