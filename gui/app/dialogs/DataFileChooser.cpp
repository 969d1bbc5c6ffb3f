/*
 * Shows a modal flat list of data files, each with a coloured icon, a name and a folder, and
 * returns the row and the file chosen. On first show, InitDialog fills the list from ListDataFiles
 * and keeps the rows in m_rows in the same order as the tree's top-level items. It picks the
 * starting row with InitialDataFileRow and sizes both columns with ChooserColumnWidth over pixel
 * widths measured in the list's font. accept turns the selected item's top-level index back into a
 * row of m_rows, and RunDataFileChooser passes the row index in and copies the index and file back
 * out on OK.
 */
#include "gui/app/dialogs/DataFileChooser.h"

#include "gui/core/StringTable.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Dialogue_Velmar {

namespace {

QString Text(const std::string& text)
{
    // The explicit length is passed, so the whole std::string is converted rather than reading up
    // to a terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A 16 x 16 sheet with a folded corner and a coloured band: blue for the main input file,
// green for the result file, grey for an additional file.
QIcon FileIcon(int kind)
{
    // The bands are indexed by icon kind; the clamp below maps any other kind to the nearest end,
    // so -1 gives blue and 5 gives grey.
    static const QColor bands[] = {QColor(40, 90, 200), QColor(30, 150, 60), QColor(130, 130, 130)};
    QPixmap pixmap(16, 16);
    // A transparent fill means only the sheet shape shows against the list background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Antialiasing is off so the one-pixel outline stays sharp on the 16-pixel grid.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The edge cut from (10,0) to (14,4) is the folded corner, and the two lines below draw its
    // inner crease.
    const QPolygon sheet({QPoint(2, 0), QPoint(10, 0), QPoint(14, 4), QPoint(14, 15), QPoint(2, 15)});
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(Qt::white);
    painter.drawPolygon(sheet);
    painter.drawLine(10, 0, 10, 4);
    painter.drawLine(10, 4, 14, 4);
    // The band covers x 4 to 12 and y 7 to 12, inside the sheet's x 2 to 14.
    painter.fillRect(QRect(4, 7, 9, 6), bands[std::clamp(kind, 0, 2)]);
    return QIcon(pixmap);
}

// This matches the 16 x 16 icon pixmap, so icons are shown without scaling.
constexpr int kIconSize = 16;

} // namespace

CDataFileChooser::CDataFileChooser(const Metier_Velmar::CVlmSimulationParameters* parameters, QWidget* parent)
    : QDialog(parent), m_parameters(parameters)
{
    setWindowTitle("Select a data file");
    m_list = new QTreeWidget(this);
    m_list->setObjectName("files");
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({Text(Outils_Application::LoadString(505)), Text(Outils_Application::LoadString(504))});
    m_list->header()->resizeSection(0, 250);
    m_list->header()->resizeSection(1, 300);
    // With stretch off, the widths set in InitDialog stay as computed instead of the last column
    // growing to fill the view.
    m_list->header()->setStretchLastSection(false);
    // Every row is top-level with no children, so no expand decoration is needed.
    m_list->setRootIsDecorated(false);
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet("QTreeView::item:hover { text-decoration: underline; }");
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDataFileChooser::UpdateOk);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Every row here is a file, so unlike the channel chooser only a null item needs guarding.
        if (item == nullptr)
            return;
        m_list->setCurrentItem(item);
        accept();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataFileChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataFileChooser::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(600, 250);
}

void CDataFileChooser::showEvent(QShowEvent* event)
{
    // Deferred to the first show so that a row index set after construction is used; a later show
    // keeps the list as built.
    if (!m_initialised)
        InitDialog();
    QDialog::showEvent(event);
}

void CDataFileChooser::InitDialog()
{
    m_initialised = true;
    // The rows are kept because accept maps the selected index back to its row's file.
    m_rows = ListDataFiles(m_parameters);
    // Each width list starts with its column's header text, so a column is never narrower than its
    // heading.
    std::vector<std::string> names{Outils_Application::LoadString(505)};
    std::vector<std::string> folders{Outils_Application::LoadString(504)};
    for (const SDataFileChooserRow& row : m_rows) {
        // Items are created in m_rows order, so top-level index i is row i.
        auto* item = new QTreeWidgetItem(m_list, {Text(row.name), Text(row.folder)});
        item->setIcon(0, FileIcon(row.icon));
        names.push_back(row.name);
        folders.push_back(row.folder);
    }
    // A negative result from InitialDataFileRow means no row starts selected.
    const int selected = InitialDataFileRow(m_rowIndex, m_rows.size());
    if (selected >= 0) {
        QTreeWidgetItem* item = m_list->topLevelItem(selected);
        m_list->setCurrentItem(item);
        item->setSelected(true);
    } else {
        m_list->clearSelection();
        // The current item is cleared as well, so no row looks focused and OK starts disabled.
        m_list->setCurrentItem(nullptr);
    }
    const QFontMetrics metrics(m_list->font());
    // Widths are measured in pixels using the list's own font, the same font the rows are drawn
    // in.
    const auto width = [&metrics](const std::string& text) { return metrics.horizontalAdvance(Text(text)); };
    m_list->header()->resizeSection(0, ChooserColumnWidth(names, width));
    m_list->header()->resizeSection(1, ChooserColumnWidth(folders, width));
    UpdateOk();
}

void CDataFileChooser::UpdateOk()
{
    // Every selectable row is a file, so any selection is enough to enable OK.
    m_ok->setEnabled(!m_list->selectedItems().isEmpty());
}

void CDataFileChooser::accept()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = m_list->indexOfTopLevelItem(selected.front());
    // The index is checked against m_rows because it is used to index that vector directly.
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size())
        return;
    // The row index and the file are set together, and only on success; an early return above
    // leaves both unchanged.
    m_rowIndex = index;
    m_dataFile = m_rows[static_cast<std::size_t>(index)].file;
    QDialog::accept();
}

bool RunDataFileChooser(QWidget* parent, CDataFileChooserArguments& arguments)
{
    CDataFileChooser chooser(arguments.parameters, parent);
    chooser.SetRowIndex(arguments.rowIndex);
    // On cancel, the row index and file in arguments keep their incoming values.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    arguments.rowIndex = chooser.GetRowIndex();
    arguments.dataFile = chooser.GetDataFile();
    return true;
}

} // namespace Dialogue_Velmar
