#include "importers/framework/SimpleImporter.h"

namespace Application
{

std::string ProcessCompleteText(std::uint32_t accepted, std::uint32_t rejected)
{
    return "Process complete. " + std::to_string(accepted) + " records accepted, " + std::to_string(rejected) +
           " records rejected.";
}

float InputPercentage(std::uint64_t position, std::uint64_t length)
{
    if (length == 0)
        return 0.0f;
    // An input that grows while it is read goes past the length measured at the start.
    if (position >= length)
        return 100.0f;
    return static_cast<float>(static_cast<double>(position) * 100.0 / static_cast<double>(length));
}

}  // namespace Application
