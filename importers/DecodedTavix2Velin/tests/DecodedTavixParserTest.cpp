/*
 * Checks CDecodedTavixParser, which splits a frame line into a keyword and fields and sends it to
 * a handler. CRecordingParser overrides every handler, both the per-kind ones listed by
 * DECODED_TAVIX_HANDLERS and the bad, unknown and unhandled ones. Its Decode returns the
 * comma-joined names of the handlers that one DecodeLine call reached. Line and Values build the
 * input lines. The tests cover dispatch by keyword and format number, exact field counts,
 * conversion of fields by type and GetKeywordCode.
 */
#include "importers/DecodedTavix2Velin/parser/DecodedTavixParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Communication_Protocole_DecodedTavix;

namespace
{
// Records which handler took each line and keeps the last frame.
class CRecordingParser : public CDecodedTavixParser
{
public:
    // Each fallback only records its name and returns true.
    bool OnBadFrame(const char*, std::size_t, std::uint64_t) override { return Record("bad"); }
    bool OnUnhandledFrame(const char*, std::size_t, std::uint64_t) override { return Record("unhandled"); }
    bool OnUnknownFrame(const char*, std::size_t, std::uint64_t) override { return Record("unknown"); }

// Expands once for each handler in the list. Each handler copies the frame into last and reports
// it as handled or not according to the handle flag. When it reports the frame as not handled,
// OnUnhandledFrame is called next, as BadUnknownAndUnhandledLines expects.
#define RECORD_HANDLER(name)                                                         \
    bool name(const SDecodedFrame& frame, bool& handled, std::uint64_t) override     \
    {                                                                                \
        last = frame;                                                                \
        handled = handle;                                                            \
        return Record(#name);                                                        \
    }
    DECODED_TAVIX_HANDLERS(RECORD_HANDLER)
#undef RECORD_HANDLER

    std::string Decode(const std::string& line)
    {
        // Cleared first so each Decode reports only the handlers of its own line.
        calls.clear();
        DecodeLine(line.c_str(), line.size(), 1);
        std::string joined;
        for (const std::string& call : calls)
            joined += (joined.empty() ? "" : ",") + call;
        return joined;
    }

    bool handle = true;
    SDecodedFrame last;
    std::vector<std::string> calls;

private:
    bool Record(const char* name)
    {
        calls.emplace_back(name);
        return true;
    }
};

// "KEYWRD:" then the values separated by TABs.
std::string Line(const std::string& keyword, const std::vector<std::string>& values)
{
    std::string line = keyword;
    // Pads a short keyword with spaces to six characters, and truncates a longer one to six.
    line.resize(6, ' ');
    line += ':';
    for (std::size_t i = 0; i < values.size(); ++i)
        line += (i ? "\t" : "") + values[i];
    return line;
}

// `count` values: the format number (when given) first, then "1", "2", ... as text that
// reads under every type.
std::vector<std::string> Values(int count, int format = 0)
{
    std::vector<std::string> values;
    // A format of 0 means the line has no format number.
    if (format)
        values.push_back(std::to_string(format));
    while (static_cast<int>(values.size()) < count)
        values.push_back(std::to_string(values.size() + 1));
    return values;
}
}  // namespace

TEST(DecodedTavixParser, EveryFrameKindReachesItsHandler)
{
    struct Case
    {
        const char* keyword;
        int format;
        int values;
        const char* handler;
    };
    // Each count includes the format number and must match exactly. The same keyword with another
    // format, such as GPS___ 19 or 20, goes to another handler.
    const Case cases[] = {
        {"FOGACC", 0, 15, "OnFogAccFrame"},   {"IMU", 0, 20, "OnImuFrame"},
        {"IMU___", 16, 10, "OnImuV16Frame"},  {"IMU2__", 16, 10, "OnImu2V16Frame"},
        {"INCSYS", 0, 29, "OnIncSysFrame"},   {"HINGE1", 0, 19, "OnHinge1Frame"},
        {"HINGIS", 0, 11, "OnHingIsFrame"},   {"FYRDAL", 0, 19, "OnFyrdalFrame"},
        {"REF", 0, 12, "OnRefFrame"},         {"NAV___", 16, 13, "OnNavV16Frame"},
        {"GPS", 0, 9, "OnGpsFrame"},          {"GPSnv", 0, 11, "OnGpsNvFrame"},
        {"GPS2nv", 0, 11, "OnGps2NvFrame"},   {"GPSMnv", 0, 11, "OnGpsMNvFrame"},
        {"GPS___", 19, 13, "OnGpsV19Frame"},  {"GPS___", 20, 13, "OnGpsV20Frame"},
        {"GPS2__", 19, 13, "OnGps2V19Frame"}, {"GPS2__", 20, 13, "OnGps2V20Frame"},
        {"GPSM__", 19, 13, "OnGpsMV19Frame"}, {"GPSM__", 20, 13, "OnGpsMV20Frame"},
        {"UTC", 0, 2, "OnUtcFrame"},          {"UTC___", 18, 6, "OnUtcV18Frame"},
        {"UTC___", 19, 6, "OnUtcV19Frame"},   {"EV1", 0, 2, "OnEv1Frame"},
        {"EV2", 0, 2, "OnEv2Frame"},          {"EV3", 0, 2, "OnEv3Frame"},
        {"EV4", 0, 2, "OnEv4Frame"},          {"LOG", 0, 11, "OnLogFrame"},
        {"LOG___", 18, 13, "OnLogV18Frame"},  {"LOGEM", 0, 11, "OnLogEmFrame"},
        {"LOGEM_", 17, 13, "OnLogEmV17Frame"}, {"LOGEM_", 18, 14, "OnLogEmV18Frame"},
        {"WATTRK", 0, 11, "OnWatTrkFrame"},   {"WLOG__", 18, 13, "OnWLogV18Frame"},
        {"DEPTH", 0, 4, "OnDepthFrame"},      {"DEPTH_", 18, 6, "OnDepthV18Frame"},
        {"USBL", 0, 9, "OnUsblFrame"},        {"USBLnv", 0, 12, "OnUsblNvFrame"},
        {"USBL__", 20, 13, "OnUsblV20Frame"}, {"LBL", 0, 7, "OnLblFrame"},
        {"LBLnv", 0, 9, "OnLblNvFrame"},      {"LBL__", 18, 10, "OnLblV18Frame"},
        {"VEXA", 0, 17, "OnVexaFrame"},       {"TEMP__", 16, 10, "OnTempV16Frame"},
        {"SYNEXT", 0, 3, "OnSynExtFrame"},    {"ANGLES", 0, 5, "OnAnglesV16Frame"},
        {"MISSED", 0, 1, "OnMissedFrame"},    {"UNKNOW", 0, 1, "OnUnknowFrame"},
    };
    CRecordingParser parser;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keyword + std::string(" ") + std::to_string(c.format));
        EXPECT_EQ(parser.Decode(Line(c.keyword, Values(c.values, c.format))), c.handler);
        EXPECT_EQ(parser.last.count, c.values);
        // One value more or less: a bad frame.
        EXPECT_EQ(parser.Decode(Line(c.keyword, Values(c.values + 1, c.format))), "bad");
        // Only frames with more than one value are also tried one value short.
        if (c.values > 1)
        {
            EXPECT_EQ(parser.Decode(Line(c.keyword, Values(c.values - 1, c.format))), "bad");
        }
    }
}

