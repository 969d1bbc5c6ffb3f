// The graphs' time and value scales and their label formatters.
#include "adaptors/coordinates/LatitudeLongitudeAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "gui/viewing/graphs/SimulationTimeText.h"
#include "gui/viewing/graphs/Vlm1DGraphFormaters.h"
#include "gui/viewing/graphs/Vlm1DGraphSimulationTimeScale.h"
#include "gui/viewing/graphs/Vlm1DGraphVerticalScale.h"
#include "model/parameters/SimulationParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Presentation_Velmar_Graphics;
using Metier_Velmar::CVlmSimulationParameters;

namespace {

// CDateTimeSpan tick counts: a millisecond is 10 000 ticks, so kS is 10 000 000 ticks and the
// larger units follow by multiplication. kDay is 864 000 000 000 ticks, well within std::int64_t.
constexpr std::int64_t kMs = 10'000;
constexpr std::int64_t kS = 1000 * kMs;
constexpr std::int64_t kMin = 60 * kS;
constexpr std::int64_t kH = 60 * kMin;
constexpr std::int64_t kDay = 24 * kH;

// Writes the ticks of the time it is given and remembers them.
class CFakeTimeText final : public IVlmSimulationTimeText {
public:
    // Changing this public field between calls changes what the scale computes next, which the UTC
    // test relies on.
    std::int32_t GetMode() const override { return mode; }
    // Each call records the ticks asked for and answers with their decimal count. A label
    // therefore equals std::to_string of its span, and an empty `asked` proves the text was never
    // consulted.
    bool Format(const CVlmSimulationParameters&, std::string& text, const CDateTimeSpan& time) const override {
        asked.push_back(time.GetTicks());
        text = std::to_string(time.GetTicks());
        return true;
    }
    std::int32_t mode = ElapsedTime;
    // mutable because Format is const.
    mutable std::vector<std::int64_t> asked;
};

} // namespace

// Every range starts at 7 ticks, off any whole unit, and the expected steps depend on the length
// alone. The step is twice a rounded tenth of the range: 3 h has a tenth of 18 min, which rounds
// to 20, giving 40 min; 100 s gives 10 s, which rounds to 15 s, giving 30 s. An empty range still
// gets a one millisecond step.
TEST(Vlm1DGraphScales, TimeStepIsTwiceTheRoundedTenthOfTheRange) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {10 * kMin, 2 * kMin},
        {50 * kS, 10 * kS},
        {80 * kS, 20 * kS},            // 8 s rounds up to 10 s
        {3 * kH, 40 * kMin},           // 18 min rounds to 20 min
        {5 * kDay, 24 * kH},           // 12 h
        {30 * kMs, 6 * kMs},
        {5 * kMs, kMs},                // below 1 ms: 500 us
        {60 * kS, 20 * kS},            // 6 s -> 10 s
        {100 * kS, 30 * kS},           // 10 s -> 15 s
        {595 * kS, 2 * kMin},          // 59.5 s: 59 whole seconds, fraction 0.5 -> 60 -> one minute
        {9990 * kMs, 2 * kS},          // 999 ms -> 1000 -> one second
        {155 * kMs, 40 * kMs},         // 15.5 ms -> 16 -> 20 ms
        {10 * (59 * kMin + 40 * kS), 2 * kH}, // 59 min 40 s -> 60 min -> one hour
        {10 * (36 * kH), 4 * kDay},    // 1 day 12 h -> 2 days
        {10 * (2 * kH + 29 * kMin), 4 * kH},
        {0, kMs},
    };
    // The range is streamed so that a failure names its case.
    for (const auto& [range, step] : cases)
        EXPECT_EQ(CVlm1DGraphSimulationTimeScale::ComputeTimeStep(CDateTimeSpan(7), CDateTimeSpan(7 + range)).GetTicks(),
                  step)
            << range;
}

