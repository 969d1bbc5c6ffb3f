// The graph view's context menu, with the colour menu of the selected curve.
#include "gui/app/views/graphs/VlmView1DContextMenu.h"

#include "gui/app/shell/CommandIds.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphEnumPortlet.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/values/ViewValue.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include <array>

namespace Application_Velmar {

namespace {

// One menu line. CreateContextMenu tests the id in a fixed order: 0, then any negative value, then
// kCurveColorCommand, then any other command. So kCurveColorCommand must be positive to reach its
// own branch. Separators carry a null text, which is never read.
struct SMenuEntry {
    int id;           // 0: separator; -1: the horizontal-scale sub-menu; -2: the vertical one
    const char* text;
};

// Items of the sub-menu built for id -1, added in this order. The & marks each item's mnemonic
// letter: Z, U, R and L.
constexpr std::array<SMenuEntry, 4> kHorizontalScale{{{ID_H_ZOOM, "&Zoom"},
                                                      {ID_H_UNZOOM, "&Unzoom"},
                                                      {ID_H_SCROLL_RIGHT, "&Right scroll"},
                                                      {ID_H_SCROLL_LEFT, "&Left scroll"}}};
// Items for the other negative ids. Within this sub-menu the mnemonics Z, U, P and D are distinct.
constexpr std::array<SMenuEntry, 4> kVerticalScale{{{ID_V_ZOOM, "&Zoom"},
                                                    {ID_V_UNZOOM, "&Unzoom"},
                                                    {ID_V_SCROLL_UP, "U&p scroll"},
                                                    {ID_V_SCROLL_DOWN, "&Down scroll"}}};

// Builds the ordered entry list for a menu kind. Default has only the horizontal sub-menu,
// horizontal view all and the two toggles. GraphMeasure adds the vertical sub-menu and view all,
// refresh, copy and remove. GraphMeasureCurve is GraphMeasure with the colour entry last.
// GraphEnum is GraphMeasure without the vertical commands.
std::vector<SMenuEntry> MenuEntries(CVlmView1D::E_contextMenu kind)
{
    using E = CVlmView1D::E_contextMenu;
    const SMenuEntry horizontal{-1, "&Horizontal scale"};
    const SMenuEntry vertical{-2, "&Vertical scale"};
    const SMenuEntry separator{0, nullptr};
    switch (kind) {
    case E::Default:
        return {horizontal, separator, {ID_H_VIEW_ALL, "Horizontal view all"}, separator,
                {ID_GRAPH_LEGENDS, "Graph legends"}, {ID_ECHO_INSTANT_VALUES, "Echo instant values on graph"}};
    case E::GraphMeasure:
    case E::GraphMeasureCurve: {
        std::vector<SMenuEntry> entries{horizontal,
                                        vertical,
                                        separator,
                                        {ID_H_VIEW_ALL, "Horizontal view all"},
                                        {ID_V_VIEW_ALL, "Vertical view all"},
                                        separator,
                                        {ID_REFRESH, "&Refresh"},
                                        separator,
                                        {ID_GRAPH_LEGENDS, "Graph legends"},
                                        {ID_ECHO_INSTANT_VALUES, "Echo instant values on graph"},
                                        {ID_COPY_GRAPH, "&Copy graph to clipboard"},
                                        separator,
                                        {ID_REMOVE, "&Remove"}};
        // The colour entry is added only when ContextMenuKind found a selected curve, and it
        // always comes after Remove.
        if (kind == E::GraphMeasureCurve)
            entries.push_back({CVlmView1D::kCurveColorCommand, "Co&lor"});
        return entries;
    }
    case E::GraphEnum:
        return {horizontal, separator, {ID_H_VIEW_ALL, "Horizontal view all"}, separator, {ID_REFRESH, "&Refresh"},
                separator, {ID_GRAPH_LEGENDS, "Graph legends"},
                {ID_ECHO_INSTANT_VALUES, "Echo instant values on graph"}, {ID_COPY_GRAPH, "&Copy graph to clipboard"},
                separator, {ID_REMOVE, "&Remove"}};
    }
    // Reached only when kind holds a value outside the listed enumerators; the caller then builds
    // an empty menu.
    return {};
}

} // namespace

// --- Colour grid -------------------------------------------------------------------------

CVlmColorGrid::CVlmColorGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colorGrid"));
    // Without mouse tracking, mouseMoveEvent would arrive only while a button is held, and the
    // hover frame would not follow the pointer.
    setMouseTracking(true);
    // Each cell is an 18-pixel swatch plus a 2-pixel gap, with a 2-pixel margin added. That gives
    // 8*20+4 = 164 by 5*20+4 = 104 pixels, the same layout that SwatchAt and paintEvent assume.
    setFixedSize(kColumns * (kSwatch + 2) + 4, kRows * (kSwatch + 2) + 4);
}

