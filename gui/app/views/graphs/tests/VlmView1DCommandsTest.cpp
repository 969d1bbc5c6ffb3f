// The graph view's commands and their enabling rules, the context menu with its colour menu,
// the copy of a graph to the clipboard and the printing of the graphs.
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "View1DProject.h"
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/shell/CommandIds.h"
#include "gui/app/views/graphs/VlmView1DContextMenu.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTest>
#include <QWidgetAction>

using namespace view1dtest;
using Application_Velmar::SCommandState;

namespace {

class View1DCommandsTest : public View1DTest {
protected:
    bool Enabled(int id)
    {
        SCommandState state;
        // Fails, naming the id, when the view does not claim the command.
        EXPECT_TRUE(view->OnUpdateCommand(id, state)) << id;
        return state.enabled;
    }
    // The texts of a menu's items, sub-menus by their own text, separators as "|".
    static std::vector<std::string> Texts(const QMenu& menu)
    {
        std::vector<std::string> texts;
        for (QAction* action : menu.actions())
            texts.push_back(action->isSeparator() ? "|" : action->text().toStdString());
        return texts;
    }
    // Null when no action has exactly this text or the matching action has no sub-menu.
    static QMenu* SubMenu(const QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action->menu();
        return nullptr;
    }
};

} // namespace

TEST_F(View1DCommandsTest, EveryCommandIsEnabledByItsRule)
{
    // 21 ids, in the order of the groups in the expected strings below.
    const std::vector<int> ids{ID_H_ZOOM,      ID_H_UNZOOM,     ID_H_SCROLL_RIGHT,  ID_H_SCROLL_LEFT,
                               ID_V_ZOOM,      ID_V_UNZOOM,     ID_V_SCROLL_UP,     ID_V_SCROLL_DOWN,
                               ID_H_VIEW_ALL,  ID_V_VIEW_ALL,   ID_MODE_POINTER,    ID_MODE_NAVIGATION,
                               ID_MODE_ZOOM,   ID_REMOVE,       ID_GRAPH_LEGENDS,   ID_COPY_GRAPH,
                               ID_REFRESH,     ID_AUTOMATIC_REFRESH, ID_FILE_PRINT, CVlmView1D::kPrintDirectCommand,
                               ID_FILE_PRINT_PREVIEW};
    auto states = [&] {
        std::string text;
        for (int id : ids)
            text += Enabled(id) ? '1' : '0';
        return text;
    };
    //                       H zoom..left  V zoom..down  all  tools  rem leg copy ref auto print
    EXPECT_EQ(states(), std::string("0000") + "0000" + "00" + "111" + "0" + "0" + "0" + "0" + "1" + "000");
    DropAtEnd(GpsMode());
    // With only the enum graph, the horizontal commands, horizontal view all, remove, legends,
    // copy, refresh and the three print commands come on; the vertical ones stay off.
    EXPECT_EQ(states(), std::string("1111") + "0000" + "10" + "111" + "1" + "1" + "1" + "1" + "1" + "111");
    DropAtEnd(Depth());
    // With the measure graph added, the vertical commands and vertical view all come on too.
    EXPECT_EQ(states(), std::string("1111") + "1111" + "11" + "111" + "1" + "1" + "1" + "1" + "1" + "111");
    view->SelectPortlet(nullptr);
    // With nothing selected, the vertical commands, vertical view all, remove and copy go off; the
    // horizontal commands, legends, refresh and printing stay on.
    EXPECT_EQ(states(), std::string("1111") + "0000" + "10" + "111" + "0" + "1" + "0" + "1" + "1" + "111");
    // The reserved ids are claimed and left enabled; the radio mark follows the tool.
    SCommandState state;
    // The reserved ids are claimed by both the update and the command handler.
    EXPECT_TRUE(view->OnUpdateCommand(ID_FRAME_RESERVED_FIRST, state) && state.enabled);
    EXPECT_TRUE(view->OnCommand(ID_FRAME_RESERVED_LAST));
    view->OnCommand(ID_MODE_ZOOM);
    view->OnUpdateCommand(ID_MODE_ZOOM, state);
    EXPECT_TRUE(state.checked);
    view->OnUpdateCommand(ID_MODE_POINTER, state);
    EXPECT_FALSE(state.checked);
    // Not claimed by the view: false.
    EXPECT_FALSE(view->OnUpdateCommand(ID_ECHO_INSTANT_VALUES, state));

    // A 1.5-second span zooms to the 1-second floor, then the zoom is off.
    view->SetVisibleSpan({Seconds(12), Seconds(13.5)});
    view->OnHorizontalZoom();
    EXPECT_EQ(view->GetVisibleSpan().start.GetTicks(), 12 * kSecond + kSecond / 4);
    EXPECT_EQ(view->GetVisibleSpan().end.GetTicks(), 13 * kSecond + kSecond / 4);
    EXPECT_FALSE(Enabled(ID_H_ZOOM));
}

