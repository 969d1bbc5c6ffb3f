#pragma once

#include "importers/DecodedTavix2Velin/parser/DecodedTavixFrame.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Communication_Protocole_DecodedTavix
{

// Every frame handler, in table order: X(name).
#define DECODED_TAVIX_HANDLERS(X)                                                                      \
    X(OnFogAccFrame) X(OnImuFrame) X(OnImuV16Frame) X(OnImu2V16Frame) X(OnIncSysFrame) X(OnHinge1Frame) \
    X(OnHingIsFrame) X(OnFyrdalFrame) X(OnRefFrame) X(OnNavV16Frame) X(OnGpsFrame) X(OnGpsNvFrame)     \
    X(OnGps2NvFrame) X(OnGpsMNvFrame) X(OnGpsV19Frame) X(OnGpsV20Frame) X(OnGps2V19Frame)              \
    X(OnGps2V20Frame) X(OnGpsMV19Frame) X(OnGpsMV20Frame) X(OnUtcFrame) X(OnUtcV18Frame)               \
    X(OnUtcV19Frame) X(OnEv1Frame) X(OnEv2Frame) X(OnEv3Frame) X(OnEv4Frame) X(OnLogFrame)             \
    X(OnLogV18Frame) X(OnLogEmFrame) X(OnLogEmV17Frame) X(OnLogEmV18Frame) X(OnWatTrkFrame)            \
    X(OnWLogV18Frame) X(OnDepthFrame) X(OnDepthV18Frame) X(OnUsblFrame) X(OnUsblNvFrame)               \
    X(OnUsblV20Frame) X(OnLblFrame) X(OnLblNvFrame) X(OnLblV18Frame) X(OnVexaFrame) X(OnTempV16Frame)   \
    X(OnSynExtFrame) X(OnAnglesV16Frame) X(OnMissedFrame) X(OnUnknowFrame)

// Decodes one line of a decoded INS log: recognises the frame by its keyword, checks its
// field count (and format number), converts its values and calls the frame's handler.
// Handlers answer false to stop the conversion.
class CDecodedTavixParser
{
public:
    static constexpr int kMaxFields = 64;

    virtual ~CDecodedTavixParser() = default;

    // Every line ends in exactly one of: a handler (then OnUnhandledFrame when the handler
    // left `handled` false), OnBadFrame or OnUnknownFrame.
    virtual bool DecodeLine(const char* line, std::size_t length, std::uint64_t lineNumber);

    virtual bool OnBadFrame(const char* line, std::size_t length, std::uint64_t lineNumber);
    virtual bool OnUnhandledFrame(const char* line, std::size_t length, std::uint64_t lineNumber);
    virtual bool OnUnknownFrame(const char* line, std::size_t length, std::uint64_t lineNumber);

#define DECODED_TAVIX_DECLARE(name) \
    virtual bool name(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber);
    DECODED_TAVIX_HANDLERS(DECODED_TAVIX_DECLARE)
#undef DECODED_TAVIX_DECLARE

    // Code of the keyword in the first 6 characters of a line whose 7th character is ':'
    // (0 for a keyword not in the table); false when the line has no such keyword.
    static bool GetKeywordCode(std::string_view line, int& code);

    // Fields between TAB, ':' and '|' separators (empty ones skipped). `count` may exceed
    // kMaxFields; only the first kMaxFields are stored.
    struct SFields
    {
        std::string_view text[kMaxFields];
        int count = 0;
    };
    static bool SplitFields(SFields& fields, const char* text, std::size_t length);

    // A double, or NaN for the words "+INF", "-INF" and "1.#QNAN0".
    static bool ParseFloatField(std::string_view text, double& value);
    // A base-16 word: blanks, an optional sign, hexadecimal digits ("0x" allowed), blanks.
    static bool ParseHexField(std::string_view text, std::uint32_t& value);
};

// Trailing blanks and tabs removed.
std::string_view TrimRight(std::string_view text);

}  // namespace Communication_Protocole_DecodedTavix
