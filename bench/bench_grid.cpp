// User-interface latency of the property grid on a large tree: one repaint, one key press
// and one wheel step, each with the repaint it causes, from pages at the top, the middle
// and the bottom of 20,000 rows (the target is 50 ms each). Runs on the offscreen platform.
#include "bench/QtBenchmarkMain.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

using namespace Outils_Controles_HierarchicalGrid;

namespace {

constexpr int kSections = 1000;
constexpr int kRowsPerSection = 19; // 20,000 rows with the sections

// One shared grid: building it is not what is measured.
CHierarchicalGridControl& LargeGrid()
{
    static std::unique_ptr<CHierarchicalGridControl> grid;
    if (!grid) {
        grid = std::make_unique<CHierarchicalGridControl>();
        grid->resize(600, 900);
        grid->show();
        for (int s = 0; s < kSections; ++s) {
            auto* section = new CHGItmSection("Section " + std::to_string(s));
            grid->InsertItem(TVI_ROOT, section, TVI_LAST);
            for (int r = 0; r < kRowsPerSection; ++r)
                CHGItem::InsertItem(section, new CHGItmEdit("Row " + std::to_string(r), "12.345 m"), TVI_LAST);
        }
        QApplication::processEvents();
    }
    return *grid;
}

// Puts the page at the given fraction of the rows (0, 50, 100 percent) and selects its
// middle row.
void PlacePage(CHierarchicalGridControl& grid, int percent)
{
    const int total = grid.GetVisibleCount();
    grid.ScrollToIndex((total - grid.GetPageSize()) * percent / 100);
    const int middle = grid.GetVisibleIndex(grid.GetFirstDisplayedItem()) + grid.GetPageSize() / 2;
    grid.SelectItem(grid.GetVisibleItem(middle));
}

void BM_GridBuild20000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        CHierarchicalGridControl grid;
        grid.resize(600, 900);
        for (int s = 0; s < kSections; ++s) {
            auto* section = new CHGItmSection("Section " + std::to_string(s));
            grid.InsertItem(TVI_ROOT, section, TVI_LAST);
            for (int r = 0; r < kRowsPerSection; ++r)
                CHGItem::InsertItem(section, new CHGItmEdit("Row", "1"), TVI_LAST);
        }
        benchmark::DoNotOptimize(grid.GetScrollBar());
    }
}
BENCHMARK(BM_GridBuild20000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridRepaint(benchmark::State& state)
{
    CHierarchicalGridControl& grid = LargeGrid();
    PlacePage(grid, static_cast<int>(state.range(0)));
    for (auto _ : state)
        grid.viewport()->repaint();
}
BENCHMARK(BM_GridRepaint)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_GridKeyPress(benchmark::State& state)
{
    CHierarchicalGridControl& grid = LargeGrid();
    PlacePage(grid, static_cast<int>(state.range(0)));
    bool down = true;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(&grid, &key);
        grid.viewport()->repaint();
        down = !down;
    }
}
BENCHMARK(BM_GridKeyPress)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_GridWheelStep(benchmark::State& state)
{
    CHierarchicalGridControl& grid = LargeGrid();
    PlacePage(grid, static_cast<int>(state.range(0)));
    bool down = state.range(0) < 100;
    for (auto _ : state) {
        QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, down ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
        grid.viewport()->repaint();
        down = !down;
    }
}
BENCHMARK(BM_GridWheelStep)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
