#include "PixelProbe.h"

#include "gui/viewing/plot/widgets/Plot2D.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"
#include "gui/viewing/plot/widgets/Plot2DText.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>

using namespace Outils_Plot2D;

TEST(WrappedTextTest, LongTextKeepsTwoLinesEndingAtAWholeWord)
{
    const QFont font = DefaultGuiFont();
    const QFontMetricsF metrics(font);
    // Room for "alpha beta" or "gamma delta" on a line, not for three words.
    const float width = static_cast<float>(std::max(metrics.horizontalAdvance("alpha beta"),
                                                    metrics.horizontalAdvance("gamma delta")) +
                                           metrics.horizontalAdvance("e") );
    const CWrappedText text(font, "alpha beta gamma delta epsilon zeta", width, 2, nullptr);
    EXPECT_EQ(text.GetLineCount(), 2);
    EXPECT_EQ(text.GetShownText().trimmed(), "alpha beta gamma delta");
    EXPECT_DOUBLE_EQ(text.GetSize().height(), 2 * metrics.lineSpacing());
    EXPECT_LE(text.GetSize().width(), width);

    const CWrappedText shortText(font, "alpha", width, 2, nullptr);
    EXPECT_EQ(shortText.GetLineCount(), 1);
    EXPECT_DOUBLE_EQ(shortText.GetSize().width(), metrics.horizontalAdvance("alpha"));

    // A word wider than the room is broken; an empty text takes no room.
    const CWrappedText word(font, "abcdefghijklmnopqrstuvwxyz", static_cast<float>(metrics.horizontalAdvance("abcdef")),
                            2, nullptr);
    EXPECT_EQ(word.GetLineCount(), 2);
    EXPECT_TRUE(QString("abcdefghijklmnopqrstuvwxyz").startsWith(word.GetShownText()));
    EXPECT_LT(word.GetShownText().size(), 26);
    const CWrappedText empty(font, "", width, 2, nullptr);
    EXPECT_EQ(empty.GetLineCount(), 0);
    EXPECT_EQ(empty.GetSize(), QSizeF(0.0, 0.0));
    const CWrappedText noRoom(font, "alpha beta", -30.0F, 2, nullptr);
    EXPECT_LE(noRoom.GetLineCount(), 2);
}

namespace {

// A plot with its legend in the left 150 pixels, two series with titles of one and of
// several lines.
class Plot2DLegendTest : public ::testing::Test {
protected:
    Plot2DLegendTest()
    {
        plot.GetLegend().SetRect(RectF{0.0F, 2.0F, 150.0F, 196.0F});
        plot.GetPlottingArea().SetRect(RectF{160.0F, 2.0F, 130.0F, 180.0F});
        first = plot.AddCurveSerie("Heading");
        second = plot.AddCurveSerie("Velocity north of the vehicle in the navigation frame, filtered");
        first->SetColor(Presentation::MakeArgb(255, 255, 0, 0));
        const QFont font = plot.GetLegend().GetFont();
        firstHeight = std::trunc(CWrappedText(font, "Heading", 123.0F, 2, nullptr).GetSize().height());
        secondHeight = CWrappedText(font, QString::fromStdString(second->GetTitle()), 123.0F, 100, nullptr)
                           .GetSize()
                           .height();
        // Entries from y 5 of the legend (7 in the plot), 5 pixels apart.
        secondTop = 7.0F + static_cast<float>(firstHeight) + 5.0F;
    }

    QImage Draw()
    {
        QImage image = BlankImage(300, 200);
        QPainter painter(&image);
        plot.Draw(painter);
        return image;
    }

    CPlot2D plot{RectF{0.0F, 0.0F, 300.0F, 200.0F}};
    CPlot2DSerieCurve* first = nullptr;
    CPlot2DSerieCurve* second = nullptr;
    double firstHeight = 0.0;
    double secondHeight = 0.0;
    float secondTop = 0.0F;
};

} // namespace

TEST_F(Plot2DLegendTest, HitTestFindsTheEntryUnderThePoint)
{
    const QFontMetricsF metrics(plot.GetLegend().GetFont());
    ASSERT_GE(secondHeight, 2 * metrics.lineSpacing()) << "the long title takes several lines";
    const CPlot2DLegend& legend = plot.GetLegend();
    EXPECT_EQ(legend.HitTest({5.0F, 7.0F}), first);
    EXPECT_EQ(legend.HitTest({144.9F, 7.0F + static_cast<float>(firstHeight) - 0.1F}), first);
    EXPECT_EQ(legend.HitTest({4.9F, 8.0F}), nullptr);
    EXPECT_EQ(legend.HitTest({145.0F, 8.0F}), nullptr);
    EXPECT_EQ(legend.HitTest({50.0F, 6.9F}), nullptr);
    EXPECT_EQ(legend.HitTest({50.0F, secondTop - 1.0F}), nullptr) << "between entries";
    EXPECT_EQ(legend.HitTest({50.0F, secondTop}), second);
    EXPECT_EQ(legend.HitTest({50.0F, secondTop + static_cast<float>(secondHeight) - 0.5F}), second);
    EXPECT_EQ(legend.HitTest({50.0F, secondTop + static_cast<float>(secondHeight)}), nullptr);
}