// For a positive start, the first tick is the next whole step strictly after it, even when the
// start lies on a step. At or below zero it is the truncated step count itself: -2 h 30 with 1 h
// steps gives -2 h, and -30 min gives 0. Whole steps are counted in minutes, hours or seconds as
// the case comments note, so 77 h over 36 h is 2 and the tick is 108 h.
TEST(Vlm1DGraphScales, FirstTimeTickFallsOnWholeStepsAfterTheRangeStart) {
    struct SCase {
        std::int64_t start;
        std::int64_t step;
        std::int64_t firstTick;
    } cases[] = {
        {2 * kH + 30 * kMin, kH, 3 * kH},
        {2 * kH, kH, 3 * kH}, // not the start itself
        {0, kH, 0},
        {30 * kMin, kH, kH},                         // within the first step
        {-30 * kMin, kH, 0},
        {-(2 * kH + 30 * kMin), kH, -2 * kH},
        {2 * kH, 90 * kMin, 3 * kH},                 // counted in minutes: 120 / 90 = 1
        {3 * kDay + 5 * kH, kDay, 4 * kDay},
        {3 * kDay + 5 * kH, kDay + 12 * kH, 108 * kH}, // counted in hours: 77 / 36 = 2
        {25 * kS, 10 * kS, 30 * kS},                 // under a minute: floating division
        {90 * kS, 90 * kS, 180 * kS},                // counted in seconds: 90 / 90 = 1
    };
    // The length is fixed at 10 h, so a tick's percent is (tick - start) / 10 h * 100: a 2 h 30
    // start with 1 h steps puts the first tick at 3 h, which is 5 %.
    const std::int64_t length = 10 * kH;
    for (const SCase& c : cases) {
        CVlm1DGraphSimulationTimeScale scale(nullptr, nullptr);
        scale.m_rangeStart = CDateTimeSpan(c.start);
        scale.m_rangeEnd = CDateTimeSpan(c.start + length);
        scale.SetStepSpan(CDateTimeSpan(c.step));
        // Preset to 42 so that an expected zero proves FirstTick wrote the value.
        double value = 42.0;
        ASSERT_TRUE(scale.FirstTick(value)) << c.start;
        EXPECT_DOUBLE_EQ(value, double(c.firstTick - c.start) / double(length) * 100.0) << c.start << " " << c.step;
        // GetStep is also a percent of the range: 1 h over 10 h gives 10.
        EXPECT_DOUBLE_EQ(scale.GetStep(), double(c.step) / double(length) * 100.0);
    }
}

// With a known origin at 10:20 and UTC mode, ticks fall on whole hours of the reference clock.
// 11:00 comes 40 min after the origin, which is 40 / 300 min * 100, about 13.33 % of the 5 h
// range. Elapsed mode or an unknown origin puts the first tick on the start 0.
TEST(Vlm1DGraphScales, UtcTicksFallOnWholeHoursOfTheReferenceClock) {
    CVlmSimulationParameters parameters;
    parameters.m_timeOriginKnown = true;
    parameters.m_timeOrigin.SetDateTime(2024, 3, 5, 10, 20, 0);
    CFakeTimeText text;
    CVlm1DGraphSimulationTimeScale scale(&text, &parameters);
    scale.m_rangeStart = CDateTimeSpan(0);
    scale.m_rangeEnd = CDateTimeSpan(5 * kH);
    scale.SetStepSpan(CDateTimeSpan(kH));
    double value = 0.0;
    ASSERT_TRUE(scale.FirstTick(value));
    EXPECT_DOUBLE_EQ(value, 0.0); // elapsed time: the range start itself
    text.mode = IVlmSimulationTimeText::UtcTime;
    ASSERT_TRUE(scale.FirstTick(value));
    EXPECT_DOUBLE_EQ(value, double(40 * kMin) / double(5 * kH) * 100.0); // 11:00
    parameters.m_timeOriginKnown = false;
    ASSERT_TRUE(scale.FirstTick(value));
    EXPECT_DOUBLE_EQ(value, 0.0);

    // The ticks walk on by the step while they stay within the range.
    parameters.m_timeOriginKnown = true;
    // Ticks land at 40 min, 1 h 40, 2 h 40, 3 h 40 and 4 h 40, five in all; the next one, 5 h 40,
    // is past the end.
    std::vector<double> ticks;
    Outils_Plot2D::ForEachTick(scale, [&](double tick) { ticks.push_back(tick); });
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_NEAR(ticks.back(), double(4 * kH + 40 * kMin) / double(5 * kH) * 100.0, 1e-9);
}