TEST_F(View1DCommandsTest, LegendsAreWrittenToTheSettingsAndChangeTheSampling)
{
    DropAtEnd(Depth());
    // A reference to the configuration value that the legends command writes.
    const auto& value = *project.configuration.m_view1D->m_showGraphLegends;
    const CDateTimeSpan shown = view->ComputeSampleWidth();
    view->OnGraphLegends();
    EXPECT_EQ(Application::GetString(value), "false");
    EXPECT_FALSE(view->GetGraphs().front()->IsLegendShown());
    // Hiding the legends gives a smaller sample width; showing them again restores the earlier
    // width exactly.
    EXPECT_LT(view->ComputeSampleWidth().GetTicks(), shown.GetTicks());
    view->OnGraphLegends();
    EXPECT_EQ(Application::GetString(value), "true");
    EXPECT_EQ(view->ComputeSampleWidth().GetTicks(), shown.GetTicks());
    // Delivers any queries the changes started.
    ASSERT_TRUE(Settle());
}

TEST_F(View1DCommandsTest, TheContextMenuFitsTheGraphUnderTheMouse)
{
    DropAtEnd(GpsMode());
    auto* depth = DropAtEnd(Depth());
    ASSERT_TRUE(Settle());
    auto* measure = Measure(1);
    view->SelectPortlet(nullptr);
    // With nothing selected the general menu appears, inside a graph or below the last one.
    EXPECT_EQ(view->ContextMenuKind(Inside(depth)), CVlmView1D::E_contextMenu::Default);
    EXPECT_EQ(view->ContextMenuKind(Below()), CVlmView1D::E_contextMenu::Default);
    view->SelectPortlet(depth);
    EXPECT_EQ(view->ContextMenuKind(Inside(depth)), CVlmView1D::E_contextMenu::GraphMeasure);
    // Selecting a curve's series turns the measure menu into the curve menu.
    measure->GetPlot().SetSelectedSerie(measure->GetSerie(ModelOf(depth)->m_curves.front().get()));
    EXPECT_EQ(view->ContextMenuKind(Inside(depth)), CVlmView1D::E_contextMenu::GraphMeasureCurve);
    view->SelectPortlet(view->GetGraphs().front().get());
    EXPECT_EQ(view->ContextMenuKind(Inside(view->GetGraphs().front().get())), CVlmView1D::E_contextMenu::GraphEnum);

    using Items = std::vector<std::string>;
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(CVlmView1D::E_contextMenu::Default, nullptr));
    EXPECT_EQ(Texts(*menu), (Items{"&Horizontal scale", "|", "Horizontal view all", "|", "Graph legends",
                                   "Echo instant values on graph"}));
    ASSERT_NE(SubMenu(*menu, "&Horizontal scale"), nullptr);
    EXPECT_EQ(Texts(*SubMenu(*menu, "&Horizontal scale")), (Items{"&Zoom", "&Unzoom", "&Right scroll", "&Left scroll"}));
    menu.reset(view->CreateContextMenu(CVlmView1D::E_contextMenu::GraphEnum, nullptr));
    EXPECT_EQ(Texts(*menu), (Items{"&Horizontal scale", "|", "Horizontal view all", "|", "&Refresh", "|",
                                   "Graph legends", "Echo instant values on graph", "&Copy graph to clipboard", "|",
                                   "&Remove"}));
    menu.reset(view->CreateContextMenu(CVlmView1D::E_contextMenu::GraphMeasureCurve, nullptr));
    EXPECT_EQ(Texts(*menu), (Items{"&Horizontal scale", "&Vertical scale", "|", "Horizontal view all",
                                   "Vertical view all", "|", "&Refresh", "|", "Graph legends",
                                   "Echo instant values on graph", "&Copy graph to clipboard", "|", "&Remove",
                                   "Co&lor"}));
    EXPECT_EQ(Texts(*SubMenu(*menu, "&Vertical scale")), (Items{"&Zoom", "&Unzoom", "U&p scroll", "&Down scroll"}));
    // The legends item carries its check mark; an item runs its command.
    for (QAction* action : menu->actions())
        if (action->text() == "Graph legends") {
            // The check mark shows the legends are on; triggering it turns them off.
            EXPECT_TRUE(action->isChecked());
            action->trigger();
        }
    EXPECT_FALSE(view->IsShowLegends());
}

