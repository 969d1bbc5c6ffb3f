/*
 * Checks how CRemoteProcessNotifier joins words into one output line and writes that line to
 * standard output.
 */
#include "common/console/RemoteProcessNotifier.h"

#include <gtest/gtest.h>

namespace {

using Communication_Processus::CRemoteProcessNotifier;

TEST(RemoteProcessNotifier, FormatLine)
{
    struct Case {
        std::vector<std::string> words;
        const char* line;
    };
    // A word is quoted, with its inner quotes doubled, only when it holds a blank, a tab or a line
    // break. Empty words after the first are dropped. Line breaks become blanks, so "x\r\nprogress
    // 100" stays in one quoted word and cannot start a second line.
    const Case cases[] = {
        {{"message", "2", "a b\"c"}, "message 2 \"a b\"\"c\""},
        {{"progress", ""}, "progress"},
        {{"", "x"}, " x"},                        // an empty first word still leads to a blank
        {{"a", "", "b"}, "a b"},
        {{"say", "q\"uote"}, "say q\"uote"},      // quotes alone do not quote the word
        {{"tab", "a\tb"}, "tab \"a\tb\""},
        {{"message", "0", "x\r\nprogress 100"}, "message 0 \"x  progress 100\""}, // no injected line
        {{"message", "1\n"}, "message \"1 \""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRemoteProcessNotifier::FormatLine(c.words), c.line);
}

TEST(RemoteProcessNotifier, SendLineWritesOneFlushedLine)
{
    const char* words[] = {"message", "2", "a b\"c"};
    ::testing::internal::CaptureStdout();
    // SendLine takes a word count and a C array of words and returns 0 here. What it writes is
    // exactly the FormatLine text plus one newline.
    EXPECT_EQ(CRemoteProcessNotifier::SendLine(3, words), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "message 2 \"a b\"\"c\"\n");
}

} // namespace
