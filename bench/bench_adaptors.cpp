// Per-field costs of the text adaptors as the importers call them, once per field of
// every log line.
#include "adaptors/coordinates/GeographicPositionAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"

#include <benchmark/benchmark.h>

using namespace Metier_UserInterface_Text;

// The default adaptor parses one fixed number per iteration. Both the result and v go through
// DoNotOptimize so the parse is not optimized away.
static void BM_NumericParse(benchmark::State& state)
{
    const CNumericValueAdaptor a;
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.Parse("-1234.56789", v));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_NumericParse);

static void BM_NumericFormat(benchmark::State& state)
{
    // A comma decimal separator makes each format differ from the default settings. The output
    // string is reused across iterations.
    CNumericValueAdaptor a;
    a.SetDecimalSeparator(u',');
    std::string text;
    for (auto _ : state) {
        a.Format(-1234.56789, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_NumericFormat);

static void BM_PhysicalParseWithUnit(benchmark::State& state)
{
    // Meter and centimeter are registered, so the "cm" suffix of the text resolves to a known
    // unit.
    CPhysicalValueAdaptor a;
    a.AddUnit("m", 1, 1, 0, "meter");
    a.AddUnit("cm", 1, 100, 0, "centimeter");
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.Parse("150.25 cm", v));
    }
}
BENCHMARK(BM_PhysicalParseWithUnit);

static void BM_CoordinateParse(benchmark::State& state)
{
    // Each iteration parses one latitude with a degree sign and one longitude with a comma before
    // the hemisphere, so the time covers two parses.
    const CGeographicPositionAdaptor p;
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.Latitude().ParseCoordinate("48\u00B030.12345 N", v));
        benchmark::DoNotOptimize(p.Longitude().ParseCoordinate("00230.00000,W", v));
    }
}
BENCHMARK(BM_CoordinateParse);

static void BM_CoordinateFormat(benchmark::State& state)
{
    CLatitudeLongitudeAdaptor a;
    a.SetNotation(CoordinateNotation::DegreesMinutesSeconds);
    std::string text;
    for (auto _ : state) {
        a.Format(48.5020575, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_CoordinateFormat);

// The year-month-day text includes a time and a ".25" fraction, so every iteration goes through
// ParseDate, ParseTime and ScanTickFraction.
static void BM_DateParse(benchmark::State& state)
{
    CDateTimeAdaptor a;
    a.SetNotation(DateNotation::YearMonthDay);
    Outils_Temps::CDateTime d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.Parse("2011/06/28 08:59:13.25", d));
    }
}
BENCHMARK(BM_DateParse);

// Default settings are day-month-year with the time shown and precision 3. With 2,500,000 ticks
// the text is "28/06/2011 08:59:13.250".
static void BM_DateFormat(benchmark::State& state)
{
    const CDateTimeAdaptor a;
    Outils_Temps::CDateTime d;
    d.SetDateTime(2011, 6, 28, 8, 59, 13, 2'500'000);
    std::string text;
    for (auto _ : state) {
        a.Format(d, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DateFormat);

static void BM_SpanParseAndFormat(benchmark::State& state)
{
    const CDateTimeSpanAdaptor a;
    Outils_Temps::CDateTimeSpan s;
    std::string text;
    // The leading "1 " is read as one day. The parsed span is formatted back as "1 02:03:04.500",
    // and both return values are ignored.
    for (auto _ : state) {
        a.Parse("1 02:03:04.5", s);
        a.Format(s, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SpanParseAndFormat);
BENCHMARK_MAIN();