// Zero and negative steps refuse both the first tick and any following one. A one minute step
// walks on from 10 % but not from 99 %, and a step added to 1e300 ends the walk instead of
// looping.
TEST(Vlm1DGraphScales, EmptyRangeOrStepGivesNoTicksAndNoLabels) {
    CFakeTimeText text;
    CVlmSimulationParameters parameters;
    CVlm1DGraphSimulationTimeScale scale(&text, &parameters);
    double value = 0.0;
    for (std::int64_t step : {std::int64_t(0), -kH}) {
        scale.SetStepSpan(CDateTimeSpan(step));
        EXPECT_FALSE(scale.FirstTick(value)) << step;
        EXPECT_FALSE(scale.NextTick(10.0, value)) << step;
    }
    scale.SetStepSpan(CDateTimeSpan(kMin));
    double next = 0.0;
    EXPECT_TRUE(scale.NextTick(10.0, next));
    EXPECT_FALSE(scale.NextTick(99.0, next));
    EXPECT_FALSE(scale.NextTick(1e300, next));

    // With start equal to end the step percent is zero and no tick exists. The formater gives
    // empty text for that empty range and for a NaN percent, and `asked` stays empty, so neither
    // case reached the time text.
    scale.m_rangeEnd = scale.m_rangeStart = CDateTimeSpan(5 * kH);
    scale.SetStepSpan(CDateTimeSpan(kMin));
    EXPECT_EQ(scale.GetStep(), 0.0);
    EXPECT_FALSE(scale.FirstTick(value));
    CVlm1DGraphTimeAdaptorFormater formater(&text, &parameters, [&scale] { return &scale; });
    EXPECT_EQ(formater.Format(50.0), "");
    scale.m_rangeEnd = CDateTimeSpan(5 * kH + 8);
    EXPECT_EQ(formater.Format(std::nan("")), "");
    EXPECT_TRUE(text.asked.empty());
}

// The range runs from 1 h to 1 h + 999 ticks. 50 % is 499.5 ticks and -10 % is -99.9; both
// truncate toward zero, giving 1 h + 499 and 1 h - 99. Percents outside 0..100 are still
// converted.
TEST(Vlm1DGraphScales, TimeLabelsTurnPercentsBackIntoTimesOfTheAxisScale) {
    CFakeTimeText text;
    CVlmSimulationParameters parameters;
    CVlm1DGraphSimulationTimeScale timeScale(&text, &parameters);
    timeScale.m_rangeStart = CDateTimeSpan(kH);
    timeScale.m_rangeEnd = CDateTimeSpan(kH + 999);
    Outils_Plot2D::CPlot2DLinearScale other;
    // The formater asks the getter for the axis scale on each call, so pointing axisScale at a
    // linear scale or at null empties the very next label.
    const Outils_Plot2D::CPlot2DScale* axisScale = &timeScale;
    CVlm1DGraphTimeAdaptorFormater formater(&text, &parameters, [&axisScale] { return axisScale; });
    EXPECT_EQ(formater.Format(50.0), std::to_string(kH + 499)); // truncated
    EXPECT_EQ(formater.Format(-10.0), std::to_string(kH - 99));
    axisScale = &other;
    EXPECT_EQ(formater.Format(50.0), "");
    axisScale = nullptr;
    EXPECT_EQ(formater.Format(50.0), "");
    // Without a time text there is no label, even on a time scale.
    CVlm1DGraphTimeAdaptorFormater noText(nullptr, &parameters, [&timeScale] { return &timeScale; });
    EXPECT_EQ(noText.Format(50.0), "");
}

