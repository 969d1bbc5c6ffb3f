#pragma once

#include "gui/grid/model/HierarchicalGrid.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>

#include <map>

namespace Outils_Controles_HierarchicalGrid {

class CHGChoiceListBox;
class CHGItmEditCtrl;

// The property grid window: the grid's rows painted in a scroll area, the scroll bar in
// rows, in-place editors over the value column and the shared choice lists as hidden
// combo boxes. The rules live in CHierarchicalGrid; this class turns events into its calls.
class CHierarchicalGridControl : public QAbstractScrollArea, public CHierarchicalGrid {
    Q_OBJECT
public:
    explicit CHierarchicalGridControl(QWidget* parent = nullptr);
    ~CHierarchicalGridControl() override;

    const QFont& GetNormalFont() const { return m_normalFont; }
    const QFont& GetBoldFont() const { return m_boldFont; }
    // The open text editor, if any.
    CHGItmEditCtrl* GetActiveEditor() const;
    // The window of a choice list.
    CHGChoiceListBox* GetChoiceListBox(const std::string& name) const;

    void Invalidate() override;
    void InvalidateRect(const CGridRect& rect) override;
    void ApplyScrollBar(const ScrollBarState& state) override;
    bool CreateChoiceListWindow(CHGItmComboCtrl& list) override;
    bool OpenTextEditor(CHGItmEdit& row, const CGridRect& item) override;
    bool OpenChoiceList(CHGItmCombo& row, CHGItmComboCtrl& list, const CGridRect& item) override;
    void RowsAboutToMove() override;

    // Whether grids paint with the application palette's colours instead of their owners'
    // (dark and silver themes); grids that exist follow at once, later ones at creation.
    static void SetFollowPalette(bool follow);
    static bool GetFollowPalette();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    // Takes the viewport's size when it differs from the grid's client size.
    void SyncClientSize();
    void EndColumnDragAfterLostGrab();
    // The palette's colours while grids follow it, else none.
    void TakePaletteColors();

    QFont m_normalFont;
    QFont m_boldFont;
    QPointer<CHGItmEditCtrl> m_editor;
    std::map<const CHGItmComboCtrl*, CHGChoiceListBox*> m_listBoxes;
    bool m_applyingScrollBar = false;
    bool m_forwardingKey = false;
};

} // namespace Outils_Controles_HierarchicalGrid
