/*
 * Hosts a CHierarchicalGrid in a Qt scroll area, turning mouse, wheel, key, resize and paint
 * events into calls on the grid. It paints through CQtGridPainter and shows the vertical scroll
 * bar in rows. It owns at most one text editor, tracked by a QPointer, and one hidden choice list
 * box for each list, keyed by the list's address. Before an editor or list opens, any running edit
 * is ended under a CHGItemGuard on the row, because the owner may rebuild the rows when told. A
 * process-wide flag decides whether every grid takes its colours from the palette.
 */
#include "gui/grid/HierarchicalGridControl.h"

#include "gui/grid/HGChoiceListBox.h"
#include "gui/grid/HGItmEditCtrl.h"
#include "gui/grid/QtGridPainter.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItemGuard.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace Outils_Controles_HierarchicalGrid {

namespace {

// This flag is shared by all grids. SetFollowPalette updates existing grids by walking
// QApplication::allWidgets, and the constructor applies it to grids created later.
bool g_followPalette = false;

} // namespace

void CHierarchicalGridControl::SetFollowPalette(bool follow)
{
    g_followPalette = follow;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* grid = qobject_cast<CHierarchicalGridControl*>(widget))
            grid->TakePaletteColors();
}

bool CHierarchicalGridControl::GetFollowPalette()
{
    return g_followPalette;
}

void CHierarchicalGridControl::TakePaletteColors()
{
    // When grids are not following the palette, the theme is cleared with nullopt rather than left
    // over from an earlier palette.
    if (!g_followPalette) {
        SetThemeColors(std::nullopt);
        return;
    }
    const QPalette colours = palette();
    const QColor ground = colours.color(QPalette::AlternateBase);
    const QColor text = colours.color(QPalette::Text);
    // Lines a quarter of the way from the ground to the text show on light and dark themes.
    const QColor line((ground.red() * 3 + text.red()) / 4, (ground.green() * 3 + text.green()) / 4,
                      (ground.blue() * 3 + text.blue()) / 4);
    // Worked example: a white ground (255,255,255) with black text gives a line of (191,191,191).
    // A ground of (40,40,40) with text of (220,220,220) gives (85,85,85).
    ThemeColors theme;
    theme.background = FromQColor(ground);
    theme.highlight = FromQColor(colours.color(QPalette::Highlight));
    theme.text = FromQColor(text);
    theme.highlightedText = FromQColor(colours.color(QPalette::HighlightedText));
    theme.line = FromQColor(line);
    // The frame of a box uses the same blended colour as the lines.
    theme.boxFrame = FromQColor(line);
    SetThemeColors(theme);
}

void CHierarchicalGridControl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Both event kinds are handled, so a palette change on the widget and one for the whole
    // application each refresh the theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        TakePaletteColors();
}

CHierarchicalGridControl::CHierarchicalGridControl(QWidget* parent)
    : QAbstractScrollArea(parent), m_normalFont(QApplication::font()), m_boldFont(m_normalFont)
{
    m_boldFont.setWeight(QFont::Bold);
    const QFontMetrics metrics(m_normalFont);
    // The row height is the font height plus any positive leading plus 6 pixels. For example, a
    // height of 16 with a leading of 0 gives 22. The max guards against fonts that report a
    // negative leading.
    SetRowHeight(metrics.height() + std::max(metrics.leading(), 0) + 6);
    const QPalette colours = palette();
    SetBackgroundColor(FromQColor(colours.color(QPalette::Base)));
    SetHighlightColor(FromQColor(colours.color(QPalette::Highlight)));
    SetTextColor(FromQColor(colours.color(QPalette::Text)));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Both bars start hidden. ApplyScrollBar switches the vertical one on when the grid asks for
    // it; the horizontal bar is never shown.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A step of 1 matches the bar's unit, which is one row.
    verticalScrollBar()->setSingleStep(1);
    // Mouse tracking delivers moves with no button held, so the cursor can change over a column
    // line.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // This is called last, so a followed palette overrides the colours set just above.
    TakePaletteColors();
}

CHierarchicalGridControl::~CHierarchicalGridControl()
{
    // Editors and lists go before the rows they show.
    delete m_editor.data();
    // The list boxes hold a reference to their list. The derived destructor body runs before the
    // CHierarchicalGrid base is destroyed, so the boxes are deleted while the lists still exist.
    for (auto& [list, box] : m_listBoxes)
        delete box;
    m_listBoxes.clear();
}

CHGItmEditCtrl* CHierarchicalGridControl::GetActiveEditor() const
{
    return m_editor.data();
}

