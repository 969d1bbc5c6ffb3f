/*
 * Maps simulation time onto the plot's 0 to 100 percent axis and places its ticks. The graphs
 * write m_rangeStart and m_rangeEnd. ComputeTimeStep picks a step span from the range length, and
 * SetStepSpan turns that span into m_step, a percent of the range. The plot then walks the ticks
 * with FirstTick followed by repeated NextTick. SetStepSpan has to run again after every range
 * change, or m_step still holds the percent of the old range.
 */
#include "gui/viewing/graphs/Vlm1DGraphSimulationTimeScale.h"

#include "gui/viewing/graphs/SimulationTimeText.h"
#include "gui/viewing/graphs/VisibleSpan.h"
#include "model/parameters/SimulationParameters.h"

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphSimulationTimeScale, Outils_Plot2D::CPlot2DLinearScale)

namespace {

// These constants set a tick at 100 nanoseconds: 10,000 ticks per millisecond and ten million per
// second.
constexpr std::int64_t kMillisecond = 10'000;
constexpr std::int64_t kSecond = 10'000'000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Counts of 6 and more go to the next multiple of five above them.
std::int64_t RoundToFives(std::int64_t count) { return count < 6 ? count : count / 5 * 5 + 5; }

// end - start in ticks; false for an invalid or empty range.
bool RangeLength(const CDateTimeSpan& start, const CDateTimeSpan& end, std::int64_t& length) {
    const CDateTimeSpan difference = end - start;
    if (!difference.IsValid() || difference.GetTicks() == 0)
        return false;
    length = difference.GetTicks();
    return true;
}

// Steps of T in s, counted in the coarsest unit in which T is whole.
bool StepsIn(std::int64_t s, std::int64_t t, std::int64_t& n) {
    // A start closer to zero than one step counts as zero steps, and FirstTick then picks 0 or one
    // whole step.
    if (s > -t && s < t) {
        n = 0;
        return true;
    }
    if (t >= kDay) {
        // Example: t = 36 h leaves 12 h over a whole day, so s is counted in hours and divided by
        // 36. Integer division truncates toward zero, so n lands at or below a positive s and at
        // or above a negative s.
        n = (t % kDay) / kHour != 0 ? (s / kHour) / (t / kHour) : (s / kDay) / (t / kDay);
    } else if (t >= kHour) {
        n = (t % kHour) / kMinute != 0 ? (s / kMinute) / (t / kMinute) : (s / kHour) / (t / kHour);
    } else if (t >= kMinute) {
        n = (t % kMinute) / kSecond != 0 ? (s / kSecond) / (t / kSecond) : (s / kMinute) / (t / kMinute);
    } else {
        // Below a minute the step count is a floating-point quotient, and its success depends on
        // ToTicks.
        return Application_Velmar::ToTicks(static_cast<double>(s) / static_cast<double>(t), n);
    }
    return true;
}

} // namespace

// The base scale's 25 percent step is the 15-minute step span of the one-hour range.
CVlm1DGraphSimulationTimeScale::CVlm1DGraphSimulationTimeScale(const IVlmSimulationTimeText* timeText,
                                                               const Metier_Velmar::CVlmSimulationParameters* parameters)
    : CPlot2DLinearScale(0.0, 100.0, 25.0), m_rangeStart(0), m_rangeEnd(kHour), m_timeText(timeText),
      m_parameters(parameters), m_stepSpan(15 * kMinute) {}

// Example: 2 h 40 min rounds to 3 h. 7 min 20 s gives 7, which RoundToFives raises to 10 min. 59
// min 40 s rounds to 60 and becomes one hour.
CDateTimeSpan CVlm1DGraphSimulationTimeScale::RoundTimeStep(const CDateTimeSpan& span) {
    const std::int64_t t = span.GetTicks();
    if (t >= kDay)
        return CDateTimeSpan((t / kDay + ((t % kDay) / kHour >= 12 ? 1 : 0)) * kDay);
    if (t >= kHour)
        return CDateTimeSpan((t / kHour + ((t % kHour) / kMinute >= 30 ? 1 : 0)) * kHour);
    if (t >= kMinute) {
        const std::int64_t minutes = RoundToFives(t / kMinute + ((t % kMinute) / kSecond >= 30 ? 1 : 0));
        return CDateTimeSpan(minutes >= 60 ? kHour : minutes * kMinute);
    }
    if (t >= kSecond) {
        const std::int64_t seconds = RoundToFives(t / kSecond + (t % kSecond >= kSecond / 2 ? 1 : 0));
        return CDateTimeSpan(seconds >= 60 ? kMinute : seconds * kSecond);
    }
    // Anything under a millisecond becomes 500 microseconds (5,000 ticks).
    if (t < kMillisecond)
        return CDateTimeSpan(kMillisecond / 2);
    std::int64_t milliseconds = t / kMillisecond + (t % kMillisecond >= kMillisecond / 2 ? 1 : 0);
    // Example: 37 ms becomes 40 ms, while 10 ms stays 10.
    if (milliseconds > 10)
        milliseconds = milliseconds / 10 * 10 + 10;
    return CDateTimeSpan(milliseconds >= 1000 ? kSecond : milliseconds * kMillisecond);
}

