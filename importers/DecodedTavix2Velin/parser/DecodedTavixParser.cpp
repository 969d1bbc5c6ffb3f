/*
 * Turns one text line of a decoded INS log into a typed frame and dispatches it. DecodeLine splits
 * the line on TAB, ':' and '|', then finds the frame kind in kFrames by its trimmed keyword, and
 * for versioned keywords also by the format number in the second field. It checks the exact field
 * count and converts each value by the letter the table gives it. It then calls the kind's handler
 * through a member pointer. Each failure goes to the virtual OnBadFrame, OnUnknownFrame or
 * OnUnhandledFrame hook, whose result becomes the line's result; the defaults here accept
 * everything and handle nothing, so a derived class supplies the behaviour.
 */
#include "importers/DecodedTavix2Velin/parser/DecodedTavixParser.h"

#include "common/types/NumberParsers.h"

#include <cmath>
#include <limits>

namespace Communication_Protocole_DecodedTavix
{
namespace
{
using Handler = bool (CDecodedTavixParser::*)(const SDecodedFrame&, bool&, std::uint64_t);

// One frame kind: keyword, format number (0: the keyword has none), field count with the
// keyword, value types (I integer, D double, H hexadecimal word, N double or special word).
struct SFrameKind
{
    // Trimmed keyword as it appears before the ':'; several entries share one keyword when they
    // differ only by format.
    std::string_view keyword;
    // For a versioned keyword, the entry is chosen by matching this against the integer in the
    // line's second field.
    int format;
    // Exact number of non-empty fields required, keyword included, so the frame has fieldCount - 1
    // values.
    int fieldCount;
    // One letter per value, read at position n - 1 for value n, so it needs at least fieldCount -
    // 1 letters.
    std::string_view types;
    Handler handler;
};

using P = CDecodedTavixParser;

// The first entry whose keyword matches decides whether the keyword is versioned; if that entry
// has format 0, later entries with the same keyword are never reached.
const SFrameKind kFrames[] = {
    {"FOGACC", 0, 16, "IDDDDDDDDDDHHHD", &P::OnFogAccFrame},
    {"IMU", 0, 21, "IDDDDDDIIIIIIIIHHHHD", &P::OnImuFrame},
    {"IMU___", 16, 11, "IIDDDDDDHD", &P::OnImuV16Frame},
    {"IMU2__", 16, 11, "IIDDDDDDHD", &P::OnImu2V16Frame},
    {"INCSYS", 0, 30, "IDDDDDDDDDDDDDDDDDDDDHHHHHHHD", &P::OnIncSysFrame},
    {"HINGE1", 0, 20, "IDDDDDDDDDDDDDDHHHD", &P::OnHinge1Frame},
    {"HINGIS", 0, 12, "IDDDDDDHHHD", &P::OnHingIsFrame},
    {"FYRDAL", 0, 20, "IDDDDDDDDDDDDDDHHHD", &P::OnFyrdalFrame},
    {"REF", 0, 13, "IDDDDDDDDDDD", &P::OnRefFrame},
    {"NAV___", 16, 14, "IHHDDDDDDDDDD", &P::OnNavV16Frame},
    {"GPS", 0, 10, "DDDIDDDHD", &P::OnGpsFrame},
    {"GPSnv", 0, 12, "DDDIDDDDHDD", &P::OnGpsNvFrame},
    {"GPS2nv", 0, 12, "DDDIDDDDHDD", &P::OnGps2NvFrame},
    {"GPSMnv", 0, 12, "DDDIDDDDHDD", &P::OnGpsMNvFrame},
    {"GPS___", 19, 14, "IDDDIDDDDHDND", &P::OnGpsV19Frame},
    {"GPS___", 20, 14, "IDDDIDDDDHDND", &P::OnGpsV20Frame},
    {"GPS2__", 19, 14, "IDDDIDDDDHDND", &P::OnGps2V19Frame},
    {"GPS2__", 20, 14, "IDDDIDDDDHDND", &P::OnGps2V20Frame},
    {"GPSM__", 19, 14, "IDDDIDDDDHDND", &P::OnGpsMV19Frame},
    {"GPSM__", 20, 14, "IDDDIDDDDHDND", &P::OnGpsMV20Frame},
    {"UTC", 0, 3, "DD", &P::OnUtcFrame},
    {"UTC___", 18, 7, "IDDIII", &P::OnUtcV18Frame},
    {"UTC___", 19, 7, "IDDIII", &P::OnUtcV19Frame},
    {"EV1", 0, 3, "DI", &P::OnEv1Frame},
    {"EV2", 0, 3, "DI", &P::OnEv2Frame},
    {"EV3", 0, 3, "DI", &P::OnEv3Frame},
    {"EV4", 0, 3, "DI", &P::OnEv4Frame},
    {"LOG", 0, 12, "DDDDDDDDDHD", &P::OnLogFrame},
    {"LOG___", 18, 14, "IDDDDDDDDDHDD", &P::OnLogV18Frame},
    {"LOGEM", 0, 12, "DDDDDDDDDHD", &P::OnLogEmFrame},
    {"LOGEM_", 17, 14, "IDDDDDDDDDHDD", &P::OnLogEmV17Frame},
    {"LOGEM_", 18, 15, "IIDDDDDDDDDHDD", &P::OnLogEmV18Frame},
    {"WATTRK", 0, 12, "DDDDDDDDDHD", &P::OnWatTrkFrame},
    {"WLOG__", 18, 14, "IDDDDDDDDDHDD", &P::OnWLogV18Frame},
    {"DEPTH", 0, 5, "DDHD", &P::OnDepthFrame},
    {"DEPTH_", 18, 7, "IDDHDD", &P::OnDepthV18Frame},
    {"USBL", 0, 10, "DDDIDDDHD", &P::OnUsblFrame},
    {"USBLnv", 0, 13, "IDDDIDDDDHDD", &P::OnUsblNvFrame},
    {"USBL__", 20, 14, "IIDDDIDDDDHDD", &P::OnUsblV20Frame},
    {"LBL", 0, 8, "DDDDDHD", &P::OnLblFrame},
    {"LBLnv", 0, 10, "IDDDDDHDD", &P::OnLblNvFrame},
    {"LBL__", 18, 11, "IIDDDDDHDD", &P::OnLblV18Frame},
    {"VEXA", 0, 18, "IIDDIDDIDDIDDDDDD", &P::OnVexaFrame},
    {"TEMP__", 16, 11, "IIIIIIIIID", &P::OnTempV16Frame},
    {"SYNEXT", 0, 4, "IID", &P::OnSynExtFrame},
    {"ANGLES", 0, 6, "IDDDD", &P::OnAnglesV16Frame},
    {"MISSED", 0, 2, "I", &P::OnMissedFrame},
    {"UNKNOW", 0, 2, "I", &P::OnUnknowFrame},
};

// Separate from kFrames, where versioned keywords repeat; a keyword's code is its index plus one,
// e.g. "GPS2__" at index 15 gives 16.
constexpr std::string_view kKeywordCodes[] = {
    "FOGACC", "IMU",    "IMU___", "IMU2__", "INCSYS", "HINGE1", "HINGIS", "FYRDAL", "REF",    "NAV___", "GPS",
    "GPSnv",  "GPS2nv", "GPSMnv", "GPS___", "GPS2__", "GPSM__", "UTC",    "UTC___", "EV1",    "EV2",    "EV3",
    "EV4",    "LOG",    "LOG___", "LOGEM",  "LOGEM_", "WATTRK", "WLOG__", "DEPTH",  "DEPTH_", "USBL",   "USBLnv",
    "USBL__", "LBL",    "LBLnv",  "LBL__",  "VEXA",   "TEMP__", "SYNEXT", "ANGLES", "MISSED", "UNKNOW",
};

// Spaces are not separators, so a space inside a field stays in the field text.
bool IsSeparator(char c) { return c == '\t' || c == ':' || c == '|'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Any type letter other than I, D or H, such as N, takes the path that also accepts the special
// float words.
bool ReadValue(char type, std::string_view text, SDecodedFrame::UValue& value)
{
    switch (type)
    {
    case 'I':
        return ParseLong(text, value.i);
    case 'D':
        return ParseDouble(text, value.d);
    case 'H':
        return CDecodedTavixParser::ParseHexField(text, value.h);
    default:
        return CDecodedTavixParser::ParseFloatField(text, value.d);
    }
}
}  // namespace

// Used on keywords padded to six characters, e.g. "IMU   " becomes "IMU".
std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Scans up to length characters or a NUL, whichever comes first; runs of separators yield no empty
// fields, so "a::b" gives two fields, and the result is always true.
bool CDecodedTavixParser::SplitFields(SFields& fields, const char* text, std::size_t length)
{
    fields.count = 0;
    std::size_t start = 0;
    std::size_t i = 0;
    for (;; ++i)
    {
        const bool end = i >= length || text[i] == '\0';
        if (end || IsSeparator(text[i]))
        {
            if (i > start)
            {
                // Overflowing fields are still counted, so DecodeLine's field-count check rejects
                // such a line; every kFrames count is below kMaxFields.
                if (fields.count < kMaxFields)
                    fields.text[fields.count] = std::string_view(text + start, i - start);
                ++fields.count;
            }
            if (end)
                break;
            start = i + 1;
        }
    }
    return true;
}

bool CDecodedTavixParser::GetKeywordCode(std::string_view line, int& code)
{
    // The keyword zone is fixed: six characters then ':' at index 6; shorter lines or any other
    // character there give false.
    if (line.size() < 7 || line[6] != ':')
        return false;
    const std::string_view keyword = TrimRight(line.substr(0, 6));
    if (keyword.empty())
        return false;
    // Set before the search so an unknown keyword still returns true with code 0.
    code = 0;
    for (std::size_t i = 0; i < std::size(kKeywordCodes); ++i)
    {
        if (kKeywordCodes[i] == keyword)
        {
            code = static_cast<int>(i) + 1;
            break;
        }
    }
    return true;
}

bool CDecodedTavixParser::ParseFloatField(std::string_view text, double& value)
{
    // Only these exact words are accepted, and the infinities become quiet NaN too, not infinity;
    // any other text goes to ParseDouble.
    if (text == "+INF" || text == "-INF" || text == "1.#QNAN0")
    {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return ParseDouble(text, value);
}

bool CDecodedTavixParser::ParseHexField(std::string_view text, std::uint32_t& value)
{
    return ParseUnsignedLong(text, value, 16);
}

// Steps run in order: split, find the kind, check the count, convert every value, dispatch; a
// failed step returns the matching hook's result at once.
bool CDecodedTavixParser::DecodeLine(const char* line, std::size_t length, std::uint64_t lineNumber)
{
    SFields fields;
    SplitFields(fields, line, length);
    if (fields.count == 0)
        return OnBadFrame(line, length, lineNumber);

    // Trimmed because the first field holds the keyword padding up to the ':' separator.
    const std::string_view keyword = TrimRight(fields.text[0]);
    const SFrameKind* kind = nullptr;
    bool known = false;
    for (const SFrameKind& candidate : kFrames)
    {
        if (candidate.keyword != keyword)
            continue;
        // known is false whenever this is reached, since the loop breaks after the first keyword
        // match; the branch runs when that first match is versioned.
        if (!known && candidate.format != 0)
        {
            // Versioned keyword: value 1 is the format number.
            std::int32_t format = 0;
            // Example: "GPS___:20\t48.5..." gives fields "GPS___" and "20", so the inner scan
            // picks the format-20 entry; a missing or non-integer format is a bad frame, and an
            // integer with no entry, e.g. 21, leaves kind null so the line is unknown.
            if (fields.count < 2 || !ParseLong(fields.text[1], format))
                return OnBadFrame(line, length, lineNumber);
            known = true;
            for (const SFrameKind& version : kFrames)
            {
                if (version.keyword == keyword && version.format == format)
                {
                    kind = &version;
                    break;
                }
            }
        }
        else if (candidate.format == 0)
            kind = &candidate;
        break;
    }
    if (kind == nullptr)
        return OnUnknownFrame(line, length, lineNumber);
    // Checked before conversion, which also keeps the value loop inside the stored fields and the
    // value slots.
    if (fields.count != kind->fieldCount)
        return OnBadFrame(line, length, lineNumber);

    SDecodedFrame frame;
    // Values go from slot 1 so that slot n is value n of the table; slot 0 stays unused.
    frame.count = fields.count - 1;
    bool readable = true;
    // Every field is converted even after one fails; a single unreadable value makes the whole
    // frame bad.
    for (int n = 1; n < fields.count; ++n)
    {
        if (!ReadValue(kind->types[static_cast<std::size_t>(n - 1)], fields.text[n],
                       frame.values[static_cast<std::size_t>(n)]))
            readable = false;
    }
    if (!readable)
        return OnBadFrame(line, length, lineNumber);

    bool handled = false;
    // A call through a pointer to a virtual member runs the derived class's override when there is
    // one.
    const bool result = (this->*(kind->handler))(frame, handled, lineNumber);
    // When handled stays false, OnUnhandledFrame's result is returned and the handler's own result
    // is dropped.
    if (!handled)
        return OnUnhandledFrame(line, length, lineNumber);
    return result;
}

// Default hooks accept the line, so the conversion goes on.
bool CDecodedTavixParser::OnBadFrame(const char*, std::size_t, std::uint64_t) { return true; }
bool CDecodedTavixParser::OnUnhandledFrame(const char*, std::size_t, std::uint64_t) { return true; }
bool CDecodedTavixParser::OnUnknownFrame(const char*, std::size_t, std::uint64_t) { return true; }

// Default body for every handler in DECODED_TAVIX_HANDLERS: it marks the frame unhandled, so each
// kind a derived class does not override reaches OnUnhandledFrame.
#define DECODED_TAVIX_DEFINE(name)                                                      \
    bool CDecodedTavixParser::name(const SDecodedFrame&, bool& handled, std::uint64_t) \
    {                                                                                   \
        handled = false;                                                                \
        return true;                                                                    \
    }
DECODED_TAVIX_HANDLERS(DECODED_TAVIX_DEFINE)
#undef DECODED_TAVIX_DEFINE

}  // namespace Communication_Protocole_DecodedTavix
