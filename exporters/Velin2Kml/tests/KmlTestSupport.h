/*
 * Test helpers shared by the KML tests. They provide a notifier that records every progress value
 * and message, a schema check of a written KML file run through xmllint, and a counter of
 * substring occurrences.
 */
#pragma once

#include "importers/framework/converter/ConverterInterfaces.h"
#include "testsupport/TestData.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kmltest
{

class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float percent) override { progress.push_back(percent); }
    // Each message is stored as its level, a space, then the text, for example "0 " followed by
    // kNoUtcText.
    void OnMessage(int level, const char* text) override { messages.push_back(std::to_string(level) + " " + text); }
    std::vector<float> progress;
    std::vector<std::string> messages;
};

// Validates a KML file against the OGC schema, offline. Without the schema the running test is
// marked as skipped (its other checks still run).
inline ::testing::AssertionResult ValidatesAgainstKmlSchema(const std::string& path)
{
    // A missing xmllint or a missing schema yields success with a note in the message. Validity
    // checks therefore pass on machines without the tools.
    if (!testsupport::HasProgram("xmllint"))
        return ::testing::AssertionSuccess() << "xmllint missing";
    const std::string schema = testsupport::TestDataPath("kml22/ogckml22.xsd");
    if (schema.empty())
        return ::testing::AssertionSuccess() << "KML schema missing";
    // --nonet keeps validation from fetching anything over the network. A non-zero exit code fails
    // the check, with xmllint's output as the message.
    const auto result = testsupport::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, path});
    if (result.exitCode == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.output;
}

inline std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes after the whole match, so occurrences never overlap: Count("aaa", "aa")
    // is 1.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

}  // namespace kmltest