// x in the case comments is twice the range times the font height over the pixel height: 2 * 1 *
// 12 / 200 = 0.12 gives 0.2, and 2 * 35 * 10 / 100 = 7 gives 5. The 1e-300 range and the width of
// 1 at 1e15 check the choice at extreme magnitudes.
TEST(Vlm1DGraphScales, ValueStepIsOneTwoOrFiveTimesAPowerOfTenForTwoTextLines) {
    struct SCase {
        double minimum, maximum;
        int height, font;
        double step;
    } cases[] = {
        {0, 1, 200, 12, 0.2},    // x = 0.12
        {0, 100, 200, 12, 20},   // x = 12
        {-5, 5, 240, 12, 1},     // x = 1 exactly
        {0, 1000, 100, 10, 200}, // x = 200
        {0, 35, 100, 10, 5},     // x = 7
        {0, 1e-300, 200, 12, 2e-301},
        {1e15, 1e15 + 1, 200, 12, 0.2},
    };
    for (const SCase& c : cases) {
        CVlm1DGraphVerticalScale scale;
        scale.SetRange(c.minimum, c.maximum);
        scale.ComputeStep(c.height, c.font);
        // The tolerance is relative to the step, so tiny steps still compare meaningfully.
        EXPECT_NEAR(scale.GetStep(), c.step, c.step * 1e-9) << c.minimum << " " << c.maximum;
    }
}

// Each case must leave the preset 7 unchanged. The cases are a zero height or font, an empty,
// reversed or NaN range, a width that overflows to infinity, and 1e308 with a 1000 pixel font on 1
// pixel, where the ratio overflows.
TEST(Vlm1DGraphScales, ValueStepKeepsThePreviousOneWithoutHeightOrRange) {
    struct SCase {
        double minimum, maximum;
        int height, font;
    } cases[] = {
        {0, 1, 0, 12}, {0, 1, 200, 0}, {3, 3, 200, 12}, {5, 1, 200, 12}, {0, std::nan(""), 200, 12},
        {-1e308, 1e308, 200, 12}, {0, 1e308, 1, 1000},
    };
    for (const SCase& c : cases) {
        CVlm1DGraphVerticalScale scale;
        scale.SetStep(7.0);
        scale.SetRange(c.minimum, c.maximum);
        scale.ComputeStep(c.height, c.font);
        EXPECT_EQ(scale.GetStep(), 7.0) << c.minimum << " " << c.maximum << " " << c.height;
    }
}

// The adaptor's current unit is the foot at 0.3048 m. 30.48 m is 100 ft, so x = 2 * 100 * 12 / 200
// = 12 ft and the step is 20 ft, which GetStep returns in metres as 6.096.
TEST(Vlm1DGraphScales, ValueStepIsCountedInTheAdaptorsCurrentUnit) {
    Metier_UserInterface_Text::CPhysicalValueAdaptor adaptor;
    ASSERT_TRUE(adaptor.AddUnit("m", 1.0, 1.0, 0.0, "metre"));
    ASSERT_TRUE(adaptor.AddUnit("ft", 0.3048, 1.0, 0.0, "foot"));
    ASSERT_TRUE(adaptor.SetUnit("ft"));
    CVlm1DGraphNumericAdaptorFormater formater(&adaptor);
    CVlm1DGraphVerticalScale scale(&formater);
    scale.SetRange(0.0, 30.48); // 100 ft
    scale.ComputeStep(200, 12);  // 12 ft a label: 20 ft
    EXPECT_NEAR(scale.GetStep(), 20 * 0.3048, 1e-9);

    // The formater's text equals the adaptor's own for the same value; with no adaptor it is
    // empty.
    std::string expected;
    ASSERT_TRUE(adaptor.Format(3.048, expected));
    EXPECT_EQ(formater.Format(3.048), expected);
    EXPECT_EQ(CVlm1DGraphNumericAdaptorFormater(nullptr).Format(1.0), "");
}

