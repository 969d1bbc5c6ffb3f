#pragma once

#include "gui/grid/model/GridTypes.h"
#include "gui/grid/model/HGItem.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Outils_Controles_HierarchicalGrid {

class CHGItemGuard;
class CHGItmColor;
class CHGItmCombo;
class CHGItmComboCtrl;
class CHGItmEdit;
class IGridPainter;

} // namespace Outils_Controles_HierarchicalGrid

namespace Outils_Application {
class UiServices;
}

namespace Outils_Controles_HierarchicalGrid {

// The property grid without its window: the row tree, selection, the first displayed row,
// page and scroll-bar arithmetic, column line, choice lists, owner callbacks, and what
// mouse, wheel and keys do. The window (or a test) gives it the client size and row height,
// feeds it input, and implements the window-side hooks at the end.
class CHierarchicalGrid {
public:
    using ItemChangingCallback = std::function<bool(CHGItem* item, bool cancel, std::string& text)>;
    using ItemChangedCallback = std::function<void(CHGItem* item)>;
    using ItemButtonCallback = std::function<bool(std::string& text, CHGItem* item)>;

    // The grid pen: blue.
    static constexpr GridColor kGridPenColor = 0x00FF0000;
    // Frame of the expand boxes (light grey) and their signs (black).
    static constexpr GridColor kBoxFrameColor = 0x00C0C0C0;
    static constexpr GridColor kBoxSignColor = 0x00000000;
    static constexpr int kExpandBoxSize = 9;
    static constexpr int kLevelIndent = 18;

    // Scroll bar in rows: range 0 to total - 1, a page and the index of the first
    // displayed row; shown only while the page is shorter than the rows.
    struct ScrollBarState {
        bool visible = false;
        int total = 0;
        int page = 0;
        int position = 0;
        bool operator==(const ScrollBarState&) const = default;
    };

    enum class Key { PageUp, PageDown, Up, Down, Expand, Collapse, F2 };

    // The colours of a theme that the grid paints with in place of its owner's: the rows'
    // ground, the selection, texts, the lines and the expand boxes.
    struct ThemeColors {
        GridColor background = 0x00FFFFFF;
        GridColor highlight = 0x00D77800;
        GridColor text = 0x00000000;
        GridColor highlightedText = 0x00FFFFFF;
        GridColor line = kGridPenColor;
        GridColor boxFrame = kBoxFrameColor;
        bool operator==(const ThemeColors&) const = default;
    };

    CHierarchicalGrid();
    virtual ~CHierarchicalGrid();
    CHierarchicalGrid(const CHierarchicalGrid&) = delete;
    CHierarchicalGrid& operator=(const CHierarchicalGrid&) = delete;

    // Colours (0x00BBGGRR). The first two repaint; the others only store.
    void SetBackgroundColor(GridColor color);
    void SetHighlightColor(GridColor color);
    void SetTextColor(GridColor color) { m_textColor = color; }
    GridColor GetBackgroundColor() const { return m_backgroundColor; }
    GridColor GetHighlightColor() const { return m_highlightColor; }
    GridColor GetTextColor() const { return m_textColor; }
    // The row's own text colour, or the grid's; under a theme, the theme's text (its
    // highlighted text on a selected row), or the row's own colour made to stand out on it.
    GridColor RowTextColor(const CHGItem& row) const;
    // A theme's colours replace the owner's when painting (the owner's stay as they were
    // set); none: the owner's colours.
    void SetThemeColors(const std::optional<ThemeColors>& theme);
    const std::optional<ThemeColors>& GetThemeColors() const { return m_theme; }
    // The colours painted: the theme's when there is one, else the owner's and the constants.
    GridColor PaintedBackgroundColor() const { return m_theme ? m_theme->background : m_backgroundColor; }
    GridColor PaintedHighlightColor() const { return m_theme ? m_theme->highlight : m_highlightColor; }
    GridColor PaintedLineColor() const { return m_theme ? m_theme->line : kGridPenColor; }
    void SetLabelColumnWidth(int width) { m_labelColumnWidth = width; }
    int GetLabelColumnWidth() const { return m_labelColumnWidth; }

