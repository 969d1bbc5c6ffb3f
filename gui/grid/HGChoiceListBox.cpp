#include "gui/grid/HGChoiceListBox.h"

#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItemGuard.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"

#include <QKeyEvent>
#include <QTimer>

namespace Outils_Controles_HierarchicalGrid {

CHGChoiceListBox::CHGChoiceListBox(CHierarchicalGridControl& grid, CHGItmComboCtrl& list, QWidget* parent)
    : QComboBox(parent), m_grid(&grid), m_list(list)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    connect(this, qOverload<int>(&QComboBox::activated), this, &CHGChoiceListBox::Activated);
}

CHGChoiceListBox::~CHGChoiceListBox() = default;

void CHGChoiceListBox::Refill()
{
    if (m_revision == m_list.GetRevision())
        return;
    clear();
    for (const std::string& entry : m_list.GetEntries())
        addItem(QString::fromStdString(entry));
    m_revision = m_list.GetRevision();
}

void CHGChoiceListBox::Open(CHGItmCombo& row, const QRect& geometry, const QFont& font)
{
    m_rowGuard = std::make_unique<CHGItemGuard>(&row, [this] {
        if (m_ending)
            return;
        const bool hadFocus = hasFocus();
        hide();
        if (hadFocus && m_grid)
            m_grid->setFocus(Qt::OtherFocusReason);
    });
    setFont(font);
    Refill();
    setCurrentIndex(m_list.FindStringExact(row.GetValueText()));
    setGeometry(geometry);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CHGChoiceListBox::EndEdit(bool cancel, bool giveFocus)
{
    if (m_ending)
        return;
    if (!m_list.GetAttachedItem()) {
        // Its row went while the list was open.
        hide();
        return;
    }
    m_ending = true;
    const bool hadFocus = hasFocus();
    if (isVisible())
        m_list.EndEdit(cancel, currentText().toStdString(), currentIndex());
    else
        m_list.Detach();
    // The row may be gone now; only the list and the grid are touched.
    if ((giveFocus || hadFocus) && m_grid)
        m_grid->setFocus(Qt::OtherFocusReason);
    hide();
    m_rowGuard.reset();
    m_ending = false;
}

bool CHGChoiceListBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QComboBox::event(event);
}

void CHGChoiceListBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        EndEdit(false, true);
        return;
    case Qt::Key_Escape:
        event->accept();
        EndEdit(true, true);
        return;
    default:
        QComboBox::keyPressEvent(event);
        event->accept(); // never to the grid under the list
    }
}

void CHGChoiceListBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The dropped list takes the keyboard without ending the edit.
    if (event->reason() != Qt::PopupFocusReason && !m_dropped)
        EndEdit(false, false);
}

void CHGChoiceListBox::showPopup()
{
    m_dropped = true;
    QComboBox::showPopup();
}

void CHGChoiceListBox::hidePopup()
{
    QComboBox::hidePopup();
    // activated() of a choice in the list follows at once; clear the flag after it.
    QTimer::singleShot(0, this, [this] { m_dropped = false; });
}

void CHGChoiceListBox::Activated(int)
{
    // Arrows on the closed list only move the choice; a choice in the dropped list ends.
    if (m_dropped)
        EndEdit(false, true);
}

} // namespace Outils_Controles_HierarchicalGrid
