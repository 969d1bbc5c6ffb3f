#include "exporters/framework/job/ExportWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace Application;
using Outils_Temps::CDateTimeSpan;

namespace
{
const CDateTimeSpan kNone(0, CDateTimeSpan::kInvalid);

// One letter per packet at dates 0, 1, 2 ...: E exported, s skipped, and the pass stops at
// the first packet that ends it.
std::string Walk(CExportWindow window, int packets)
{
    std::string result;
    window.StartPass();
    for (int i = 0; i < packets; ++i)
    {
        switch (window.Classify(CDateTimeSpan(i)))
        {
        case CExportWindow::EDecision::exportPacket:
            result += 'E';
            break;
        case CExportWindow::EDecision::skip:
            result += 's';
            break;
        case CExportWindow::EDecision::endPass:
            return result + '|';
        }
    }
    return result;
}
}  // namespace

TEST(ExportWindow, WindowAndDecimation)
{
    struct Case { CDateTimeSpan from, to; int decimation; const char* expected; };
    const Case cases[] = {
        {kNone, kNone, 0, "EEEEEEEE"},
        {kNone, kNone, 1, "EEEEEEEE"},
        {kNone, kNone, 3, "EssEssEs"},
        {CDateTimeSpan(2), kNone, 3, "ssEssEss"},  // packets before the window are not counted
        {kNone, CDateTimeSpan(4), 0, "EEEEE|"},    // exactly at the to time is inside
        {CDateTimeSpan(3), CDateTimeSpan(3), 0, "sssE|"},
        {CDateTimeSpan(5), CDateTimeSpan(2), 0, "sssss|"},
        {kNone, kNone, -1, "Esssssss"},            // taken unsigned: a huge step
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(CExportWindow(c.from, c.to, c.decimation), 8), c.expected) << c.expected;
}

TEST(ExportWindow, NeedsDateOnlyWithATime)
{
    EXPECT_FALSE(CExportWindow(kNone, kNone, 5).NeedsDate());
    EXPECT_TRUE(CExportWindow(CDateTimeSpan(0), kNone, 0).NeedsDate());
    EXPECT_TRUE(CExportWindow(kNone, CDateTimeSpan(0), 0).NeedsDate());
}
