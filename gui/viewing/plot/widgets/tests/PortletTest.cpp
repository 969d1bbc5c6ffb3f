/*
 * Tests the portlets against a FakeContainer that records repaint requests and supplies the host
 * window: how points map into the content area, when flag changes ask for a repaint, the frame and
 * title-bar colours for each highlight state, where the title is drawn, and which font it uses.
 * MarkedPortlet paints a black square at its content origin so the pictures show where content
 * begins, and Draw renders a portlet onto a blank 240 x 140 image while checking that the
 * painter's transform is left as it was found.
 */
#include "PixelProbe.h"

#include "gui/viewing/plot/widgets/FramePortlet.h"
#include "gui/viewing/plot/widgets/PortletContainer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include <vector>

using namespace Presentation;

namespace {

// Records each portlet passed to InvalidatePortlet, in call order, so tests can count repaint
// requests; GetWindow returns whatever window the test set, null by default.
class FakeContainer : public IPortletContainer {
public:
    void InvalidatePortlet(CPortlet* portlet) override { invalidated.push_back(portlet); }
    QWidget* GetWindow() override { return window; }

    std::vector<CPortlet*> invalidated;
    QWidget* window = nullptr;
};

// Fills the top-left 5 x 5 pixels of its content in black.
class MarkedPortlet : public CFramePortlet {
public:
    using CFramePortlet::CFramePortlet;
    // Content coordinates start at the content origin, so this square lands at (11, 31) for a
    // framed portlet placed at (10, 10).
    void DrawContent(QPainter& painter) override { painter.fillRect(QRect(0, 0, 5, 5), Qt::black); }
};

// Also checks that drawing leaves the painter's world transform as identity, so any shift applied
// for the content is undone before returning.
QImage Draw(CPortlet& portlet)
{
    QImage image = BlankImage(240, 140);
    QPainter painter(&image);
    portlet.Draw(painter);
    EXPECT_TRUE(painter.worldTransform().isIdentity());
    return image;
}

} // namespace

TEST(PortletTest, PointsMoveIntoTheContentArea)
{
    FakeContainer container;
    // The rectangle is given as left, top, right and bottom, 200 by 100; a 1-pixel frame and a
    // 20-pixel title bar with its line put the content origin at (31, 61) and leave 198 by 78 (100
    // - 21 - 1).
    const CFramePortlet portlet(&container, SPixelRect{30, 40, 230, 140});
    QPoint point(31, 61);
    portlet.PointToContent(point);
    EXPECT_EQ(point, QPoint(0, 0));
    point = QPoint(30, 40);
    portlet.PointToContent(point);
    // A point on the frame corner lies outside the content, so it maps to negative coordinates.
    EXPECT_EQ(point, QPoint(-1, -21));
    EXPECT_EQ(portlet.GetContentRect(), (SPixelRect{0, 0, 198, 78}));

    // A plain portlet has no frame or title bar, so its content is the whole rectangle.
    const CPortlet plain(&container, SPixelRect{30, 40, 230, 140});
    point = QPoint(30, 40);
    plain.PointToContent(point);
    EXPECT_EQ(point, QPoint(0, 0));
    EXPECT_EQ(plain.GetContentRect(), (SPixelRect{0, 0, 200, 100}));
}

TEST(PortletTest, FlagsRepaintOnlyWhenTheyChange)
{
    FakeContainer container;
    CFramePortlet portlet(&container, SPixelRect{0, 0, 100, 50});
    // Setting a flag to the value it already holds requests no repaint.
    portlet.SetSelected(false);
    portlet.SetDropHighlight(false);
    EXPECT_TRUE(container.invalidated.empty());
    portlet.SetSelected(true);
    portlet.SetSelected(true);
    portlet.SetDropHighlight(true);
    portlet.SetDropHighlight(true);
    // Only the two real changes reached the container; the repeated sets did not.
    EXPECT_EQ(container.invalidated, (std::vector<CPortlet*>{&portlet, &portlet}));
    // Invalidate asks the container whatever the flags are.
    portlet.Invalidate();
    EXPECT_EQ(container.invalidated.size(), 3U);

    // A portlet without a container still keeps its flags.
    CPortlet orphan(nullptr, SPixelRect{});
    orphan.SetSelected(true);
    EXPECT_TRUE(orphan.IsSelected());
}