CDateTimeSpan CVlm1DGraphSimulationTimeScale::ComputeTimeStep(const CDateTimeSpan& start, const CDateTimeSpan& end) {
    const CDateTimeSpan length = end - start;
    // Example: a one-hour range gives a tenth of 6 min, which RoundTimeStep turns into 10 min, so
    // the step is 20 min. An invalid length rounds 0 up to 500 microseconds, giving a 1 ms step.
    const CDateTimeSpan rounded = RoundTimeStep(CDateTimeSpan(length.IsValid() ? length.GetTicks() / 10 : 0));
    return CDateTimeSpan(2 * rounded.GetTicks());
}

void CVlm1DGraphSimulationTimeScale::SetStepSpan(const CDateTimeSpan& span) {
    m_stepSpan = span;
    std::int64_t length = 0;
    // Example: a 20-minute span over a 60-minute range gives 20 × 100 / 60 = 33.3 percent.
    m_step = RangeLength(m_rangeStart, m_rangeEnd, length)
                 ? static_cast<double>(span.GetTicks()) * 100.0 / static_cast<double>(length)
                 : 0.0;
}

bool CVlm1DGraphSimulationTimeScale::FirstTick(double& value) const {
    std::int64_t length = 0;
    const std::int64_t t = m_stepSpan.GetTicks();
    if (!RangeLength(m_rangeStart, m_rangeEnd, length) || !m_stepSpan.IsValid() || t <= 0)
        return false;
    // In UTC mode the ticks fall on whole units of the clock of the reference date.
    CDateTimeSpan start = m_rangeStart;
    // Adding the time of day of the origin makes the multiples of the step fall on clock times.
    // The range length stays the same, so the percents are unchanged.
    if (m_timeText != nullptr && m_timeText->GetMode() == IVlmSimulationTimeText::UtcTime && m_parameters != nullptr &&
        m_parameters->m_timeOriginKnown && m_parameters->m_timeOrigin.IsValid())
        start = start + CDateTimeSpan(static_cast<std::int64_t>(m_parameters->m_timeOrigin.GetTicks() % kDay));
    if (!start.IsValid())
        return false;
    const std::int64_t s = start.GetTicks();
    std::int64_t n = 0;
    if (!StepsIn(s, t, n))
        return false;
    std::int64_t first = 0;
    // For a positive n the truncated multiple is at or below s, so one more step is taken. For a
    // negative n it is already at or above s. For n = 0, |s| is under one step, so the first tick
    // is t for a positive start and 0 otherwise.
    if (n > 0) {
        if (__builtin_add_overflow(n, 1, &n) || __builtin_mul_overflow(n, t, &first))
            return false;
    } else if (n < 0) {
        if (__builtin_mul_overflow(n, t, &first))
            return false;
    } else {
        first = s > 0 ? t : 0;
    }
    std::int64_t offset = 0;
    // Example: start 5 min, step 20 min, range 60 min gives n = 0 and first = 20 min. The offset
    // is then 15 min, which is 25 percent.
    if (__builtin_sub_overflow(first, s, &offset))
        return false;
    value = static_cast<double>(offset) / static_cast<double>(length) * 100.0;
    return true;
}

bool CVlm1DGraphSimulationTimeScale::NextTick(double value, double& next) const {
    const double tick = value + m_step;
    // Walking stops when the tick leaves [0, 100], or when adding m_step does not increase the
    // double (a zero, negative or vanishing step).
    if (!(tick > value) || tick < 0.0 || tick > 100.0)
        return false;
    next = tick;
    return true;
}

} // namespace Presentation_Velmar_Graphics