TEST_F(Plot2DLegendTest, EntriesShowSwatchTitleAndTheHotOrSelectedHighlight)
{
    QImage image = Draw();
    // Swatch of the first series at (5, 5) in the legend, outlined in dark blue.
    EXPECT_EQ(image.pixelColor(10, 12), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 7), QColor(0, 0, 120));
    EXPECT_GT(CountOtherPixels(image, QRect(22, 7, 120, static_cast<int>(firstHeight))), 0) << "title";
    // The second title is drawn over two lines.
    const int secondLine = static_cast<int>(secondTop + secondHeight / 2.0);
    EXPECT_GT(CountOtherPixels(image, QRect(22, secondLine, 120, static_cast<int>(secondHeight / 2.0))), 0);
    EXPECT_EQ(image.pixelColor(4, 7), QColor(Qt::white)) << "no highlight";

    // The highlight spans (3, y - 2) to the legend width - 3, with a light blue outline.
    plot.SetHotSerie(first);
    image = Draw();
    EXPECT_EQ(image.pixelColor(3, 6), QColor(153, 222, 254));
    EXPECT_TRUE(Near(image.pixelColor(4, 7), QColor(245, 250, 255), 8)) << ::testing::PrintToString(image.pixelColor(4, 7));
    plot.SetSelectedSerie(first);
    image = Draw();
    EXPECT_EQ(image.pixelColor(3, 6), QColor(153, 222, 254));
    EXPECT_TRUE(Near(image.pixelColor(4, 7), QColor(250, 250, 250), 8)) << ::testing::PrintToString(image.pixelColor(4, 7));

    // Removing the series clears both pointers: no highlight left.
    plot.RemoveSerie(first);
    EXPECT_EQ(plot.GetHotSerie(), nullptr);
    EXPECT_EQ(plot.GetSelectedSerie(), nullptr);
    image = Draw();
    EXPECT_EQ(image.pixelColor(3, 6), QColor(Qt::white));
    EXPECT_EQ(plot.GetSeries().size(), 1U);

    // A series of another plot is neither removed nor deleted.
    CPlot2D other(RectF{0.0F, 0.0F, 10.0F, 10.0F});
    CPlot2DSerieCurve* stranger = other.AddCurveSerie("x");
    plot.SetHotSerie(stranger);
    plot.RemoveSerie(stranger);
    EXPECT_EQ(plot.GetHotSerie(), nullptr);
    EXPECT_EQ(other.GetSeries().size(), 1U);
    EXPECT_EQ(plot.GetSeries().size(), 1U);
}

TEST_F(Plot2DLegendTest, TitlesShowWholeOnTheLinesTheyNeed)
{
    // Names that differ only at their end: cut at two lines, both read "... - Std. dev.".
    const std::string north = "Post-processing standard - Std. dev. north";
    const std::string east = "Post-processing standard - Std. dev. east";
    plot.RemoveSerie(first);
    plot.RemoveSerie(second);
    plot.AddCurveSerie(north)->SetColor(Presentation::MakeArgb(255, 255, 0, 0));
    plot.AddCurveSerie(east)->SetColor(Presentation::MakeArgb(255, 0, 160, 0));
    plot.AddCurveSerie("Heading");
    const std::vector<CPlot2DLegend::SEntry> entries = plot.GetLegend().GetEntries();
    ASSERT_EQ(entries.size(), 3U);
    const QFontMetricsF metrics(plot.GetLegend().GetFont());
    EXPECT_EQ(entries[0].shownText.simplified().toStdString(), north);
    EXPECT_EQ(entries[1].shownText.simplified().toStdString(), east);
    EXPECT_EQ(entries[2].shownText.toStdString(), "Heading");
    EXPECT_GT(entries[0].title.height, 2.5 * metrics.lineSpacing()) << "three lines";
    float previousBottom = 0.0F;
    for (const auto& entry : entries) {
        // Titles stay in the legend's column, below one another, 5 pixels apart.
        EXPECT_GE(entry.title.x, 22.0F);
        EXPECT_LE(entry.title.x + entry.title.width, 145.0F);
        EXPECT_GE(entry.title.y, previousBottom + 4.0F);
        previousBottom = entry.title.y + entry.title.height;
    }
    // The height the entries take ends 5 pixels below the last one.
    const RectF& last = entries.back().title;
    EXPECT_FLOAT_EQ(plot.GetLegend().GetEntriesHeight(),
                    last.y - plot.GetLegend().GetRect().y + std::trunc(last.height) + 5.0F);

    // Each title's ink lies in its box, the last line of the long ones included.
    const QImage image = Draw();
    for (const auto& entry : entries) {
        const QRect box(static_cast<int>(entry.title.x), static_cast<int>(entry.title.y),
                        static_cast<int>(std::ceil(entry.title.width)), static_cast<int>(entry.title.height));
        const int lastLine = static_cast<int>(entry.title.height - metrics.lineSpacing());
        EXPECT_GT(CountOtherPixels(image, box.adjusted(0, lastLine, 0, 0)), 0) << entry.shownText.toStdString();
    }
    // Between the titles' boxes and right of them, nothing.
    EXPECT_EQ(CountOtherPixels(image, QRect(146, 7, 4, static_cast<int>(previousBottom) - 7)), 0);
}
