// What the process kinds make of a child's output, fed as the receivers hand it over.

#include "gui/tools/ConverterProcesses.h"
#include "gui/tools/ProcessKalfus.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

namespace {

using namespace Application_Velmar;
using Communication_Processus::EChildStream;

// Records every call as one text.
struct EngineSink : IKalfusNotification {
    std::vector<std::string> calls;
    void OnProgress(float value) override
    {
        // The stream's default formatting prints 42.5 as "42.5" and 100 as "100", which is what
        // the expected texts rely on.
        std::ostringstream text;
        text << "progress " << value;
        calls.push_back(text.str());
    }
    void OnMessage(int level, int code, const std::string& text) override
    {
        // Brackets around the text make empty text and embedded characters visible in the
        // expectations.
        calls.push_back("message " + std::to_string(level) + " " + std::to_string(code) + " [" + text + "]");
    }
};

struct ConverterSink : ISimpleImporterNotification {
    std::vector<std::string> calls;
    void OnProgress(float value) override
    {
        std::ostringstream text;
        text << "progress " << value;
        calls.push_back(text.str());
    }
    void OnMessage(int level, const char* text) override
    {
        calls.push_back("message " + std::to_string(level) + " [" + text + "]");
    }
};

// Hands the bytes over in one chunk, as the receiver would for the child's standard output.
template <class Process>
void Feed(Process& process, const std::string& bytes)
{
    process.OnReceivedData(EChildStream::Output, bytes.data(), bytes.size());
}

struct Case {
    std::string output;
    std::vector<std::string> calls;
};

TEST(ProcessKalfus, AcceptedAndDroppedLines)
{
    // A line ends at a line feed, and a trailing carriage return is dropped. A progress value must
    // be one dot-decimal number from 0 to 100, optionally quoted. A message needs an integer
    // level, an integer code and exactly one text field. That field may be double-quoted, with a
    // doubled quote standing for one quote. A quote left open ends at the line's end, and an
    // embedded NUL is kept. Anything else, including a capitalised keyword, is dropped silently.
    const std::vector<Case> cases = {
        {"progress 42.5\r\n", {"progress 42.5"}},
        {"progress 100\nprogress 0\n", {"progress 100", "progress 0"}},
        {"progress 100.01\nprogress -1\nprogress abc\nprogress 1 2\nprogress\n", {}},
        {"progress nan\nprogress NaN\nprogress 1e999\nprogress inf\nprogress 50,5\n", {}},
        {"progress  \" 7 \"\n", {"progress 7"}},
        {"message 1 105 \"processing started\"\n", {"message 1 105 [processing started]"}},
        {"message 3 -2 x\n", {"message 3 -2 [x]"}},
        {"message warning 105 text\nmessage 1 105\nmessage 1 105 a b\nmessage 1.5 105 x\n", {}},
        {"Progress 5\nunknown 1\n\n   \n", {}},
        {"message 0 1 \"a\"\"\"\"b\"\n", {"message 0 1 [a\"\"b]"}},
        {"progress 5 \"a\"b\n", {}},
        {"message 0 1 \"no end\n", {"message 0 1 [no end]"}},
        {"progress 1", {}}, // a last line without line feed is never dispatched
        {std::string("message 0 1 a\0b\n", 16), {std::string("message 0 1 [a\0b]", 17)}},
    };
    for (const Case& c : cases) {
        // A fresh process and sink for every case, so no partial line carries over from one case
        // to the next.
        CProcessKalfus process;
        EngineSink sink;
        process.SetSink(&sink);
        Feed(process, c.output);
        EXPECT_EQ(sink.calls, c.calls) << c.output;
    }
}

TEST(ProcessKalfus, NothingWithoutSinkAndNothingFromStandardError)
{
    CProcessKalfus process;
    // Output fed before a sink is set is not replayed when a sink arrives later.
    Feed(process, "progress 10\n");
    EngineSink sink;
    process.SetSink(&sink);
    const std::string err = "progress 20\nmessage 0 1 x\n";
    // Standard error never reaches the sink. It is kept verbatim for GetStderrTail.
    process.OnReceivedData(EChildStream::Error, err.data(), err.size());
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(process.GetStderrTail(), err);
}

TEST(ProcessKalfus, LineSplitOverChunksIsDispatchedOnceAtItsLineFeed)
{
    CProcessKalfus process;
    EngineSink sink;
    process.SetSink(&sink);
    // Partial text is buffered across chunks. Nothing is dispatched until the line feed in the
    // third chunk completes "progress 12".
    Feed(process, "prog");
    Feed(process, "ress 1");
    EXPECT_TRUE(sink.calls.empty());
    Feed(process, "2\nprogress 13\nprogress 14\n");
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"progress 12", "progress 13", "progress 14"}));
}

TEST(ProcessKalfus, NumbersIgnoreTheLocale)
{
    // The current locale is saved so it can be restored after the switch.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 not available";
    CProcessKalfus process;
    EngineSink sink;
    process.SetSink(&sink);
    // Under a comma-decimal locale, the dot form still parses and the comma form is still dropped.
    Feed(process, "progress 42.5\nprogress 42,5\n");
    // Restored before the assertions, because a failing ASSERT returns early and would leave the
    // German locale set for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0], "progress 42.5");
}

TEST(ProcessConverters, AcceptedAndDroppedLines)
{
    // Converter messages take a lowercase level word (info, warning or error, mapped to 0, 1 and
    // 2) followed by exactly one text field. Numeric levels and the engine's level-and-code form
    // are dropped, and progress above 100 is rejected as it is for the engine.
    const std::vector<Case> cases = {
        {"progress 42.5\r\n", {"progress 42.5"}},
        {"progress 101\n", {}},
        {"message info \"file opened\"\n", {"message 0 [file opened]"}},
        {"message warning w\nmessage error e\n", {"message 1 [w]", "message 2 [e]"}},
        {"message Info x\nmessage info\nmessage unknownLevel x\nmessage 0 x\nmessage info a b\n", {}},
        {"message 1 105 text\n", {}},
    };
    for (const Case& c : cases) {
        CProcessSimpleImporter importer;
        ConverterSink sink;
        importer.SetSink(&sink);
        Feed(importer, c.output);
        EXPECT_EQ(sink.calls, c.calls) << c.output;
    }
    // The exporter and the updater read the same lines.
    CProcessSimpleExporter exporter;
    ConverterSink exporterSink;
    exporter.SetSink(&exporterSink);
    Feed(exporter, "message error \"disk full\"\n");
    EXPECT_EQ(exporterSink.calls, (std::vector<std::string>{"message 2 [disk full]"}));
    struct RenewSink : IVelinRenewNotification {
        std::vector<std::string> calls;
        // Progress is cast to int here, so this sink checks only that 3 arrives, not how it is
        // formatted.
        void OnProgress(float value) override { calls.push_back("progress " + std::to_string(static_cast<int>(value))); }
        void OnMessage(int level, const char* text) override { calls.push_back(std::to_string(level) + text); }
    } renewSink;
    CProcessVelinRenew renew;
    renew.SetSink(&renewSink);
    Feed(renew, "progress 3\nmessage info done\n");
    EXPECT_EQ(renewSink.calls, (std::vector<std::string>{"progress 3", "0done"}));
}

} // namespace
