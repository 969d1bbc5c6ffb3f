/*
 * Sends each input line through the decoded-Tavix parser's line decoder and its static keyword,
 * field-splitting, float and hex helpers, ignoring every result. One parser object serves all
 * lines.
 */
#include "fuzz/FuzzInput.h"
#include "importers/DecodedTavix2Velin/parser/DecodedTavixParser.h"

using Communication_Protocole_DecodedTavix::CDecodedTavixParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDecodedTavixParser parser;
    // Line numbers start at 1 for the first line.
    std::uint64_t number = 0;
    for (std::string_view line : fuzz::SplitLines(data, size))
    {
        ++number;
        // A copy of exactly the line's bytes so that a read past its end is caught.
        std::vector<char> copy(line.begin(), line.end());
        parser.DecodeLine(copy.data(), copy.size(), number);
        int code = 0;
        CDecodedTavixParser::GetKeywordCode(std::string_view(copy.data(), copy.size()), code);
        // Each helper gets the whole line rather than a single field, so every helper sees
        // arbitrary text.
        CDecodedTavixParser::SFields fields;
        CDecodedTavixParser::SplitFields(fields, copy.data(), copy.size());
        double d = 0;
        CDecodedTavixParser::ParseFloatField(std::string_view(copy.data(), copy.size()), d);
        std::uint32_t u = 0;
        CDecodedTavixParser::ParseHexField(std::string_view(copy.data(), copy.size()), u);
    }
    return 0;
}
