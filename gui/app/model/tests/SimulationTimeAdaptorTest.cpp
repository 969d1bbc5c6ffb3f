/*
 * Tests the simulation-time adaptor. It formats and parses times in elapsed and UTC modes, with
 * and without a time origin, in three date notations, and reads Unix times in UTC mode. It checks
 * that only the mode is stored, and that the graphs' time axis reads the adaptor through
 * CVlmSimulationTimeText. The fixture's adaptor points at the fixture's own span and date
 * adaptors, so setting their notation or precision changes what it prints.
 */
#include "common/archive/Archive.h"
#include "common/archive/ArchiveException.h"
#include "gui/app/model/SimulationTimeAdaptor.h"
#include "gui/app/model/SimulationTimeText.h"
#include "gui/viewing/graphs/Vlm1DGraphFormaters.h"
#include "gui/viewing/graphs/Vlm1DGraphSimulationTimeScale.h"
#include "model/parameters/SimulationParameters.h"

#include <gtest/gtest.h>

using namespace Metier_Velmar;
using Metier_UserInterface_Text::CDateTimeAdaptor;
using Metier_UserInterface_Text::CDateTimeSpanAdaptor;
using Metier_UserInterface_Text::DateNotation;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

namespace {

// Ticks are 100 ns long, so one second is ten million ticks.
constexpr std::int64_t kSecond = 10'000'000;

class SimulationTimeTest : public ::testing::Test {
protected:
    // The adaptor is built over the fixture's span and date adaptors, so each test configures them
    // directly.
    SimulationTimeTest() : parameters("absent.velin", "out.velout"), adaptor(&span, &date) {}

    // Without a known origin the origin is reset to a default date; the tests then expect elapsed
    // times even in UTC mode.
    void SetReference(bool known)
    {
        parameters.m_timeOriginKnown = known;
        if (known)
            parameters.m_timeOrigin.SetDateTime(2023, 11, 14, 22, 13, 20); // Unix time 1700000000
        else
            parameters.m_timeOrigin = CDateTime();
    }

    CVlmSimulationParameters parameters;
    CDateTimeSpanAdaptor span;
    CDateTimeAdaptor date;
    CVlmSimulationTimeAdaptor adaptor;
};

} // namespace

