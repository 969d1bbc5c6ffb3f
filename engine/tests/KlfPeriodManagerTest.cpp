/*
 * Tests CKlfPeriodManager on ZUPT periods. Add keeps periods sorted and non-overlapping: a later
 * period overrides whatever part of earlier ones it covers, and splits a period it falls inside.
 * Find returns the period holding a date, with bounds [begin, end), or null. Table cases fix each
 * split, and a seeded random test compares Find with a brute-force search over rising and falling
 * dates.
 */
#include "engine/periods/KlfPeriodManager.h"
#include "model/periods/Period.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Metier_Kalfus::CKlfPeriodManager;
using Metier_Velmar::CVlmZupt;
using Outils_Temps::CDateTimeSpan;

namespace {

// Ticks per second, so one tick is 100 ns.
constexpr std::int64_t kSecond = 10'000'000;

CVlmZupt Period(double begin, double end, int mode)
{
    CVlmZupt p;
    // The cast truncates, which is exact here since every bound used is a whole second.
    p.m_begin = CDateTimeSpan(static_cast<std::int64_t>(begin * kSecond));
    p.m_end = CDateTimeSpan(static_cast<std::int64_t>(end * kSecond));
    p.m_mode = mode;
    return p;
}

struct Piece {
    double begin;
    double end;
    int mode;
};

struct AddCase {
    const char* name;
    std::vector<Piece> added;
    std::vector<Piece> expected;
};

class PeriodManagerAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(PeriodManagerAddTest, LaterPeriodsWin)
{
    CKlfPeriodManager<CVlmZupt> manager;
    for (const auto& p : GetParam().added)
        manager.Add(Period(p.begin, p.end, p.mode));
    const auto& expected = GetParam().expected;
    ASSERT_EQ(manager.GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(manager.GetAt(i).m_begin.GetTicks(), static_cast<std::int64_t>(expected[i].begin * kSecond)) << i;
        EXPECT_EQ(manager.GetAt(i).m_end.GetTicks(), static_cast<std::int64_t>(expected[i].end * kSecond)) << i;
        EXPECT_EQ(manager.GetAt(i).m_mode, expected[i].mode) << i;
    }
}

// Inside splits 10–20 around 12–15 into three pieces, keeping the old mode on both sides. Touching
// changes nothing, since bounds are half open. SameTwice keeps only the later mode. Bridges trims
// 0–10 to 0–5 and 20–30 to 25–30 around 5–25.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodManagerAddTest,
    ::testing::Values(
        AddCase{"Inside", {{10, 20, 1}, {12, 15, 2}}, {{10, 12, 1}, {12, 15, 2}, {15, 20, 1}}},
        AddCase{"Covers", {{10, 20, 1}, {5, 25, 2}}, {{5, 25, 2}}},
        AddCase{"OverlapsEnd", {{10, 20, 1}, {15, 30, 2}}, {{10, 15, 1}, {15, 30, 2}}},
        AddCase{"OverlapsBeginning", {{10, 20, 1}, {5, 12, 2}}, {{5, 12, 2}, {12, 20, 1}}},
        AddCase{"Touching", {{10, 20, 1}, {20, 30, 2}}, {{10, 20, 1}, {20, 30, 2}}},
        AddCase{"TouchingBefore", {{20, 30, 1}, {10, 20, 2}}, {{10, 20, 2}, {20, 30, 1}}},
        AddCase{"SameTwice", {{10, 20, 1}, {10, 20, 2}}, {{10, 20, 2}}},
        AddCase{"Bridges", {{0, 10, 1}, {20, 30, 2}, {5, 25, 3}}, {{0, 5, 1}, {5, 25, 3}, {25, 30, 2}}},
        AddCase{"InGap", {{0, 10, 1}, {20, 30, 2}, {12, 15, 3}}, {{0, 10, 1}, {12, 15, 3}, {20, 30, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// At 20 s the second period holds the date, and one tick earlier the first does. At 30 s, and at
// any date before 10 s, nothing is found.
TEST(PeriodManagerFind, BoundsAreHalfOpen)
{
    CKlfPeriodManager<CVlmZupt> manager;
    EXPECT_EQ(manager.Find(CDateTimeSpan(0)), nullptr);
    manager.Add(Period(10, 20, 1));
    manager.Add(Period(20, 30, 2));
    ASSERT_NE(manager.Find(CDateTimeSpan(20 * kSecond)), nullptr);
    EXPECT_EQ(manager.Find(CDateTimeSpan(20 * kSecond))->m_mode, 2);
    EXPECT_EQ(manager.Find(CDateTimeSpan(20 * kSecond - 1))->m_mode, 1);
    EXPECT_EQ(manager.Find(CDateTimeSpan(30 * kSecond)), nullptr);
    EXPECT_EQ(manager.Find(CDateTimeSpan(10 * kSecond - 1)), nullptr);
}

// Brute force: the last added period holding the date wins.
const CVlmZupt* Resolve(const std::vector<CVlmZupt>& added, std::int64_t d)
{
    // Walks from the last added period, so the first match is the latest one.
    for (auto it = added.rbegin(); it != added.rend(); ++it)
        if (it->m_begin.GetTicks() <= d && d < it->m_end.GetTicks())
            return &*it;
    return nullptr;
}

TEST(PeriodManagerFind, MatchesBruteForceForwardAndBackward)
{
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        // Begins of 0 to 40 s and lengths of 1 to 15 s keep every end at or below 55 s, inside the
        // sweep below. A round may add no period at all.
        std::uniform_int_distribution<int> count(0, 8), bound(0, 40), length(1, 15);
        std::vector<CVlmZupt> added;
        CKlfPeriodManager<CVlmZupt> manager;
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const int b = bound(random);
            // Mode i + 1 is unique per period, so the mode identifies which one matched.
            added.push_back(Period(b, b + length(random), i + 1));
            manager.Add(added.back());
        }
        // Stored periods must be in date order and must never overlap.
        for (std::size_t i = 1; i < manager.GetCount(); ++i)
            ASSERT_LE(manager.GetAt(i - 1).m_end.GetTicks(), manager.GetAt(i).m_begin.GetTicks());
        auto check = [&](std::int64_t d) {
            const CVlmZupt* want = Resolve(added, d);
            const CVlmZupt* got = manager.Find(CDateTimeSpan(d));
            ASSERT_EQ(got == nullptr, want == nullptr) << "round " << round << " date " << d;
            if (want != nullptr) {
                ASSERT_EQ(got->m_mode, want->m_mode) << "round " << round << " date " << d;
            }
        };
        for (std::int64_t d = -kSecond; d <= 60 * kSecond; d += kSecond / 2)
            check(d);
        // The second sweep repeats the dates in falling order, so Find is also checked on dates
        // that go back.
        for (std::int64_t d = 60 * kSecond; d >= -kSecond; d -= kSecond / 2)
            check(d);
    }
}

} // namespace
