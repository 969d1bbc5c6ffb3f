/*
 * Checks a fixed set of numeric configuration values against their ranges after loading. Each
 * value's trimmed text is parsed as a 32-bit whole number or as a finite double. A value that
 * fails to parse or lies outside its inclusive range is overwritten with its default text. One
 * operator message per reset value is returned, in table order, and the default text itself is
 * never checked.
 */
#include "gui/app/core/config/ConfigurationRanges.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "common/types/NumberParsers.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Application_Velmar_Configuration {

namespace {

// The upper bound for counts and indexes that have no smaller limit. It is held as a double so it
// compares with either kind of value.
constexpr double kMaxInt = std::numeric_limits<std::int32_t>::max();

// One checked value: a pointer into the configuration, its inclusive bounds and the kind of number
// it must be.
struct SRange {
    CXmlConfigValue* value;
    double min;
    double max;
    bool whole; // a whole number; else any decimal number
};

std::string RangeText(double value, bool whole)
{
    // Whole bounds print without decimals, e.g. 2147483647. Decimal bounds print as the shortest
    // text that reads back as the same double, e.g. 0.001.
    if (whole)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::vector<std::string> ResetOutOfRangeValues(CVlmCnfConfigFile& configuration)
{
    auto& exporter = *configuration.m_simpleExporter;
    auto& importer = *configuration.m_simpleImporter;
    auto& view = *configuration.m_view1D;
    auto& printing = *configuration.m_printing;
    // The export dialog's lists (formats, channels, lever arms, file formats) and its
    // decimation; the import dialog's beacon (1-127), equipment type (the 16 of its list) and
    // clock cycle; the graph view's factors, transparency and pens; the printed margins.
    const SRange ranges[] = {
        {exporter.m_general->m_idxSource, 0, kMaxInt, true},
        {exporter.m_general->m_idxFormat, 0, 4, true},
        {exporter.m_kml->m_idxChannel, 0, 6, true},
        {exporter.m_kml->m_leverArm, 0, 3, true},
        {exporter.m_kml->m_altitudeScaleFactor, -1e6, 1e6, false},
        {exporter.m_kml->m_altitudeOffset, -1e7, 1e7, false},
        {exporter.m_kml->m_value, 1, kMaxInt, true},
        {exporter.m_geo->m_idxChannel, 0, 6, true},
        {exporter.m_geo->m_idxFileFormat, 0, 2, true},
        {exporter.m_geo->m_leverArm, 0, 3, true},
        {exporter.m_geo->m_value, 1, kMaxInt, true},
        {exporter.m_sbet->m_leverArm, 0, 3, true},
        {exporter.m_sbet->m_value, 1, kMaxInt, true},
        {importer.m_vexa->m_beaconNumber, 1, 127, true},
        {importer.m_decodedTavix->m_equipmentType, 1, 16, true},
        {importer.m_decodedTavix->m_clockCycle, 1, kMaxInt, true},
        {view.m_subSamplingRatio, 1e-3, 1e3, false},
        {view.m_extremumTransparency, 0, 255, true},
        {view.m_horizontalZoomScaleFactor, 1e-3, 1e3, false},
        {view.m_horizontalUnzoomScaleFactor, 1e-3, 1e3, false},
        {view.m_horizontalScrollFactor, 1e-3, 1e3, false},
        {view.m_verticalZoomScaleFactor, 1e-3, 1e3, false},
        {view.m_verticalUnzoomScaleFactor, 1e-3, 1e3, false},
        {view.m_verticalScrollFactor, 1e-3, 1e3, false},
        {view.m_cursor->m_width, 0, 100, false},
        {view.m_echo->m_width, 0, 100, false},
        {view.m_echo->m_size, 0, 100, false},
        {printing.m_verticalSpacing, 0, 100, false},
        {printing.m_margins->m_left, 0, 100, false},
        {printing.m_margins->m_right, 0, 100, false},
        {printing.m_margins->m_top, 0, 100, false},
        {printing.m_margins->m_bottom, 0, 100, false},
    };
    std::vector<std::string> lines;
    // Every range is checked even after an earlier failure, so one load can report several values.
    for (const SRange& range : ranges) {
        CXmlConfigValue& value = *range.value;
        const std::string text = value.ReadTrimmedText();
        double number = 0.0;
        bool read = false;
        if (range.whole) {
            std::int32_t whole = 0;
            read = ParseLong(text, whole);
            number = whole;
        } else {
            // Infinities and NaN count as not numbers; NaN would otherwise pass both range
            // comparisons.
            read = ParseDouble(text, number) && std::isfinite(number);
        }
        std::string why;
        // Example: beacon number "200" gives "is out of range (1 to 127)", and a pen width "abc"
        // gives "is not a number".
        if (!read)
            why = range.whole ? "is not a whole number" : "is not a number";
        else if (number < range.min || number > range.max)
            why = "is out of range (" + RangeText(range.min, range.whole) + " to " +
                  RangeText(range.max, range.whole) + ")";
        if (why.empty())
            continue;
        lines.push_back("Configuration value " + value.GetPath() + " \"" + text + "\" " + why + "; its default \"" +
                        value.GetDefaultText() + "\" is used");
        // The default text replaces the stored text, so later reads and the next save both see the
        // default.
        Application::SetString(value, value.GetDefaultText());
    }
    return lines;
}

} // namespace Application_Velmar_Configuration