    void SetItemChangingCallback(ItemChangingCallback callback) { m_itemChanging = std::move(callback); }
    void SetItemChangedCallback(ItemChangedCallback callback) { m_itemChanged = std::move(callback); }
    void SetItemButtonCallback(ItemButtonCallback callback) { m_itemButton = std::move(callback); }
    // Message boxes and dialogs of the grid and its rows (colour dialog, row messages);
    // without them rows refuse silently and the colour dialog never opens.
    void SetUiServices(Outils_Application::UiServices* services) { m_services = services; }
    Outils_Application::UiServices* GetUiServices() const { return m_services; }

    // Links row under parent (a row or TVI_ROOT) at after (TVI_FIRST, TVI_LAST or a child of
    // parent) and takes it over; refusals as CHGItem::InsertItem. The scroll bar follows.
    bool InsertItem(CHGPosition parent, CHGItem* row, CHGPosition after);
    // Unlinks and deletes row with its subtree. A selected or first displayed row inside it
    // moves out of it (see the source), so no pointer to a deleted row remains.
    void DeleteItem(CHGItem* row);
    void DeleteAllItems();
    // Selects row (null: none) and repaints the two rows; never calls the owner.
    void SelectItem(CHGItem* row);
    CHGItem* GetSelectedItem() const { return m_selected; }
    // Expands the row's ancestors and scrolls it onto the page when it is not there.
    void EnsureVisible(CHGItem* row);
    // Collapses row; a selection below it moves to row. The caller updates the scroll bar.
    void Collapse(CHGItem* row);
    // The row's item rectangle when it is on the displayed page.
    bool GetItemRect(const CHGItem* row, CGridRect& rect) const;
    void UpdateScrollBar();
    // A new list registered under name; null when the name is taken or its window fails.
    CHGItmComboCtrl* CreateChoiceList(const std::string& name);
    CHGItmComboCtrl* GetChoiceList(const std::string& name) const;
    // The list of that name; made and filled with the texts of textIds, in order, the first time.
    CHGItmComboCtrl* ProvideChoiceList(const std::string& name, std::initializer_list<int> textIds);

    // Owner notifications (the callbacks); the first and last are false without a callback.
    virtual bool OnItemChanging(CHGItem* item, bool cancel, std::string& text);
    virtual void OnItemChanged(CHGItem* item);
    virtual bool OnItemButton(std::string& text, CHGItem* item);

    CHGItem* GetRoot() const { return m_root.get(); }
    CHGItem* GetFirstItem() const { return m_root->GetFirstChild(); }
    CHGItem* GetFirstDisplayedItem() const { return m_firstDisplayed; }
    int GetVisibleCount() const;
    // Index of row in the displayed order, or -1 when it is not visible.
    int GetVisibleIndex(const CHGItem* row) const;
    // The visible row with that index; the last one past the end; null for an empty grid.
    CHGItem* GetVisibleItem(int index) const;
    const ScrollBarState& GetScrollBar() const { return m_scrollBar; }

    // Geometry given by the window.
    void SetClientSize(int width, int height);
    int GetClientWidth() const { return m_clientWidth; }
    int GetClientHeight() const { return m_clientHeight; }
    void SetRowHeight(int height) { m_rowHeight = height > 0 ? height : 1; }
    int GetRowHeight() const { return m_rowHeight; }
    // Whole rows in the client height.
    int GetPageSize() const;
    // Item rectangle of a row of that level drawn at page row i.
    CGridRect ItemRect(int level, int pageRow) const;
    CGridRect ExpandBoxRect(int level, int pageRow) const;

    // Scrolling. Each one updates the scroll bar and repaints.
    void ScrollToIndex(int index);
    void ScrollLineUp();
    void ScrollLineDown();
    // One row per 120 units, towards the end for a negative delta; smaller deltas (touchpads)
    // add up until they make a step, a turn the other way starting afresh. True (handled).
    bool OnMouseWheel(int delta);

