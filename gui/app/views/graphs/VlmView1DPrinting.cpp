// The graph view's copy to the clipboard and its printing.
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/document/Document.h"
#include "gui/core/UiServices.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"
#include "gui/app/views/graphs/VlmView1D.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>

namespace Application_Velmar {

namespace {

// Text ids passed to ShowMessage for the two copy failures.
constexpr int kSvgFailedText = 804;
constexpr int kClipboardFailedText = 805;

// The wait cursor for the life of the object.
class CWaitCursor {
public:
    // The override cursor is restored on every return path, including the early returns in
    // OnCopyGraph and PrintGraphs. Copying is deleted so the restore cannot run twice.
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Draws the graph with its frame one pixel around, its top-left corner at (0, 0).
void DrawFramed(CVlmView1D::GraphPortlet& graph, QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Moves the graph's top-left to (1,1), leaving a pixel for the frame on each side. That is why
    // the rendering sizes are Width+2 by Height+2. For example, left 40 and top 300 give
    // translate(-39,-299).
    painter.translate(1 - graph.GetRect().left, 1 - graph.GetRect().top);
    graph.Draw(painter);
}

// Clears a flag of the graph for a copy or a print and gives it back afterwards.
class CScopedGraphFlags {
public:
    // The time cursor is always hidden. With all set, the selection and drop highlight are also
    // cleared. The destructor puts back the values seen at construction. Copies pass false and
    // keep the selection look; printing passes true.
    CScopedGraphFlags(CVlmView1D::GraphPortlet& graph, bool all)
        : m_graph(graph), m_all(all), m_selected(graph.IsSelected()), m_highlight(graph.HasDropHighlight()),
          m_cursor(graph.IsCursorVisible())
    {
        m_graph.SetCursorVisible(false);
        if (m_all) {
            m_graph.SetSelected(false);
            m_graph.SetDropHighlight(false);
        }
    }
    ~CScopedGraphFlags()
    {
        m_graph.SetCursorVisible(m_cursor);
        if (m_all) {
            m_graph.SetSelected(m_selected);
            m_graph.SetDropHighlight(m_highlight);
        }
    }
    CScopedGraphFlags(const CScopedGraphFlags&) = delete;
    CScopedGraphFlags& operator=(const CScopedGraphFlags&) = delete;

private:
    CVlmView1D::GraphPortlet& m_graph;
    bool m_all;
    bool m_selected;
    bool m_highlight;
    bool m_cursor;
};

} // namespace

// Writes SVG into svg through a buffer. It fails on an empty rectangle, or when painting cannot
// begin, end or produce any bytes. The return value is computed before the locals are destroyed,
// so the whole drawing is done with the flags cleared.
bool CVlmView1D::RenderGraphSvg(GraphPortlet& graph, QByteArray& svg)
{
    const QSize size(graph.GetRect().Width() + 2, graph.GetRect().Height() + 2);
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    CScopedGraphFlags flags(graph, false);
    DrawFramed(graph, painter);
    return painter.end() && !svg.isEmpty();
}

QImage CVlmView1D::RenderGraphImage(GraphPortlet& graph)
{
    const QSize size(graph.GetRect().Width() + 2, graph.GetRect().Height() + 2);
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // The white fill keeps the PNG from having a transparent background.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    CScopedGraphFlags flags(graph, false);
    DrawFramed(graph, painter);
    return image;
}

// Puts SVG and PNG renderings of the selected graph on the clipboard in one QMimeData. An SVG
// failure aborts with a message. A PNG that fails to encode is added as empty data without a
// message.
void CVlmView1D::OnCopyGraph()
{
    if (m_selected == nullptr || !HasProject())
        return;
    CWaitCursor wait;
    Outils_Application::UiServices& ui = m_services.document->GetUiServices();
    QByteArray svg;
    if (!RenderGraphSvg(*m_selected, svg)) {
        ui.ShowMessage(kSvgFailedText, Outils_Application::MessageIcon::Warning);
        return;
    }
    const QImage image = RenderGraphImage(*m_selected);
    QByteArray png;
    QBuffer pngBuffer(&png);
    if (pngBuffer.open(QIODevice::WriteOnly))
        image.save(&pngBuffer, "PNG");
    auto* mime = new QMimeData();
    mime->setData(QStringLiteral("image/svg+xml"), svg);
    mime->setData(QStringLiteral("image/png"), png);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        // setMimeData was never called, so ownership was not handed over and the data is freed
        // here.
        delete mime;
        ui.ShowMessage(kClipboardFailedText, Outils_Application::MessageIcon::Warning);
        return;
    }
    clipboard->setMimeData(mime);
    // Reads back the clipboard to confirm the SVG format was accepted; if not, the failure message
    // is shown.
    const QMimeData* held = clipboard->mimeData();
    if (held == nullptr || !held->hasFormat(QStringLiteral("image/svg+xml")))
        ui.ShowMessage(kClipboardFailedText, Outils_Application::MessageIcon::Warning);
}

SPrintMargins CVlmView1D::PrintMargins() const
{
    SPrintMargins margins;
    // Without a configuration, the SPrintMargins defaults are used.
    if (const auto* configuration = m_services.configuration) {
        const auto& printing = *configuration->m_printing;
        margins.left = printing.m_margins->m_left->GetDouble();
        margins.right = printing.m_margins->m_right->GetDouble();
        margins.top = printing.m_margins->m_top->GetDouble();
        margins.bottom = printing.m_margins->m_bottom->GetDouble();
        margins.verticalSpacing = printing.m_verticalSpacing->GetDouble();
    }
    return margins;
}

namespace {

SPrinterPage PageOf(QPrinter& printer)
{
    const int resolution = printer.resolution();
    // Pixel rectangles of the whole sheet and of its printable area at the printer resolution. The
    // offsets are the gap between the sheet edge and the printable area.
    const QRect full = printer.pageLayout().fullRectPixels(resolution);
    const QRect paint = printer.pageLayout().paintRectPixels(resolution);
    SPrinterPage page;
    page.physicalWidth = full.width();
    page.physicalHeight = full.height();
    page.pixelsPerInchX = resolution;
    page.pixelsPerInchY = resolution;
    page.physicalOffsetX = paint.left() - full.left();
    page.physicalOffsetY = paint.top() - full.top();
    return page;
}

} // namespace

// Extents are listed in m_graphs order, so the graph index in each placement maps straight back
// into m_graphs.
std::vector<SPrintedPageInfo> CVlmView1D::Paginate(const SPrinterPage& page) const
{
    std::vector<SGraphExtent> extents;
    for (const auto& graph : m_graphs)
        extents.push_back({graph->GetRect().Width(), graph->GetRect().Height()});
    return PaginateGraphs(extents, page, PrintMargins());
}

// Returns the number of pages printed: 0 when there are no graphs or painting cannot begin.
int CVlmView1D::PrintGraphs(QPrinter& printer)
{
    if (m_graphs.empty())
        return 0;
    CWaitCursor wait;
    const SPrinterPage page = PageOf(printer);
    const SPrintMargins margins = PrintMargins();
    const std::vector<SPrintedPageInfo> pages = Paginate(page);
    std::vector<SGraphExtent> extents;
    for (const auto& graph : m_graphs)
        extents.push_back({graph->GetRect().Width(), graph->GetRect().Height()});

    // A zero page range means print everything. The end is clamped to the real page count, so a
    // 2..9 request on 5 pages prints 2..5. A start beyond the count prints nothing.
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? std::min<int>(printer.toPage(), int(pages.size())) : int(pages.size());
    QPainter painter;
    int printed = 0;
    for (int number = first; number <= last; ++number) {
        // The painter begins on the printer for the first page only; each later page needs
        // newPage. A newPage failure keeps the pages already printed.
        if (printed == 0) {
            if (!painter.begin(&printer))
                return 0;
        } else if (!printer.newPage()) {
            break;
        }
        // Page numbers are 1-based, and last never exceeds the page count, so the index is in
        // range.
        for (const SPrintedGraphPlace& place : PlacePrintedGraphs(pages[std::size_t(number - 1)], extents, page, margins)) {
            GraphPortlet& graph = *m_graphs[place.graph];
            QPicture picture;
            {
                QPainter recorder(&picture);
                CScopedGraphFlags flags(graph, true);
                recorder.setRenderHint(QPainter::Antialiasing, true);
                recorder.translate(-graph.GetRect().left, -graph.GetRect().top);
                graph.Draw(recorder);
            }
            // Recorded at the graph's own origin, the drawing spans Width+1 pixels. For example,
            // width 399 into a 1600-pixel slot scales by 1600/400 = 4.
            const double recordedWidth = graph.GetRect().Width() + 1;
            const double recordedHeight = graph.GetRect().Height() + 1;
            painter.save();
            painter.translate(place.x, place.y);
            painter.scale(place.width / recordedWidth, place.height / recordedHeight);
            painter.drawPicture(0, 0, picture);
            painter.restore();
        }
        ++printed;
    }
    if (printed > 0)
        painter.end();
    return printed;
}

void CVlmView1D::OnFilePrint(bool direct)
{
    if (m_graphs.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!direct) {
        QPrintDialog dialog(&printer, this);
        // The dialog's range uses the printer's pagination before any change made in the dialog.
        // PrintGraphs paginates again from the final settings and clamps the range.
        dialog.setMinMax(1, int(Paginate(PageOf(printer)).size()));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintGraphs(printer);
}

void CVlmView1D::OnFilePrintPreview()
{
    if (m_graphs.empty())
        return;
    QPrintPreviewDialog dialog(this);
    // The preview repaints through PrintGraphs each time it requests pages.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintGraphs(*printer); });
    dialog.exec();
}

} // namespace Application_Velmar