// The index is row-major and must be within 0..39. For example, index 10 is row 1, column 2,
// giving hue 90, saturation 135 and value 210. Hues step by 45 degrees across the columns. In the
// last row, column 0 gives value 255 and column 7 gives 255-255 = 0.
QColor CVlmColorGrid::SwatchColor(int index)
{
    // Hues across the columns, lighter to darker down the rows; the last row greys.
    const int row = index / kColumns;
    const int column = index % kColumns;
    if (row == kRows - 1)
        return QColor::fromHsv(0, 0, 255 - column * 255 / (kColumns - 1));
    return QColor::fromHsv(column * 360 / kColumns, 80 + row * 55, 255 - row * 45);
}

// Cells start at (2,2) with a 20-pixel pitch. For example, (45,23) gives column 43/20 = 2 and row
// 21/20 = 1, so index 10. The explicit x<2 and y<2 tests are needed because integer division
// truncates toward zero: x = 1 would otherwise give column 0. The 2-pixel gap after a swatch
// counts as that swatch.
int CVlmColorGrid::SwatchAt(const QPoint& point) const
{
    const int column = (point.x() - 2) / (kSwatch + 2);
    const int row = (point.y() - 2) / (kSwatch + 2);
    if (point.x() < 2 || point.y() < 2 || column >= kColumns || row >= kRows)
        return -1;
    return row * kColumns + column;
}