TEST_F(SimulationTimeTest, FormatAndParseOverModesReferencesAndNotations)
{
    const CDateTimeSpan value(3600 * kSecond + 5'000'000); // one hour and a half second
    struct Notation {
        DateNotation notation;
        const char* dateText; // reference + value
    } notations[] = {
        {DateNotation::DayMonthYear, "14/11/2023 23:13:20.500"},
        {DateNotation::YearMonthDay, "2023/11/14 23:13:20.500"},
        {DateNotation::UnixTime, "1700003600.500"},
    };
    for (const Notation& n : notations) {
        for (int mode : {CVlmSimulationTimeAdaptor::ElapsedTime, CVlmSimulationTimeAdaptor::UtcTime}) {
            for (bool reference : {false, true}) {
                SCOPED_TRACE(testing::Message() << "notation " << static_cast<int>(n.notation) << " mode " << mode
                                                << " reference " << reference);
                date.SetNotation(n.notation);
                adaptor.SetMode(mode);
                SetReference(reference);
                // A date is printed only in UTC mode with an origin; every other combination
                // prints the elapsed time, for example 01:00:00.500.
                const bool asDate = mode == CVlmSimulationTimeAdaptor::UtcTime && reference;

                std::string text;
                ASSERT_TRUE(adaptor.Format(parameters, text, value));
                EXPECT_EQ(text, asDate ? n.dateText : "01:00:00.500");
                // What Format printed reads back as the same span.
                CDateTimeSpan parsed;
                ASSERT_TRUE(adaptor.Parse(parsed, text, parameters)) << text;
                EXPECT_EQ(parsed.GetTicks(), value.GetTicks()) << text;

                // An elapsed time reads in every case.
                ASSERT_TRUE(adaptor.Parse(parsed, "00:00:10", parameters));
                EXPECT_EQ(parsed.GetTicks(), 10 * kSecond);

                // A date text reads only with a reference date (whatever the mode); a Unix time
                // reads as a date only in UTC mode, elsewhere it is a number of seconds.
                parsed = CDateTimeSpan(-1);
                const bool parsedDate = adaptor.Parse(parsed, n.dateText, parameters);
                if (n.notation == DateNotation::UnixTime) {
                    ASSERT_TRUE(parsedDate);
                    // Outside UTC mode with an origin, 1700003600.500 reads as that many seconds
                    // of elapsed time.
                    EXPECT_EQ(parsed.GetTicks(), asDate ? value.GetTicks() : 1'700'003'600 * kSecond + 5'000'000);
                } else {
                    EXPECT_EQ(parsedDate, reference);
                    EXPECT_EQ(parsed.GetTicks(), reference ? value.GetTicks() : -1);
                }
            }
        }
    }
}

TEST_F(SimulationTimeTest, UnixTimesInUtcMode)
{
    date.SetNotation(DateNotation::UnixTime);
    adaptor.SetMode(CVlmSimulationTimeAdaptor::UtcTime);
    SetReference(true);
    date.SetDecimalSeparator(u',');
    // The origin is 1700000000, so each Unix time reads as its offset from it. With the comma
    // separator, 1699999999,25 gives -0.75 s, which is -7'500'000 ticks, and 0 gives minus the
    // whole origin.
    struct Case {
        const char* text;
        bool ok;
        std::int64_t ticks;
    } cases[] = {
        {"1700000000", true, 0},
        {" 1699999999,25 ", true, -7'500'000},
        {"1700000000.1234567", true, 1'234'567},
        {"1700000000.12345678", true, 1'234'567}, // beyond the tick: dropped
        {"+1700000001", true, kSecond},
        {"0", true, -1'700'000'000 * kSecond},
        {"3600 s", true, 3600 * kSecond}, // a quantity with its unit stays elapsed time
        {"01:00:00", true, 3600 * kSecond},
        {"1.7e9", true, 0},
        {"1e", false, 0},
        {"99999999999999999999", false, 0},
        {"1e300", false, 0},
        {"-99999999999", true, -99'999'999'999 * kSecond}, // no date before 1601: elapsed time
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Preset to 42, so a refused text must leave the value as it was.
        CDateTimeSpan parsed(42);
        EXPECT_EQ(adaptor.Parse(parsed, c.text, parameters), c.ok) << c.text;
        EXPECT_EQ(parsed.GetTicks(), c.ok ? c.ticks : 42) << c.text;
    }
}

TEST_F(SimulationTimeTest, StoredWithItsModeOnly)
{
    adaptor.SetMode(CVlmSimulationTimeAdaptor::UtcTime);
    Persistance::CArchive out;
    adaptor.Serialize(out);
    // Reads back from the buffer that was just written.
    Persistance::CArchive in(out.GetBuffer(), "fixture");
    CVlmSimulationTimeAdaptor read;
    read.Serialize(in);
    EXPECT_EQ(read.GetMode(), 1);

    std::string bytes = out.GetBuffer();
    // Overwriting the first byte of the stored bytes with 2 must make reading throw.
    bytes[0] = 2; // version 2 does not exist
    Persistance::CArchive bad(bytes, "fixture");
    EXPECT_THROW(read.Serialize(bad), Persistance::CArchiveException);
}

// The graphs' time axis reads the adaptor through its face: labels and clock-aligned ticks
// follow the adaptor's mode as it changes.
TEST_F(SimulationTimeTest, TimeAxisOfTheGraphsFollowsTheAdaptor)
{
    using namespace Presentation_Velmar_Graphics;
    date.SetNotation(DateNotation::YearMonthDay);
    SetReference(true); // 22:13:20
    CVlmSimulationTimeText text(adaptor);
    // The scale and the formatter reach the adaptor only through text, so a later SetMode reaches
    // them without rebuilding either.
    CVlm1DGraphSimulationTimeScale scale(&text, &parameters);
    scale.m_rangeStart = CDateTimeSpan(0);
    scale.m_rangeEnd = CDateTimeSpan(7200 * kSecond);
    scale.SetStepSpan(CDateTimeSpan(3600 * kSecond));
    CVlm1DGraphTimeAdaptorFormater formater(&text, &parameters, [&scale] { return &scale; });

    double first = 0.0;
    ASSERT_TRUE(scale.FirstTick(first));
    EXPECT_DOUBLE_EQ(first, 0.0);
    // The axis runs from 0 to 100 over the two-hour range, so position 50 is one hour of elapsed
    // time.
    EXPECT_EQ(formater.Format(50.0), "01:00:00.000");

    adaptor.SetMode(CVlmSimulationTimeAdaptor::UtcTime);
    ASSERT_TRUE(scale.FirstTick(first));
    // In UTC mode the first tick aligns to the clock hour after the 22:13:20 origin, which is
    // 23:00:00, rather than to the start of the range.
    EXPECT_EQ(formater.Format(first), "2023/11/14 23:00:00.000");
    // Position 50 is still one hour in, so it reads as the origin plus one hour.
    EXPECT_EQ(formater.Format(50.0), "2023/11/14 23:13:20.000");
}

// Time labels that read the same at the user's precision take more decimals of the second,
// through copies: the application's adaptors keep their settings.
TEST_F(SimulationTimeTest, TimeLabelsTakeMoreDecimalsWhenNeighboursReadTheSame)
{
    using namespace Presentation_Velmar_Graphics;
    span.SetPrecision(0);
    date.SetNotation(DateNotation::YearMonthDay);
    date.SetPrecision(1);
    SetReference(true);
    CVlmSimulationTimeText text(adaptor);
    CVlm1DGraphSimulationTimeScale scale(&text, &parameters);
    scale.m_rangeStart = CDateTimeSpan(3600 * kSecond);
    scale.m_rangeEnd = CDateTimeSpan(3600 * kSecond + kSecond); // one second in view
    CVlm1DGraphTimeAdaptorFormater formater(&text, &parameters, [&scale] { return &scale; });
    // Positions 20, 40 and 60 of a one-second range are 0.2 s apart. At the user's precision of 0
    // they would all read 01:00:00, so one decimal is added.
    const std::vector<double> ticks{20.0, 40.0, 60.0};
    EXPECT_EQ(Outils_Plot2D::FormatTickLabels(formater, ticks),
              (std::vector<std::string>{"01:00:00.2", "01:00:00.4", "01:00:00.6"}));
    // The fixture's span adaptor keeps precision 0; only a copy received the extra decimal.
    EXPECT_EQ(span.GetPrecision(), 0);

    adaptor.SetMode(CVlmSimulationTimeAdaptor::UtcTime);
    // With a tenth of a second in view the ticks are 0.02 s apart, so the date's precision of 1
    // rises to 2.
    scale.m_rangeEnd = CDateTimeSpan(3600 * kSecond + kSecond / 10); // a tenth of a second
    EXPECT_EQ(Outils_Plot2D::FormatTickLabels(formater, ticks),
              (std::vector<std::string>{"2023/11/14 23:13:20.02", "2023/11/14 23:13:20.04", "2023/11/14 23:13:20.06"}));
    EXPECT_EQ(date.GetPrecision(), 1);

    // In hours, the total elapsed time gets its decimals from the unit adaptor.
    adaptor.SetMode(CVlmSimulationTimeAdaptor::ElapsedTime);
    span.SetNotation(Metier_UserInterface_Text::SpanNotation::TotalElapsedTime);
    ASSERT_TRUE(span.GetUnitAdaptor().SetUnit("h"));
    span.GetUnitAdaptor().SetPrecision(2);
    scale.m_rangeEnd = CDateTimeSpan(3600 * kSecond + 60 * kSecond); // one minute
    const auto hours = Outils_Plot2D::FormatTickLabels(formater, ticks);
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_NE(hours[0], hours[1]);
    EXPECT_NE(hours[1], hours[2]);
    // Position 20 of a minute past one hour is 3612 s, or 1.0033 h, so the label begins with 1.00.
    EXPECT_EQ(hours[0].rfind("1.00", 0), 0u) << hours[0];
}