TEST_F(View1DCommandsTest, AColourFromTheGridOrTheDialogChangesTheCurve)
{
    auto* depth = DropAtEnd(Depth());
    ASSERT_TRUE(Settle());
    auto* measure = Measure(0);
    CVlm1DCurve* curve = ModelOf(depth)->m_curves.front().get();
    measure->GetPlot().SetSelectedSerie(measure->GetSerie(curve));
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(CVlmView1D::E_contextMenu::GraphMeasureCurve, nullptr));
    QMenu* colors = SubMenu(*menu, "Co&lor");
    ASSERT_NE(colors, nullptr);
    // Only the colour grid and the custom colour item; no default colour entry.
    ASSERT_EQ(colors->actions().size(), 2); // the grid and the custom colour: no default colour
    auto* gridAction = qobject_cast<QWidgetAction*>(colors->actions()[0]);
    ASSERT_NE(gridAction, nullptr);
    auto* grid = qobject_cast<CVlmColorGrid*>(gridAction->defaultWidget());
    ASSERT_NE(grid, nullptr);
    const int swatch = 9;
    // Swatch 9 lies in column 9 % kColumns and row 9 / kColumns; cells follow a 2-pixel border at
    // a pitch of kSwatch plus 2, and 5 pixels in lands inside the swatch, as SwatchAt confirms.
    const QPoint at(2 + (swatch % CVlmColorGrid::kColumns) * (CVlmColorGrid::kSwatch + 2) + 5,
                    2 + (swatch / CVlmColorGrid::kColumns) * (CVlmColorGrid::kSwatch + 2) + 5);
    ASSERT_EQ(grid->SwatchAt(at), swatch);
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    const QColor chosen = CVlmColorGrid::SwatchColor(swatch);
    EXPECT_EQ(curve->m_color, Presentation::ColorRefFromArgb(chosen.rgba()));
    // Only the low 24 colour bits are compared; alpha is ignored.
    EXPECT_EQ(measure->GetSerie(curve)->GetColor() & 0xFFFFFFu, chosen.rgba() & 0xFFFFFFu);
    EXPECT_TRUE(project.document->IsModified());

    // The dialog starts from the curve's colour; Cancel changes nothing.
    QColor offered;
    // Returning an invalid QColor stands for a cancelled dialog.
    view->SetColorDialog([&offered](const QColor& initial) {
        offered = initial;
        return QColor();
    });
    colors->actions()[1]->trigger();
    // The dialog is offered the curve's current colour, swatch 9.
    EXPECT_EQ(offered.rgb(), chosen.rgb());
    EXPECT_EQ(curve->m_color, Presentation::ColorRefFromArgb(chosen.rgba()));
    view->SetColorDialog([](const QColor&) { return QColor(10, 20, 30); });
    colors->actions()[1]->trigger();
    // The dialog's colour 10, 20, 30 is 0x0A141E.
    EXPECT_EQ(measure->GetSerie(curve)->GetColor() & 0xFFFFFFu, 0x0A141Eu);
}