// Draws every swatch. Only the hovered one gets the Highlight outline; the rest use Mid.
void CVlmColorGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < kColumns * kRows; ++i) {
        const QRect cell(2 + (i % kColumns) * (kSwatch + 2), 2 + (i / kColumns) * (kSwatch + 2), kSwatch, kSwatch);
        painter.fillRect(cell, SwatchColor(i));
        painter.setPen(i == m_hot ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
        // Shrinking the rectangle by one pixel keeps the outline inside the 18-pixel swatch rather
        // than spilling into the gap.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void CVlmColorGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int hot = SwatchAt(event->position().toPoint());
    // Repaints only when the hovered swatch changes, not on every pixel of movement.
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void CVlmColorGrid::leaveEvent(QEvent*)
{
    // Clears the highlight so no swatch stays framed after the pointer leaves.
    m_hot = -1;
    update();
}

// A colour is chosen on release, not on press. A release over the margin, or outside the widget,
// maps to -1 and emits nothing.
void CVlmColorGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int swatch = SwatchAt(event->position().toPoint());
    if (swatch >= 0)
        emit ColorChosen(SwatchColor(swatch));
}

// --- Menu --------------------------------------------------------------------------------

CVlmView1D::E_contextMenu CVlmView1D::ContextMenuKind(const QPoint& point) const
{
    // Only the already-selected graph under the point gets a graph menu. Empty space, or a graph
    // that is not selected, gives Default. When the interactor's OnRButtonDown has run first, it
    // has just selected the graph under the point.
    GraphPortlet* graph = HitTestPortlet(point, 0);
    if (graph == nullptr || graph != m_selected)
        return E_contextMenu::Default;
    // Measure graphs split on whether a curve is selected. Any other graph type gets the GraphEnum
    // menu.
    if (const auto* measure = dynamic_cast<const MeasurePortlet*>(graph))
        return measure->GetSelectedCurve() != nullptr ? E_contextMenu::GraphMeasureCurve : E_contextMenu::GraphMeasure;
    return E_contextMenu::GraphEnum;
}

QMenu* CVlmView1D::CreateContextMenu(E_contextMenu kind, QWidget* parent)
{
    // The menu is parented to the given widget and returned to the caller. ShowContextMenu makes
    // it delete itself on close.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("graphViewMenu"));
    // Precedence: an installed m_commandState callback answers every id alone. Otherwise
    // OnUpdateCommand is asked. The echo toggle then falls back to the value view. Anything left
    // over is disabled and unchecked.
    auto stateOf = [this](int id) {
        if (m_commandState)
            return m_commandState(id);
        SCommandState state;
        if (OnUpdateCommand(id, state))
            return state;
        if (id == ID_ECHO_INSTANT_VALUES && m_valueView != nullptr) {
            m_valueView->OnUpdateEchoInstantValues(state.enabled, state.checked);
            return state;
        }
        return SCommandState{false, false};
    };
    // The state is read once, when the menu is built; it is not refreshed while the menu stays
    // open. Only the legend and echo commands are checkable.
    auto addCommand = [this, &stateOf](QMenu* target, int id, const char* text) {
        QAction* action = target->addAction(QString::fromUtf8(text));
        action->setData(id);
        const SCommandState state = stateOf(id);
        action->setEnabled(state.enabled);
        if (id == ID_GRAPH_LEGENDS || id == ID_ECHO_INSTANT_VALUES) {
            action->setCheckable(true);
            action->setChecked(state.checked);
        }
        // An installed runner that returns true consumes the command. Otherwise OnCommand runs,
        // and the echo command goes to the value view only when OnCommand did not handle it.
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_commandRunner && m_commandRunner(id))
                return;
            if (!OnCommand(id) && id == ID_ECHO_INSTANT_VALUES && m_valueView != nullptr)
                m_valueView->OnEchoInstantValues();
        });
    };
    for (const SMenuEntry& entry : MenuEntries(kind)) {
        if (entry.id == 0) {
            menu->addSeparator();
        } else if (entry.id < 0) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(entry.text));
            // -1 selects the horizontal items; any other negative id gets the vertical ones.
            for (const SMenuEntry& item : entry.id == -1 ? kHorizontalScale : kVerticalScale)
                addCommand(sub, item.id, item.text);
        } else if (entry.id == kCurveColorCommand) {
            QMenu* colors = menu->addMenu(QString::fromUtf8(entry.text));
            colors->setObjectName(QStringLiteral("colorMenu"));
            // QWidgetAction takes ownership of its default widget, so the grid is freed with the
            // colour menu.
            auto* gridAction = new QWidgetAction(colors);
            auto* grid = new CVlmColorGrid();
            gridAction->setDefaultWidget(grid);
            colors->addAction(gridAction);
            // A click on the embedded grid triggers no menu action. So the whole top menu is
            // closed here by hand before the colour, with its alpha, is applied.
            connect(grid, &CVlmColorGrid::ColorChosen, this, [this, menu](const QColor& color) {
                menu->close();
                OnColorChangedFinally(color.rgba());
            });
            QAction* custom = colors->addAction(QStringLiteral("&More colors..."));
            custom->setObjectName(QStringLiteral("customColor"));
            connect(custom, &QAction::triggered, this, [this] { OnCustomColor(); });
        } else {
            addCommand(menu, entry.id, entry.text);
        }
    }
    return menu;
}

void CVlmView1D::ShowContextMenu(const QPoint& clientPoint, const QPoint& screenPoint)
{
    // The menu is parented to the top-level window. popup does not block, so this returns while
    // the menu is still open, and WA_DeleteOnClose frees it afterwards.
    QMenu* menu = CreateContextMenu(ContextMenuKind(clientPoint), window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPoint);
}

void CVlmView1D::contextMenuEvent(QContextMenuEvent* event)
{
    // For a mouse request, the viewport point is taken from the global position. A keyboard
    // request has no meaningful mouse position, so the fixed point (5,5) near the viewport's
    // top-left is hit-tested instead, and the menu opens there.
    QPoint client = viewport()->mapFromGlobal(event->globalPos());
    if (event->reason() == QContextMenuEvent::Keyboard)
        client = QPoint(5, 5);
    ShowContextMenu(client, viewport()->mapToGlobal(client));
    event->accept();
}

} // namespace Application_Velmar
