/*
 * Feeds the input after its first byte to a line assembler in chunks of 1 to 16 bytes. It takes
 * every complete line after each chunk, then the leftover partial line.
 */
#include "common/console/LineAssembler.h"
#include "fuzz/FuzzInput.h"

// The first byte chooses the chunk size the input arrives in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Example: a first byte of 33 gives 33 % 16 + 1 = 2 bytes per chunk.
    std::size_t chunk = data[0] % 16 + 1;
    ++data;
    --size;
    Application::CLineAssembler assembler;
    for (std::size_t at = 0; at < size; at += chunk)
    {
        // The last chunk holds what is left: 10 bytes in chunks of 4 arrive as 4, 4 and 2.
        std::size_t n = size - at < chunk ? size - at : chunk;
        assembler.Append(reinterpret_cast<const char*>(data + at), n);
        while (assembler.HasLine())
            (void)assembler.TakeLine();
    }
    (void)assembler.TakePartial();
    return 0;
}