TEST(Vlm1DGraphScales, ValueTicksComeOnEveryStep) {
    // A position standard deviation of 0.034 to 0.050 m in a graph 105 pixels high with a
    // 15-pixel font: step 5 mm, four labels (the linear scale's ticks two steps apart gave two).
    CVlm1DGraphVerticalScale scale;
    // For 0.034..0.050, x = 2 * 0.016 * 15 / 105, about 0.0046, so the step is 0.005. The ticks
    // are the step's multiples inside the range, from 0.035 up to and including the maximum 0.050.
    scale.SetRange(0.034, 0.050);
    scale.ComputeStep(105, 15);
    ASSERT_NEAR(scale.GetStep(), 0.005, 1e-12);
    std::vector<double> ticks;
    Outils_Plot2D::ForEachTick(scale, [&](double tick) { ticks.push_back(tick); });
    ASSERT_EQ(ticks.size(), 4u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], 0.035 + 0.005 * static_cast<double>(i), 1e-15) << i;

    // Ends on a step are included, so 0 to 100 gives eleven ticks. In the ±0.35 case the tolerance
    // has an absolute part, so the tick at 0 can be compared.
    struct SCase {
        double minimum, maximum, step;
        std::vector<double> ticks;
    } cases[] = {
        {0, 100, 10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {-2500, 2500, 2000, {-2000, 0, 2000}},
        {-0.35, 0.35, 0.1, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
    };
    for (const SCase& c : cases) {
        scale.SetRange(c.minimum, c.maximum);
        scale.SetStep(c.step);
        ticks.clear();
        Outils_Plot2D::ForEachTick(scale, [&](double tick) { ticks.push_back(tick); });
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.minimum << " " << c.step;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], std::fabs(c.ticks[i]) * 1e-12 + 1e-12) << c.minimum << " " << i;
    }
    // Every walk ends: no step, a step lost against the value, values out of range.
    double next = 0.0;
    // Each walk must end: a step of zero, a negative step, a NaN step, a step too small to move
    // 1e300, a NaN value, and a value beyond the range.
    scale.SetRange(0.0, 1e300);
    for (const double step : {0.0, -1.0, std::nan("")}) {
        scale.SetStep(step);
        EXPECT_FALSE(scale.NextTick(10.0, next)) << step;
    }
    scale.SetStep(1e-300);
    EXPECT_FALSE(scale.NextTick(1e300, next));
    scale.SetStep(1.0);
    EXPECT_FALSE(scale.NextTick(std::nan(""), next));
    EXPECT_FALSE(scale.NextTick(1e300, next));
}

// With precision 2 in metres, the labels carry three decimals ("0,035 m"), one more than the
// adaptor's precision, while the adaptor's own precision stays 2. In millimetres they carry two.
// The comma comes from the adaptor's decimal separator.
TEST(Vlm1DGraphScales, LabelsTakeMoreDecimalsWithTheAdaptorsOtherSettings) {
    Metier_UserInterface_Text::CPhysicalValueAdaptor distance;
    ASSERT_TRUE(distance.AddUnit("m", 1.0, 1.0, 0.0, "metre"));
    ASSERT_TRUE(distance.AddUnit("mm", 1.0, 1000.0, 0.0, "millimetre"));
    distance.SetPrecision(2);
    distance.SetDecimalSeparator(u',');
    const CVlm1DGraphNumericAdaptorFormater formater(&distance);
    const std::vector<double> ticks{0.035, 0.040, 0.045, 0.050};
    EXPECT_EQ(Outils_Plot2D::FormatTickLabels(formater, ticks),
              (std::vector<std::string>{"0,035 m", "0,040 m", "0,045 m", "0,050 m"}));
    EXPECT_EQ(distance.GetPrecision(), 2) << "the application's adaptor is left as it was";
    ASSERT_TRUE(distance.SetUnit("mm"));
    EXPECT_EQ(Outils_Plot2D::FormatTickLabels(formater, ticks),
              (std::vector<std::string>{"35,00 mm", "40,00 mm", "45,00 mm", "50,00 mm"}));

    // FormatWithExtraDecimals(v, n) matches the adaptor's text with its precision raised by n: 0
    // gives the adaptor's own text and 1 the text at precision 2. Precision is set back to 1
    // before the checks because the formater reads the adaptor's current settings.
    Metier_UserInterface_Text::CLatitudeLongitudeAdaptor latitude(true);
    latitude.SetNotation(Metier_UserInterface_Text::CoordinateNotation::Degrees);
    latitude.SetPrecision(1);
    const CVlm1DGraphNumericAdaptorFormater latitudes(&latitude);
    std::string own, finer;
    ASSERT_TRUE(latitude.Format(43.25, own));
    latitude.SetPrecision(2);
    ASSERT_TRUE(latitude.Format(43.25, finer));
    latitude.SetPrecision(1);
    EXPECT_EQ(latitudes.FormatWithExtraDecimals(43.25, 0), own);
    EXPECT_EQ(latitudes.FormatWithExtraDecimals(43.25, 1), finer);
    EXPECT_EQ(CVlm1DGraphNumericAdaptorFormater(nullptr).FormatWithExtraDecimals(1.0, 2), "");
}
