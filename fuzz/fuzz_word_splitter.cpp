/*
 * Feeds each fuzz input, taken as one string of raw bytes, to the command-line word splitter and
 * discards the words.
 */
#include "common/console/WordSplitter.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words;
    Application::SplitCommandLine(std::string(reinterpret_cast<const char*>(data), size), words);
    return 0;
}