TEST(PortletTest, FrameAndTitleBarTakeTheHighlightWhenSelectedOrDropTarget)
{
    FakeContainer container;
    MarkedPortlet portlet(&container, SPixelRect{10, 10, 210, 110});
    struct Case {
        bool selected;
        bool drop;
        QColor frame;
        QColor from; // title bar gradient, top to bottom
        QColor to;
    };
    // The gradient at the centre of a pixel row of the bar.
    const auto at = [](const Case& c, int row) {
        // t is the fraction of the 20-pixel bar at the row's centre: row 10 gives t = 0.525, so
        // the grey case mixes 250 toward 200 as 250 - 26.25 + 0.5, which truncates to 224.
        const double t = (row + 0.5) / 20.0;
        const auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
        return QColor(mix(c.from.red(), c.to.red()), mix(c.from.green(), c.to.green()),
                      mix(c.from.blue(), c.to.blue()));
    };
    const QColor grey(150, 150, 150);
    const QColor blue(0, 0, 200);
    // Selected, drop target or both give the same blue scheme; only the plain state is grey.
    const Case cases[] = {
        {false, false, grey, QColor(250, 250, 250), QColor(200, 200, 200)},
        {true, false, blue, QColor(245, 250, 255), QColor(150, 200, 250)},
        {false, true, blue, QColor(245, 250, 255), QColor(150, 200, 250)},
        {true, true, blue, QColor(245, 250, 255), QColor(150, 200, 250)},
    };
    for (const Case& c : cases) {
        portlet.SetSelected(c.selected);
        portlet.SetDropHighlight(c.drop);
        const QImage image = Draw(portlet);
        const std::string label = std::to_string(c.selected) + std::to_string(c.drop);
        // The borders sit on the rectangle's own edges (x 10 and 210, y 110), and the line under
        // the bar is at y 30.
        EXPECT_EQ(image.pixelColor(10, 60), c.frame) << label << " left border";
        EXPECT_EQ(image.pixelColor(210, 60), c.frame) << label << " right border";
        EXPECT_EQ(image.pixelColor(100, 110), c.frame) << label << " bottom border";
        EXPECT_EQ(image.pixelColor(100, 30), c.frame) << label << " line under the title bar";
        // Rows near the top, middle and bottom of the bar are compared with Near, which allows for
        // rounding in the rasterised gradient.
        for (int row : {1, 10, 19})
            EXPECT_TRUE(Near(image.pixelColor(205, 10 + row), at(c, row)))
                << label << " row " << row << ' ' << ::testing::PrintToString(image.pixelColor(205, 10 + row));
        EXPECT_EQ(image.pixelColor(11, 31), QColor(Qt::black)) << "content at its origin";
        EXPECT_EQ(image.pixelColor(10, 31), c.frame);
        // The pixel just right of the 5-pixel black square is white, so the content was neither
        // scaled nor shifted.
        EXPECT_EQ(image.pixelColor(16, 31), QColor(Qt::white));
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 0, 240, 10)), 0) << "nothing above the rectangle";
    }
}

TEST(PortletTest, TitleIsDrawnInDarkBlueOnTheTitleBar)
{
    FakeContainer container;
    CFramePortlet portlet(&container, SPixelRect{10, 10, 210, 110});
    // An empty title leaves the bar to its gradient, light everywhere.
    QImage image = Draw(portlet);
    // Counts title-bar pixels that are dark and bluish (red and green below 100, blue more than 40
    // above red), which the light gradient never produces.
    const auto darkPixels = [&](const QImage& drawn) {
        int count = 0;
        for (int y = 11; y < 30; ++y)
            for (int x = 11; x < 200; ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (c.red() < 100 && c.green() < 100 && c.blue() > c.red() + 40)
                    ++count;
            }
        return count;
    };
    EXPECT_EQ(darkPixels(image), 0);
    portlet.SetTitle("Linear speed");
    image = Draw(portlet);
    EXPECT_GT(darkPixels(image), 10);
    // This portlet draws no content, so any ink below the bar would have come from the title.
    EXPECT_EQ(CountOtherPixels(image, QRect(11, 32, 199, 78)), 0) << "the title stays in its bar";
}

TEST(PortletTest, TitleFontIsTheHostWindowFont)
{
    FakeContainer container;
    QWidget window;
    // An unusual point size makes it plain that the title font follows the window's font.
    window.setFont(QFont("DejaVu Sans", 21));
    container.window = &window;
    const CFramePortlet portlet(&container, SPixelRect{0, 0, 100, 50});
    EXPECT_EQ(portlet.GetTitleFont().pointSize(), 21);
    // With no container the title falls back to the application's font.
    const CFramePortlet windowless(nullptr, SPixelRect{0, 0, 100, 50});
    EXPECT_EQ(windowless.GetTitleFont(), QGuiApplication::font());
}
