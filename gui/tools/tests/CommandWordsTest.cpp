// The windowed program's word cutter beside the console side's SplitCommandLine, on the
// same lines: they differ only in runs of quotes inside a quoted word.

#include "common/console/WordSplitter.h"
#include "gui/tools/CommandWords.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

struct Case {
    std::string line;
    bool ok;            // this side
    Words words;
    bool consoleOk;     // SplitCommandLine
    Words consoleWords;
};

TEST(CommandWords, CutLikeTheConsoleSideExceptForQuoteRuns)
{
    const std::vector<Case> cases = {
        {"progress 42.5", true, {"progress", "42.5"}, true, {"progress", "42.5"}},
        {"  \tmessage\t info  \"file opened\" ", true, {"message", "info", "file opened"}, true,
         {"message", "info", "file opened"}},
        {"", true, {}, true, {}},
        {"   \t ", true, {}, true, {}},
        {"a \"\" b", true, {"a", "b"}, true, {"a", "b"}},
        {"say \"\"\"hi\"\"\"", true, {"say", "\"hi\""}, true, {"say", "\"hi\""}},
        {"\"abc def", true, {"abc def"}, true, {"abc def"}},
        {"a\"b c", true, {"a\"b", "c"}, true, {"a\"b", "c"}},
        {"lone\rcr x", true, {"lone\rcr", "x"}, true, {"lone\rcr", "x"}},
        {"x \"ab\"c y", false, {}, false, {}},
        {"x \"ab\"\"", true, {"x", "ab\""}, true, {"x", "ab\""}},
        // A run of four quotes: two quotes here, one on the console side.
        {"\"a\"\"\"\"b\"", true, {"a\"\"b"}, true, {"a\"b"}},
        {"\"\"\"\"\"\"", true, {"\"\""}, true, {"\""}},
    };
    for (const Case& c : cases) {
        Words words{"stale"};
        EXPECT_EQ(Communication_Processus::CutCommandWords(c.line, words), c.ok) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
        Words consoleWords{"stale"};
        EXPECT_EQ(Application::SplitCommandLine(c.line, consoleWords), c.consoleOk) << c.line;
        EXPECT_EQ(consoleWords, c.consoleWords) << c.line;
    }
}

} // namespace
