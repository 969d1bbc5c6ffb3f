#pragma once

#include <QComboBox>
#include <QPointer>

#include <memory>

namespace Outils_Controles_HierarchicalGrid {

class CHGItemGuard;
class CHGItmCombo;
class CHGItmComboCtrl;
class CHierarchicalGridControl;

// The hidden window of a shared choice list, shown over the value of the row that opened
// it. Enter, choosing an entry in the dropped list and a focus loss take the choice;
// Escape drops it.
class CHGChoiceListBox : public QComboBox {
    Q_OBJECT
public:
    CHGChoiceListBox(CHierarchicalGridControl& grid, CHGItmComboCtrl& list, QWidget* parent);
    ~CHGChoiceListBox() override;

    void Open(CHGItmCombo& row, const QRect& geometry, const QFont& font);
    // Ends the open edit once; the focus goes to the grid when asked or when the list had it.
    void EndEdit(bool cancel, bool giveFocus);
    CHGItmComboCtrl& GetList() const { return m_list; }
    void showPopup() override;
    void hidePopup() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Refill();
    void Activated(int index);

    QPointer<CHierarchicalGridControl> m_grid;
    CHGItmComboCtrl& m_list;
    std::unique_ptr<CHGItemGuard> m_rowGuard; // closes the list when its row goes
    unsigned m_revision = ~0u;
    bool m_dropped = false;
    bool m_ending = false;
};

} // namespace Outils_Controles_HierarchicalGrid