TEST(DecodedTavixParser, BadUnknownAndUnhandledLines)
{
    struct Case
    {
        std::string line;
        const char* result;
    };
    // Keywords are matched as given, and an unknown format is "unknown" rather than "bad". A wrong
    // count, an unreadable or absent format, or a non-integer where an integer is due is "bad".
    // The third DEPTH field is hexadecimal, and "0x1F" is taken while "ZZ" is not. A keyword
    // shorter than six characters still works before ':'. Empty fields between TABs are skipped,
    // and '|' also separates fields.
    const Case cases[] = {
        {"", "bad"},
        {"\t\t::||", "bad"},
        {"imu   :" + Line("", Values(20)).substr(7), "unknown"},                 // keywords are case-sensitive
        {"BOGUS :1\t2", "unknown"},
        {Line("GPS___", Values(13, 21)), "unknown"},                            // no such format
        {Line("GPS___", Values(12, 19)), "bad"},                                // 13 fields
        {Line("GPS___", {"x", "1"}), "bad"},                                    // unreadable format
        {"GPS___:", "bad"},                                                     // no format at all
        {Line("MISSED", {"abc"}), "bad"},                                       // not an integer
        {Line("DEPTH", {"1", "2", "ZZ", "4"}), "bad"},                          // not hexadecimal
        {Line("DEPTH", {"1", "2", "0x1F", "4"}), "OnDepthFrame"},
        {"GPS:" + Line("", Values(9)).substr(7), "OnGpsFrame"},                 // short keyword
        {Line("DEPTH", {"1", "2", "3"}) + "\t\t4", "OnDepthFrame"},             // empty fields skipped
        {Line("DEPTH", {"1", "2", "3"}) + "|4", "OnDepthFrame"},
    };
    CRecordingParser parser;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parser.Decode(c.line), c.result);
    }
    // Now each handler reports its frame as not handled, so the unhandled handler follows it.
    parser.handle = false;
    EXPECT_EQ(parser.Decode(Line("MISSED", {"12"})), "OnMissedFrame,unhandled");
    // Field accessors are 1-based: I(1) is the first field.
    EXPECT_EQ(parser.last.I(1), 12);
}

