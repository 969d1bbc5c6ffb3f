#include "gui/grid/HGItmEditCtrl.h"

#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace Outils_Controles_HierarchicalGrid {

CHGItmEditCtrl::CHGItmEditCtrl(CHierarchicalGridControl& grid, CHGItmEdit& row, QWidget* parent)
    : QLineEdit(parent), m_grid(&grid), m_session(row, [this] {
          // The row went while the editor was open: close without a word to anybody.
          if (!m_ending)
              Close();
      })
{
    setObjectName("gridEditor");
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_DeleteOnClose);
    if (row.ShowsBrowseButton()) {
        m_button = new QToolButton(this);
        m_button->setObjectName("browseButton");
        m_button->setText("...");
        m_button->setFont(QApplication::font());
        m_button->setFocusPolicy(Qt::NoFocus);
        m_button->setCursor(Qt::ArrowCursor);
        connect(m_button, &QToolButton::clicked, this, &CHGItmEditCtrl::Browse);
    }
}

void CHGItmEditCtrl::PlaceButton()
{
    if (!m_button)
        return;
    // Only while the editor is wider than tall.
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool shown = this->width() > height();
    m_button->setVisible(shown);
    m_button->setGeometry(this->width() - width, 0, width, height());
    setTextMargins(0, 0, shown ? width : 0, 0);
}

void CHGItmEditCtrl::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

bool CHGItmEditCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The editor wants every key: no dialog button or shortcut takes Enter, Escape or Tab.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CHGItmEditCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        EndEdit(false);
        return;
    case Qt::Key_Escape:
        event->accept();
        EndEdit(true);
        return;
    default:
        QLineEdit::keyPressEvent(event);
        // Keys the editor leaves (a read-only text) never reach the grid under it.
        event->accept();
    }
}

void CHGItmEditCtrl::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu of the editor is not a focus loss.
    if (!m_browsing && !m_ending && event->reason() != Qt::PopupFocusReason)
        EndEdit(true);
}

void CHGItmEditCtrl::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void CHGItmEditCtrl::Browse()
{
    if (m_ending || m_browsing)
        return;
    m_browsing = true;
    std::string text = this->text().toStdString();
    const bool answer = m_session.Browse(text);
    m_browsing = false;
    if (!m_session.Row()) {
        Close();
        return;
    }
    if (answer)
        setText(QString::fromStdString(text));
    setFocus(Qt::OtherFocusReason);
    EndEdit(!answer);
}

void CHGItmEditCtrl::EndEdit(bool cancel)
{
    if (m_ending)
        return;
    m_ending = true;
    const bool hadFocus = hasFocus();
    if (isVisible())
        m_session.End(cancel, text().toStdString());
    // From here on nothing touches the row: the owner may have rebuilt the grid.
    if (hadFocus && m_grid)
        m_grid->setFocus(Qt::OtherFocusReason);
    Close();
}

void CHGItmEditCtrl::Close()
{
    m_ending = true;
    hide();
    deleteLater();
}

} // namespace Outils_Controles_HierarchicalGrid
