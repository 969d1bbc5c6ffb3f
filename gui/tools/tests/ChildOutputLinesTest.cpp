/*
 * CChildOutputLines cuts a child's output, which arrives in chunks of any size, into lines and
 * hands each complete line to a callback. It holds the unfinished tail until its line feed
 * arrives; PendingSize reports that tail. A line longer than the limit (16 bytes here) is dropped
 * together with everything up to its own line feed. Clear throws the pending tail away.
 */
#include "gui/tools/ChildOutputLines.h"

#include <gtest/gtest.h>

namespace {

using Communication_Processus::CChildOutputLines;

// Wraps a 16-byte-limit cutter and records every line it hands over, in order.
struct Collector {
    CChildOutputLines lines{16};
    std::vector<std::string> got;
    void Append(const std::string& chunk)
    {
        lines.Append(chunk.data(), chunk.size(), [this](const std::string& line) { got.push_back(line); });
    }
};

TEST(ChildOutputLines, LinesAcrossChunks)
{
    Collector c;
    c.Append("progr");
    EXPECT_TRUE(c.got.empty());
    c.Append("ess 1\r\nab\ncd");
    EXPECT_EQ(c.got, (std::vector<std::string>{"progress 1", "ab"}));
    // "cd" has no line feed yet, so its 2 bytes wait.
    EXPECT_EQ(c.lines.PendingSize(), 2u);
    // A carriage return split from its line feed across two chunks is still cut from the line.
    c.Append("\r");
    c.Append("\n");
    EXPECT_EQ(c.got.back(), "cd");
    // Only one carriage return before the line feed goes; a lone one stays.
    c.Append("x\r\r\ny\rz\n\n");
    EXPECT_EQ(c.got, (std::vector<std::string>{"progress 1", "ab", "cd", "x\r", "y\rz", ""}));
}

TEST(ChildOutputLines, NulBytesStayInTheLine)
{
    Collector c;
    // NUL bytes are ordinary line content; only the line feed ends a line.
    c.Append(std::string("a\0b\n\0\n", 6));
    EXPECT_EQ(c.got, (std::vector<std::string>{std::string("a\0b", 3), std::string("\0", 1)}));
}

TEST(ChildOutputLines, ALineOverTheLimitIsDroppedUpToItsLineFeed)
{
    Collector c;
    // Exactly 16 bytes is within the limit.
    c.Append(std::string(16, 'a') + "\n"); // at the limit: kept
    c.Append(std::string(10, 'b'));
    // 20 pending bytes pass the limit, so they are released and the rest of this line is skipped
    // up to its line feed; that is why the trailing "bbb" never shows up.
    c.Append(std::string(10, 'b'));       // past the limit: dropped, memory released
    EXPECT_EQ(c.lines.PendingSize(), 0u);
    c.Append(std::string(100, 'b'));
    EXPECT_EQ(c.lines.PendingSize(), 0u);
    c.Append("bbb\nnext\n");
    c.Append(std::string(17, 'c') + "\nlast\n"); // too long within one chunk
    EXPECT_EQ(c.got, (std::vector<std::string>{std::string(16, 'a'), "next", "last"}));
    c.Append("partial");
    // Clear drops "partial", so the next line feed ends an empty line.
    c.lines.Clear();
    c.Append("\n");
    EXPECT_EQ(c.got.back(), "");
}

} // namespace
