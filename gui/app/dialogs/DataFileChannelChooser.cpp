/*
 * Shows a modal list of data file channels, grouped under bold header rows, and returns the one
 * the user picks. The tree is built once, on first show, from ListSensorChannels fed with the
 * parameters, sensor and channel set beforehand, so those setters must be called before the dialog
 * is shown. Each channel row stores its channel pointer in column 0 under kChannelRole, and header
 * rows store nothing. UpdateOk, accept and the activation handler all use that difference to tell
 * a channel from a header. accept copies the selected row's pointer into m_channel, and
 * RunDataFileChannelChooser joins the setters, exec and GetChannel into one call.
 */
#include "gui/app/dialogs/DataFileChannelChooser.h"

#include "gui/core/StringTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Dialogue_Velmar {

namespace {

QString Text(const std::string& text)
{
    // The explicit length is passed, so the whole std::string is converted rather than reading up
    // to a terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only channel rows set this role, so isValid() on it separates a channel row from a group header.
constexpr int kChannelRole = Qt::UserRole;

} // namespace

CDataFileChannelChooser::CDataFileChannelChooser(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Select a data file channel");
    m_list = new QTreeWidget(this);
    m_list->setObjectName("channels");
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({Text(Outils_Application::LoadString(501)), Text(Outils_Application::LoadString(502))});
    m_list->header()->resizeSection(0, 100);
    m_list->header()->resizeSection(1, 250);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse tracking lets the view see hover without a pressed button, which the hover underline
    // in the style sheet needs.
    m_list->setMouseTracking(true);
    m_list->setStyleSheet("QTreeView::item:hover { text-decoration: underline; }");
    // OK is re-evaluated on every selection change, so it follows the user's clicks.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDataFileChannelChooser::UpdateOk);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Activating a header row does nothing, because a header has no channel to return.
        if (item == nullptr || !item->data(0, kChannelRole).isValid())
            return;
        // The activated row is made current first, because accept reads selectedItems() and the
        // activated row might not be selected yet.
        m_list->setCurrentItem(item);
        accept();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataFileChannelChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataFileChannelChooser::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(400, 300);
}

void CDataFileChannelChooser::showEvent(QShowEvent* event)
{
    // Deferred to the first show so that values set after construction and before exec are used; a
    // later show keeps the tree already built.
    if (!m_initialised)
        InitDialog();
    QDialog::showEvent(event);
}

void CDataFileChannelChooser::InitDialog()
{
    m_initialised = true;
    const SChannelChooserList list = ListSensorChannels(m_parameters, m_sensor, m_channel);
    // Headers are kept in creation order so that each entry's group index finds its parent row.
    std::vector<QTreeWidgetItem*> groups;
    for (const SChannelChooserList::Group& group : list.groups) {
        auto* item = new QTreeWidgetItem(m_list, {Text(group.header)});
        item->setFirstColumnSpanned(true);
        item->setTextAlignment(0, Qt::AlignHCenter);
        // Enabled but not selectable, so clicking a header never selects it and never enables OK.
        item->setFlags(Qt::ItemIsEnabled);
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        item->setExpanded(true);
        groups.push_back(item);
    }
    for (const SChannelChooserList::Item& entry : list.items) {
        // std::vector::at throws if entry.group is not the index of a group built above.
        auto* item = new QTreeWidgetItem(groups.at(static_cast<std::size_t>(entry.group)), {Text(entry.name), Text(entry.path)});
        item->setData(0, kChannelRole, QVariant::fromValue(static_cast<void*>(entry.channel)));
        // m_items holds channel rows only, in list order, so list.selected and ChannelItem count
        // channels and skip headers.
        m_items.push_back(item);
    }
    m_list->expandAll();
    // A negative selected index starts the dialog with no row chosen and OK disabled.
    if (list.selected >= 0) {
        QTreeWidgetItem* current = m_items.at(static_cast<std::size_t>(list.selected));
        m_list->setCurrentItem(current);
        current->setSelected(true);
        m_list->scrollToItem(current);
    }
    // Called explicitly so that OK is also set correctly when nothing was preselected and no
    // selection signal fired.
    UpdateOk();
}

QTreeWidgetItem* CDataFileChannelChooser::ChannelItem(int index) const
{
    // With three channels, indices 0 to 2 return items, while -1 or 3 return null.
    return index >= 0 && static_cast<std::size_t>(index) < m_items.size() ? m_items[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

void CDataFileChannelChooser::UpdateOk()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    m_ok->setEnabled(!selected.isEmpty() && selected.front()->data(0, kChannelRole).isValid());
}

void CDataFileChannelChooser::accept()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // accept can be reached without the OK button, so with no channel row selected it returns and
    // the dialog stays open.
    if (selected.isEmpty() || !selected.front()->data(0, kChannelRole).isValid())
        return;
    // This undoes the void* wrapping done when the item was built.
    m_channel = static_cast<Metier_Velmar::CVlmDataFileChannel*>(selected.front()->data(0, kChannelRole).value<void*>());
    QDialog::accept();
}

bool RunDataFileChannelChooser(QWidget* parent, CDataFileChannelChooserArguments& arguments)
{
    CDataFileChannelChooser chooser(parent);
    chooser.SetParameters(arguments.parameters);
    chooser.SetSensor(arguments.sensor);
    chooser.SetChannel(arguments.channel);
    // On cancel or close, arguments.channel keeps the value it came in with.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    arguments.channel = chooser.GetChannel();
    return true;
}

} // namespace Dialogue_Velmar
