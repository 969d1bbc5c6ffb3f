#pragma once

#include <cstdint>
#include <string>

namespace Application
{

// Level words of the two notifiers: the console says "unknown level", the line protocol
// "unknownLevel" for anything but 0 (information), 1 (warning) and 2 (error).
const char* ConsoleLevelWord(int level);
const char* ProtocolLevelWord(int level);

// "%0.2f" and "%f" of a progress value, always with a '.' whatever the C locale.
std::string FormatProgressTwoDecimals(float percent);
std::string FormatProgressSixDecimals(float percent);

// Error texts of a converter's output that cannot be created or written.
std::string OutputCreateFailedText(const std::string& path);
std::string OutputWriteFailedText(const std::string& path);
// Error text of an input that cannot be opened or read.
std::string InputReadFailedText(const std::string& path);
// Error text of a job that found nothing to convert (`rejected` records refused).
std::string NothingConvertedText(std::uint32_t rejected);
// Error text of an output path that names the input file itself.
std::string SameFileText(const std::string& outputPath);

}  // namespace Application
