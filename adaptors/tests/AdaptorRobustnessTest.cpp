/*
 * Stress tests with no fixed answers. Random texts built from parser-relevant fragments go to
 * every parser, checking only range, finiteness, stop position and validity of accepted results.
 * Each adaptor's archive is stored, then reloaded from every truncation, with and without one
 * corrupted byte. Each load must either complete or throw CArchiveException, and the object must
 * still format afterwards. Probe subclasses give every type a Format(double, string&), so one
 * template drives them all.
 */
#include "adaptors/coordinates/GeographicPositionAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "adaptors/positioning/ThreeComponentAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"

#include <gtest/gtest.h>

#include <random>

using namespace Metier_UserInterface_Text;

namespace {

// Texts built from the characters the parsers care about, plus stray bytes of broken UTF-8.
std::string RandomText(std::mt19937& rng)
{
    // Fragments are joined at random, so digits, separators, hemisphere letters and unit symbols
    // meet in orders no fixed case lists.
    static const std::string fragments[] = {"0", "1", "5", "9", "59", "60", "2011", " ", "\t", ".", ",", ":", "-", "+",
                                         "/", "h", "m", "d", "D", "N", "S", "E", "W", "e", "x", "'", "\"", "\xC2\xB0",
                                         "\xC2", "\xFF", "\xE2\x82", "ms", "min", "inf", "0x", "p"};
    // Zero to 14 fragments, so the empty text is among the inputs.
    std::uniform_int_distribution<std::size_t> count(0, 14);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(fragments) - 1);
    std::string text;
    for (std::size_t n = count(rng); n > 0; --n)
        text += fragments[pick(rng)];
    return text;
}

TEST(AdaptorRobustness, ParsersAnswerEveryTextWithoutFault)
{
    // The fixed seed feeds the same 20000 texts on every run, so a failure reproduces.
    std::mt19937 rng(20260614);
    const CLatitudeLongitudeAdaptor latitude(true);
    const CLatitudeLongitudeAdaptor longitude(false);
    CPhysicalValueAdaptor distance;
    distance.AddUnit("m", 1, 1, 0, "meter");
    // The decimal separator is set to the character the coordinate adaptors use as degree sign.
    distance.SetDecimalSeparator(u'\u00B0');
    const CDateTimeAdaptor date;
    const CDateTimeSpanAdaptor span;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomText(rng);
        double v = 0;
        if (latitude.ParseCoordinate(text, v)) {
            EXPECT_LE(std::fabs(v), 90.0) << text;
        }
        if (longitude.ParseCoordinate(text, v)) {
            EXPECT_LE(std::fabs(v), 180.0) << text;
        }
        if (distance.Parse(text, v)) {
            EXPECT_TRUE(std::isfinite(v)) << text;
        }
        std::size_t stop = 0;
        // The base Parse reports where it stopped, which the physical override ignores; stop must
        // never pass the end of the text.
        if (distance.CNumericValueAdaptor::Parse(text, v, &stop)) {
            EXPECT_LE(stop, text.size()) << text;
        }
        Outils_Temps::CDateTime d;
        if (date.Parse(text, d)) {
            EXPECT_TRUE(d.IsValid()) << text;
        }
        Outils_Temps::CDateTimeSpan s;
        // Spans have no result check: the call only has to return.
        span.Parse(text, s);
    }
}

template <class T>
void LoadEveryTruncationAndCorruption(T& stored)
{
    Persistance::CArchive out;
    stored.Serialize(out);
    const std::string bytes = out.GetBuffer();
    std::mt19937 rng(7);
    // Every prefix from empty to whole, in four variants: plain truncation, then three with one
    // byte overwritten at a random position.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        for (int variant = 0; variant < 4; ++variant) {
            std::string damaged = bytes.substr(0, cut);
            if (variant > 0 && !damaged.empty())
                damaged[rng() % damaged.size()] = static_cast<char>(rng());
            T loaded;
            Persistance::CArchive in(damaged, "damaged");
            try {
                loaded.Serialize(in);
            } catch (const Persistance::CArchiveException&) {
            }
            std::string text;
            loaded.Format(1.0, text);
        }
    }
}

// Dates and spans format their own value types.
struct DateProbe : CDateTimeAdaptor {
    // The double is ignored; a date of 1 tick is formatted instead.
    void Format(double, std::string& text) const { CDateTimeAdaptor::Format(Outils_Temps::CDateTime(1), text); }
};
struct SpanProbe : CDateTimeSpanAdaptor {
    void Format(double, std::string& text) const { CDateTimeSpanAdaptor::Format(Outils_Temps::CDateTimeSpan(1), text); }
};
struct ArmProbe : CLeverArmAdaptor {
    // Formats the third component, the one given a second unit before storing.
    void Format(double v, std::string& text) const { Component(2).Format(v, text); }
};
struct PositionProbe : CGeographicPositionAdaptor {
    void Format(double v, std::string& text) const { Longitude().Format(v, text); }
};

TEST(AdaptorRobustness, DamagedArchivesFailCleanly)
{
    CPhysicalValueAdaptor physical;
    physical.AddUnit("m", 1, 1, 0, "meter");
    physical.AddUnit("ft", 30.48, 100, 0, "foot");
    LoadEveryTruncationAndCorruption(physical);
    CLatitudeLongitudeAdaptor coordinate;
    LoadEveryTruncationAndCorruption(coordinate);
    DateProbe date;
    LoadEveryTruncationAndCorruption(date);
    SpanProbe span;
    LoadEveryTruncationAndCorruption(span);
    ArmProbe arm;
    // An extra unit makes the third component's record longer than the other two.
    arm.Component(2).AddUnit("cm", 1, 100, 0, "centimeter");
    LoadEveryTruncationAndCorruption(arm);
    PositionProbe position;
    LoadEveryTruncationAndCorruption(position);
}

} // namespace
