#pragma once

#include "gui/grid/model/GridPainter.h"
#include "gui/grid/model/HierarchicalGrid.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A grid without a window that records what it would ask of one: repaints, scroll bars and
// editors. Editors "open" by remembering their row. Dialogs go through the UiServices the
// test sets (a FakeUiServices).
class RecordingGrid : public Outils_Controles_HierarchicalGrid::CHierarchicalGrid {
public:
    using CGridRect = Outils_Controles_HierarchicalGrid::CGridRect;
    using GridColor = Outils_Controles_HierarchicalGrid::GridColor;

    // A grid of width x height pixels with rows rowHeight high.
    RecordingGrid(int width = 300, int height = 100, int rowHeight = 20);

    void Invalidate() override { ++invalidations; }
    void InvalidateRect(const CGridRect& rect) override { invalidatedRects.push_back(rect); }
    void ApplyScrollBar(const ScrollBarState& state) override { scrollBars.push_back(state); }
    bool CreateChoiceListWindow(Outils_Controles_HierarchicalGrid::CHGItmComboCtrl&) override;
    bool OpenTextEditor(Outils_Controles_HierarchicalGrid::CHGItmEdit& row, const CGridRect& item) override;
    bool OpenChoiceList(Outils_Controles_HierarchicalGrid::CHGItmCombo& row,
                        Outils_Controles_HierarchicalGrid::CHGItmComboCtrl& list,
                        const CGridRect& item) override;
    // Counts the calls, each seeing where the rows still are; `onRowsMoving` runs in it.
    void RowsAboutToMove() override;

    int invalidations = 0;
    std::vector<CGridRect> invalidatedRects;
    std::vector<ScrollBarState> scrollBars;
    bool listWindowsFail = false;
    // The last editor or list opened, with its item rectangle.
    Outils_Controles_HierarchicalGrid::CHGItem* editedRow = nullptr;
    CGridRect editedRect;
    int editorsOpened = 0;
    int listsOpened = 0;
    // The first displayed row's index at each RowsAboutToMove.
    std::vector<int> rowsMoving;
    std::function<void()> onRowsMoving;
};

// Records the drawing calls of a paint.
class RecordingPainter : public Outils_Controles_HierarchicalGrid::IGridPainter {
public:
    using CGridRect = Outils_Controles_HierarchicalGrid::CGridRect;
    using GridColor = Outils_Controles_HierarchicalGrid::GridColor;

    struct Call {
        char kind = 0; // 'F' fill, 'R' frame, 'L' line, 'T' text
        CGridRect rect;
        GridColor color = 0;
        std::string text;
        bool bold = false;
        unsigned flags = 0;
    };

    void FillRect(const CGridRect& rect, GridColor color) override;
    void FrameRect(const CGridRect& rect, GridColor color) override;
    void Line(int x1, int y1, int x2, int y2, GridColor color) override;
    void Text(const CGridRect& rect, std::string_view text, bool bold, GridColor color,
              unsigned flags) override;

    // The text calls in order.
    std::vector<Call> Texts() const;
    std::vector<Call> calls;
};

} // namespace testsupport
