/*
 * Tests how the line assembler turns arriving byte chunks into lines. It must treat CR, LF, CRLF
 * and LFCR as line ends, hold back text without a line end, and cut lines at a maximum length even
 * while the text is still arriving.
 */
#include "common/console/LineAssembler.h"

#include <gtest/gtest.h>

namespace {

using Application::CLineAssembler;
using Lines = std::vector<std::string>;

// Drains every finished line after each chunk, as a reader loop would; what remains without a line
// end can be taken through partial.
Lines Feed(const std::vector<std::string>& chunks, std::string* partial = nullptr,
           std::size_t maxLength = 1024)
{
    CLineAssembler assembler(maxLength);
    Lines lines;
    for (const auto& chunk : chunks) {
        assembler.Append(chunk);
        while (assembler.HasLine())
            lines.push_back(assembler.TakeLine());
    }
    if (partial != nullptr)
        *partial = assembler.TakePartial();
    return lines;
}

TEST(LineAssembler, LineEnds)
{
    struct Case {
        std::vector<std::string> chunks;
        Lines lines;
        std::string partial;
    };
    const Case cases[] = {
        {{"start\r\nstop\n"}, {"start", "stop"}, ""},
        {{"a\n\rb\r"}, {"a", "b"}, ""},           // LF CR is one line end, a lone CR ends one
        {{"a\n\nb\n"}, {"a", "b"}, ""},           // two line ends in a row count as one
        {{"a\r\n\r\nb\n"}, {"a", "", "b"}, ""},
        {{"sta", "rt\r", "\nstop", "\n"}, {"start", "stop"}, ""}, // cut anywhere
        {{"a\r", "\r", "b\n"}, {"a", "b"}, ""},
        {{"help"}, {}, "help"},                   // no line end: not a line
        {{"x\ny"}, {"x"}, "y"},
    };
    for (const auto& c : cases) {
        std::string partial;
        EXPECT_EQ(Feed(c.chunks, &partial), c.lines) << ::testing::PrintToString(c.chunks);
        EXPECT_EQ(partial, c.partial) << ::testing::PrintToString(c.chunks);
    }
}

TEST(LineAssembler, LongLineIsCutWhileItArrives)
{
    const std::string longLine(3000, 'x');
    // The 3000 x's arrive in two chunks but are kept only up to the 1024-character limit, and the
    // following line is unaffected.
    const Lines lines = Feed({longLine.substr(0, 1000), longLine.substr(1000), "\nnext\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(1024, 'x'));
    EXPECT_EQ(lines[1], "next");

    std::string partial;
    // With a limit of 16, a one-mebibyte run without a line end leaves only 16 bytes pending, so
    // memory does not grow with the input.
    Feed({std::string(1 << 20, 'y')}, &partial, 16);
    EXPECT_EQ(partial.size(), 16u);
}

} // namespace