CHGChoiceListBox* CHierarchicalGridControl::GetChoiceListBox(const std::string& name) const
{
    const CHGItmComboCtrl* list = GetChoiceList(name);
    // The lookup is by list address. A list whose window was never created gives nullptr.
    const auto it = m_listBoxes.find(list);
    return it == m_listBoxes.end() ? nullptr : it->second;
}

void CHierarchicalGridControl::Invalidate()
{
    viewport()->update();
}

void CHierarchicalGridControl::InvalidateRect(const CGridRect& rect)
{
    viewport()->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void CHierarchicalGridControl::ApplyScrollBar(const ScrollBarState& state)
{
    // The previous flag is saved and restored, so a nested call leaves an outer call's true in
    // place. While the flag is set, scrollContentsBy ignores the bar moves made here.
    const bool nested = m_applyingScrollBar;
    m_applyingScrollBar = true;
    const Qt::ScrollBarPolicy policy = state.visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
        // The bar changed the viewport's width; a resize met inside another is not always
        // told again, so look once the events are done.
        QMetaObject::invokeMethod(this, &CHierarchicalGridControl::SyncClientSize, Qt::QueuedConnection);
    }
    QScrollBar* bar = verticalScrollBar();
    // The range ends at total minus page, with a floor of 0. For example, 50 rows with 20 shown
    // gives 0..30, while 10 rows with 20 shown gives 0..0.
    bar->setRange(0, std::max(state.total - state.page, 0));
    bar->setPageStep(std::max(state.page, 1));
    bar->setValue(state.position);
    m_applyingScrollBar = nested;
}

// The pixel deltas are ignored. The grid scrolls by row index, taken from the bar's value.
void CHierarchicalGridControl::scrollContentsBy(int, int)
{
    // The bar counts rows: its value is the index of the first displayed row.
    if (!m_applyingScrollBar)
        ScrollToIndex(verticalScrollBar()->value());
}

bool CHierarchicalGridControl::CreateChoiceListWindow(CHGItmComboCtrl& list)
{
    // The box is a child of the viewport so it sits over the rows. It stays hidden until Open is
    // called.
    auto* box = new CHGChoiceListBox(*this, list, viewport());
    box->setObjectName(QString::fromStdString(list.GetName()));
    m_listBoxes[&list] = box;
    return true;
}

bool CHierarchicalGridControl::OpenTextEditor(CHGItmEdit& row, const CGridRect& item)
{
    if (m_editor) {
        // Ending the other edit tells the owner, who may rebuild the rows.
        const CHGItemGuard guard(&row);
        m_editor->EndEdit(true);
        // The guard is empty once the row has been destroyed. In that case no editor opens.
        if (!guard.Get())
            return false;
    }
    // The editor starts 3 pixels right of the label column and is inset 2 pixels at the top,
    // bottom and right. For example, with a column of 120 and an item spanning 44..66 vertically
    // with right edge 400, the editor gets x 123, y 46, width 275 and height 18.
    const int column = GetLabelColumnWidth();
    auto* editor = new CHGItmEditCtrl(*this, row, viewport());
    m_editor = editor;
    editor->setFont(row.m_bold ? m_boldFont : m_normalFont);
    editor->setGeometry(column + 3, item.top + 2, std::max(item.right - 2 - (column + 3), 1),
                        std::max(item.bottom - 2 - (item.top + 2), 1));
    editor->setReadOnly(row.IsTextReadOnly());
    editor->setText(QString::fromStdString(row.GetValueText()));
    // All the text is selected, so typing replaces the value.
    editor->selectAll();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CHierarchicalGridControl::OpenChoiceList(CHGItmCombo& row, CHGItmComboCtrl& list, const CGridRect& item)
{
    const auto it = m_listBoxes.find(&list);
    // A list with no window cannot open.
    if (it == m_listBoxes.end())
        return false;
    // Edits that end as the list takes the focus tell their owner, who may rebuild the rows.
    const CHGItemGuard guard(&row);
    if (m_editor)
        m_editor->EndEdit(true);
    if (!guard.Get())
        return false;
    // Unlike the text editor, the list starts one pixel right of the label column and covers the
    // item's full height.
    const int left = GetLabelColumnWidth() + 1;
    it->second->Open(row, QRect(left, item.top, std::max(item.right - left, 1), std::max(item.Height(), 1)),
                     row.m_bold ? m_boldFont : m_normalFont);
    // The row may go while Open moves the focus. In that case the list is hidden and the focus
    // returns to the grid.
    if (!guard.Get()) {
        it->second->hide();
        setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void CHierarchicalGridControl::RowsAboutToMove()
{
    // As a focus loss: a text editor drops its text, a choice list keeps its choice.
    if (m_editor)
        m_editor->EndEdit(true);
    // Only boxes that are showing and still attached to a row are ended. Passing false and false
    // keeps the choice and leaves the focus where it is.
    for (auto& [list, box] : m_listBoxes)
        if (box->isVisible() && list->GetAttachedItem())
            box->EndEdit(false, false);
}

void CHierarchicalGridControl::SyncClientSize()
{
    // The sizes are compared first, so the grid is told only when something changed.
    if (viewport()->width() != GetClientWidth() || viewport()->height() != GetClientHeight())
        SetClientSize(viewport()->width(), viewport()->height());
}

void CHierarchicalGridControl::paintEvent(QPaintEvent*)
{
    // Painting checks the size, which catches a resize that was missed while the scroll bar
    // appeared or went.
    SyncClientSize();
    QPainter painter(viewport());
    CQtGridPainter gridPainter(painter, m_normalFont, m_boldFont);
    Paint(gridPainter);
}

void CHierarchicalGridControl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    SetClientSize(viewport()->width(), viewport()->height());
}

void CHierarchicalGridControl::mousePressEvent(QMouseEvent* event)
{
    // Taking the focus first makes an open editor lose focus and end its edit before the grid acts
    // on the click.
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A true result starts a column drag. The mouse is grabbed so moves outside the viewport
        // still arrive, showing the split cursor.
        if (OnLeftButtonDown(at.x(), at.y()))
            viewport()->grabMouse(Qt::SplitHCursor);
    } else if (event->button() == Qt::RightButton) {
        OnRightButtonDown(at.x(), at.y());
    }
    event->accept();
}

void CHierarchicalGridControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDoubleClick(at.x(), at.y());
    event->accept();
}

void CHierarchicalGridControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (IsDraggingColumn()) {
        // The last argument tells the grid whether the viewport still holds the grab.
        OnMouseMove(at.x(), at.y(), QWidget::mouseGrabber() == viewport());
        return;
    }
    // When no drag is running, the move only sets the cursor.
    viewport()->setCursor(IsOverColumnLine(at.x(), at.y()) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void CHierarchicalGridControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && IsDraggingColumn()) {
        OnLeftButtonUp();
        viewport()->releaseMouse();
    }
}

// A focus loss or Escape can interrupt a drag. The grab is released only if the viewport still
// holds it, and then the drag is cancelled.
void CHierarchicalGridControl::EndColumnDragAfterLostGrab()
{
    if (!IsDraggingColumn())
        return;
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    CancelColumnDrag();
}

void CHierarchicalGridControl::focusOutEvent(QFocusEvent* event)
{
    EndColumnDragAfterLostGrab();
    QAbstractScrollArea::focusOutEvent(event);
}

void CHierarchicalGridControl::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

void CHierarchicalGridControl::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier separates the keypad's plus and minus, which expand and collapse rows,
    // from the main keyboard's, which fall through to typing.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        OnKeyDown(Key::PageUp);
        return;
    case Qt::Key_PageDown:
        OnKeyDown(Key::PageDown);
        return;
    case Qt::Key_Up:
        OnKeyDown(Key::Up);
        return;
    case Qt::Key_Down:
        OnKeyDown(Key::Down);
        return;
    case Qt::Key_F2:
        OnKeyDown(Key::F2);
        return;
    case Qt::Key_Plus:
        if (keypad) {
            OnKeyDown(Key::Expand);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (keypad) {
            OnKeyDown(Key::Collapse);
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape cancels a running drag. Otherwise it carries on; its text is not printable, so it
        // reaches the base class.
        if (IsDraggingColumn()) {
            EndColumnDragAfterLostGrab();
            return;
        }
        break;
    default:
        break;
    }
    // A character typed on a selected row opens its editor and goes on to it.
    const QString text = event->text();
    // Combinations with Control, Alt or Meta are treated as commands and are never typed into an
    // editor.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
        // A character handed on to an editor comes back only if the editor left it.
        if (!m_forwardingKey && StartEditForTyping()) {
            // After StartEditForTyping the editor holds the focus. A copy of the key is sent to it
            // so the character becomes its first input; the grid and its viewport are excluded as
            // targets.
            QWidget* target = QApplication::focusWidget();
            if (target && target != this && target != viewport()) {
                m_forwardingKey = true;
                QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(),
                                event->isAutoRepeat(), event->count());
                QApplication::sendEvent(target, &again);
                m_forwardingKey = false;
            }
        }
        // A printable character is consumed even when no edit starts.
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace Outils_Controles_HierarchicalGrid