TEST(DecodedTavixParser, ValuesConvertByType)
{
    CRecordingParser parser;
    // The vector is 0-based and the accessors are 1-based, so values[1] is D(2), values[9] is
    // H(10) and values[11] is D(12). I(1) stays the format number 19.
    std::vector<std::string> values = Values(13, 19);
    values[11] = "+INF";
    values[9] = "0x1F";
    values[1] = "-12.5";
    ASSERT_EQ(parser.Decode(Line("GPS___", values)), "OnGpsV19Frame");
    EXPECT_EQ(parser.last.I(1), 19);
    EXPECT_DOUBLE_EQ(parser.last.D(2), -12.5);
    EXPECT_EQ(parser.last.H(10), 31u);
    // "+INF" reads as NaN, not as infinity.
    EXPECT_TRUE(std::isnan(parser.last.D(12)));

    for (const char* word : {"-INF", "1.#QNAN0"})
    {
        values[11] = word;
        ASSERT_EQ(parser.Decode(Line("GPS___", values)), "OnGpsV19Frame");
        EXPECT_TRUE(std::isnan(parser.last.D(12)));
    }
    // The special words are matched as given, so the lowercase form is refused.
    values[11] = "1.#qnan0";
    EXPECT_EQ(parser.Decode(Line("GPS___", values)), "bad");
    // Only the special-word type takes the special words.
    values[11] = "12";
    // Field 13 has a plain number type, which refuses "+INF".
    values[12] = "+INF";
    EXPECT_EQ(parser.Decode(Line("GPS___", values)), "bad");
}

TEST(DecodedTavixParser, KeywordCodes)
{
    struct Case
    {
        const char* line;
        bool found;
        int code;
    };
    // The keyword must fill six characters and be followed by ':'. "GPS:1", "IMU" and an all-blank
    // keyword are not found. Any other six-character keyword, including a lowercase one, is found
    // with code 0.
    const Case cases[] = {
        {"FOGACC:1", true, 1}, {"IMU   :1", true, 2}, {"IMU___:16", true, 3}, {"IMU2__:16", true, 4},
        {"GPS   :1", true, 11}, {"UNKNOW:1", true, 43}, {"ANGLES:1", true, 41}, {"OTHER :1", true, 0},
        {"GPS:1", false, 0},   {"      :1", false, 0},  {"IMU", false, 0},     {"imu   :1", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        int code = -1;
        EXPECT_EQ(CDecodedTavixParser::GetKeywordCode(c.line, code), c.found);
        if (c.found)
        {
            EXPECT_EQ(code, c.code);
        }
    }
}
