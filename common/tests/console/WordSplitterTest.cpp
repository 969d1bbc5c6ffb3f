#include "common/console/WordSplitter.h"

#include <gtest/gtest.h>

namespace {

using Application::SplitCommandLine;
using Words = std::vector<std::string>;

TEST(SplitCommandLine, Cases)
{
    struct Case {
        const char* line;
        bool ok;
        Words words;
    };
    const Case cases[] = {
        {"", true, {}},
        {" \t ", true, {}},
        {"start", true, {"start"}},
        {"  a\tb  c ", true, {"a", "b", "c"}},
        {"\"one word\" two", true, {"one word", "two"}},
        {"\"a\"\"b\"", true, {"a\"b"}},
        {"\"a\"\"\"\"b\"", true, {"a\"b"}},        // a run of four quotes gives one
        {"\"unterminated word", true, {"unterminated word"}},
        {"\"\"\" x", true, {"\" x"}},               // doubled quote, then no closing one
        {"\"\" quit", true, {"quit"}},             // empty quoted word adds nothing
        {"a\"b c", true, {"a\"b", "c"}},           // quote inside an unquoted word
        {"start \"x\"y", false, {}},               // text glued to a closing quote
        {"\"a\"\"\"b", false, {}},
        {"\"tab\"\tnext", true, {"tab", "next"}},
    };
    for (const auto& c : cases) {
        Words words{"stale"};
        EXPECT_EQ(SplitCommandLine(c.line, words), c.ok) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

} // namespace