TEST_F(View1DCommandsTest, TheClipboardHoldsOneGraphWithItsFrameAndWithoutTheCursor)
{
    DropAtEnd(GpsMode());
    auto* depth = DropAtEnd(Depth());
    ASSERT_TRUE(Settle());
    // 15 seconds is inside the 10 to 20 second simulation, so the cursor shows.
    view->SetCursorTime(Seconds(15));
    ASSERT_TRUE(depth->IsCursorVisible());
    view->OnCopyGraph();
    // The cursor is shown again after the copy.
    EXPECT_TRUE(depth->IsCursorVisible());
    EXPECT_TRUE(project.ui.messages.empty());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat("image/svg+xml"));
    const QByteArray svg = mime->data("image/svg+xml");
    const QString size = QStringLiteral("width=\"%1\"").arg(depth->GetRect().Width() + 2);
    EXPECT_TRUE(QString::fromUtf8(svg).contains("<svg"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(mime->data("image/png"), "PNG"));
    // 2 pixels wider and taller than the graph: a 1-pixel frame on each side.
    EXPECT_EQ(image.size(), QSize(depth->GetRect().Width() + 2, depth->GetRect().Height() + 2));
    // The same picture as the graph drawn without its cursor.
    depth->SetCursorVisible(false);
    const QImage expected = view->RenderGraphImage(*depth);
    depth->SetCursorVisible(true);
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    const QImage withCursor = [&] {
        QImage picture(image.size(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Moves the graph's top-left corner to (1, 1), inside the frame.
        painter.translate(1 - depth->GetRect().left, 1 - depth->GetRect().top);
        depth->Draw(painter);
        return picture;
    }();
    // Drawn with its cursor the graph differs, so the clipboard picture had no cursor.
    EXPECT_NE(image.convertToFormat(QImage::Format_ARGB32), withCursor);

    // A graph of a collapsed window has no picture: 804, the clipboard keeps what it held.
    view->show();
    // A zero width leaves the graph rectangle at a width of -2 or less.
    view->resize(0, 300);
    ASSERT_LE(depth->GetRect().Width(), -2);
    view->OnCopyGraph();
    // Message 804 is reported and the clipboard still holds the earlier SVG.
    EXPECT_EQ(project.ui.MessageIds(), std::vector<int>{804});
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/svg+xml"), svg);
}

TEST_F(View1DCommandsTest, PrintingFillsPagesByTheUsableHeight)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path());
    // 100 pixels a centimetre; 2 cm margins; 14 cm pages leave 1000 pixels of usable height and
    // width, and a spacing of 0.5 cm is 50 pixels.
    auto printTo = [&](const std::string& name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir / name).string()));
        // 254 dots an inch is 100 a centimetre, so the 140-millimetre page is 1400 pixels.
        printer.setResolution(254);
        printer.setPageSize(QPageSize(QSizeF(140, 140), QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        return std::pair{view->PrintGraphs(printer), dir / name};
    };
    // Without graphs: nothing is printed, no file is made.
    auto [none, nonePath] = printTo("none.pdf");
    // No graphs: 0 pages printed.
    EXPECT_EQ(none, 0);
    EXPECT_FALSE(std::filesystem::exists(nonePath));

    view->resize(520, 600);
    for (auto* definition : {Depth(), GpsAltitude(), Latitude()})
        DropAtEnd(definition);
    ASSERT_TRUE(Settle());
    // 500 pixels wide, 200 high: 400 printed.
    for (const auto& graph : view->GetGraphs())
        view->ResizePortlet(graph.get(), 499, 199);
    auto [printed, path] = printTo("three.pdf");
    // At the usable width of 1000 each 500-pixel graph doubles to 400 high; 400 + 50 + 400 = 850
    // fits, adding the third needs 1300 > 1000, so two pages.
    EXPECT_EQ(printed, 2);
    const auto pages = view->Paginate({1400, 1400, 254, 254, 0, 0});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (SPrintedPageInfo{0, 1}));
    // Each page holds its first and last graph index: graphs 0 and 1, then graph 2.
    EXPECT_EQ(pages[1], (SPrintedPageInfo{2, 2}));
    ASSERT_TRUE(std::filesystem::exists(path));
    QFile pdf(QString::fromStdString(path.string()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Counts "/Type /Page" followed by a newline, return or space, so "/Type /Pages" is not
    // counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
        << bytes.left(2000).toStdString();
}

TEST_F(View1DCommandsTest, ARightClickSelectsAndTheMenuKeyOpensTheMenuAtTheCorner)
{
    DropAtEnd(GpsMode());
    auto* depth = DropAtEnd(Depth());
    ASSERT_TRUE(Settle());
    view->show();
    view->SelectPortlet(nullptr);
    // A right-button press inside the depth graph selects it.
    view->RouteMouseButton(Qt::RightButton, CVlmView1D::E_mouseAction::Down, {Qt::RightButton, Qt::NoModifier},
                           Inside(depth));
    EXPECT_EQ(view->GetSelectedGraph(), depth);

    // A keyboard context menu event has no mouse position.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QApplication::sendEvent(view.get(), &key);
    QMenu* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->objectName() == "graphViewMenu" &&
                                                        menu->isVisible())
            shown = menu;
    ASSERT_NE(shown, nullptr);
    // The menu opens at viewport point (5, 5).
    EXPECT_EQ(shown->pos(), view->viewport()->mapToGlobal(QPoint(5, 5)));
    // Nothing at (5, 5) is selected: the general menu.
    EXPECT_EQ(shown->actions().size(), 6);
    shown->close();
}