    // Mouse, in client pixels. The window grabs the mouse when LeftButtonDown starts a
    // column drag.
    CHGItem* HitTest(int x, int y) const;
    bool IsOverColumnLine(int x, int y) const;
    // True when a column drag started.
    bool OnLeftButtonDown(int x, int y);
    void OnLeftButtonDoubleClick(int x, int y);
    void OnRightButtonDown(int x, int y);
    // During a drag: moves the column when the grab is still held and x keeps 10 pixels
    // from both edges; a lost grab ends the drag as CancelColumnDrag does.
    void OnMouseMove(int x, int y, bool grabHeld);
    // Ends a drag keeping the column where it is.
    void OnLeftButtonUp();
    // Ends a drag putting the column back (Escape, lost grab).
    void CancelColumnDrag();
    bool IsDraggingColumn() const { return m_dragging; }

    // Navigation keys; false for a key the grid leaves alone.
    bool OnKeyDown(Key key);
    // A character typed on the grid: true when the selected row's editor opened, and the
    // window then hands the character on to it.
    bool StartEditForTyping();

    // Paints the client area: background, then the rows of the page.
    void Paint(IGridPainter& painter) const;

    // Window side. The base does without a window: no repaint, no editors, no dialog.
    virtual void Invalidate() {}
    virtual void InvalidateRect(const CGridRect&) {}
    virtual void ApplyScrollBar(const ScrollBarState&) {}
    virtual bool CreateChoiceListWindow(CHGItmComboCtrl&) { return true; }
    virtual bool OpenTextEditor(CHGItmEdit&, const CGridRect& item) { return false; }
    virtual bool OpenChoiceList(CHGItmCombo&, CHGItmComboCtrl&, const CGridRect& item) { return false; }
    // The rows are about to move under the open editors (wheel, scroll bar, page keys): the
    // window ends them as a focus loss does. The owner may rebuild the rows meanwhile.
    virtual void RowsAboutToMove() {}
    // A colour dialog over color (0x00BBGGRR); true and the choice on OK. The base runs
    // kColorDialogId through the UiServices.
    virtual bool ChooseColor(GridColor& color);

    // Called by the rows and guards themselves.
    void RowsInserted(CHGItem* row);
    void ItemDestroyed(CHGItem* item);
    void AddGuard(CHGItemGuard* guard);
    void RemoveGuard(CHGItemGuard* guard);

private:
    void Toggle(CHGItem* row);
    // The visible index the first displayed row would get at `index`, the page kept full.
    int ReachableFirstIndex(int index) const;
    // The row n visible rows away (negative: up), stopping at the ends.
    static CHGItem* Walk(CHGItem* from, int steps);
    // Page row of row when it is among the first count rows from the first displayed one.
    int PageRowOf(const CHGItem* row, int count) const;
    bool HandleExpandBox(CHGItem* row, int pageRow, int x, int y);
    CHGItem* ReplacementFor(const CHGItem* deleted, const CHGItem* row) const;

    std::unique_ptr<CHGItem> m_root;
    GridColor m_backgroundColor = 0x00FFFFFF;
    GridColor m_highlightColor = 0x00D77800;
    GridColor m_textColor = 0x00000000;
    int m_rowHeight = 16;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    CHGItem* m_firstDisplayed = nullptr;
    CHGItem* m_selected = nullptr;
    int m_labelColumnWidth = 120;
    std::map<std::string, std::unique_ptr<CHGItmComboCtrl>> m_choiceLists;
    ItemChangingCallback m_itemChanging;
    ItemChangedCallback m_itemChanged;
    ItemButtonCallback m_itemButton;
    Outils_Application::UiServices* m_services = nullptr;
    bool m_dragging = false;
    int m_dragStartColumn = 0;
    int m_wheelRemainder = 0; // wheel units short of a step
    ScrollBarState m_scrollBar;
    std::optional<ThemeColors> m_theme;
    std::vector<CHGItemGuard*> m_guards;
};

} // namespace Outils_Controles_HierarchicalGrid
