#pragma once

#include "gui/grid/model/HGTextEditSession.h"

#include <QLineEdit>
#include <QPointer>

class QToolButton;

namespace Outils_Controles_HierarchicalGrid {

class CHGItmEdit;
class CHierarchicalGridControl;

// The in-place text editor of an edit row, created for one edit: Enter takes the text, Escape
// or a focus loss drops it; the "..." button asks the row to browse. It ends once and then
// deletes itself later, never touching the row after the owner's callbacks.
class CHGItmEditCtrl : public QLineEdit {
    Q_OBJECT
public:
    CHGItmEditCtrl(CHierarchicalGridControl& grid, CHGItmEdit& row, QWidget* parent);

    // Ends the edit (once): the row is asked and, unless cancelled or refused, takes the text.
    void EndEdit(bool cancel);
    bool IsEnding() const { return m_ending; }
    // The browse button, or null when the row has none.
    QToolButton* GetBrowseButton() const { return m_button; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Browse();
    void PlaceButton();
    void Close();

    QPointer<CHierarchicalGridControl> m_grid;
    CHGTextEditSession m_session;
    QToolButton* m_button = nullptr;
    bool m_browsing = false;
    bool m_ending = false;
};

} // namespace Outils_Controles_HierarchicalGrid
