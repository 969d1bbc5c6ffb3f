/*
 * Shows the project's data layers as a one-column tree. Each present layer with measure or enum
 * definitions gets a root item, with one child per definition. Roots are grouped by data file in
 * the order input, output, then external files. Three maps keep the tree in step with the model:
 * layer to root item, and each file to the first and last roots of its contiguous block. The
 * document's update hints rebuild, add, remove, prune or resynchronise these blocks. Items store
 * their object's address, and roots also their layer's address. Mouse and key events drive a
 * CVlmMetadataDrag, which grabs the mouse and overrides the cursor while a drag runs. The drag is
 * cancelled whenever the items, the document, the focus or the window activation change under it.
 */
#include "gui/app/views/metadata/ViewMetadata.h"

#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/document/Document.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/viewing/DataModel.h"
#include "gui/app/views/metadata/LayerCaption.h"
#include "gui/app/views/metadata/MetadataArtwork.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace Application_Velmar {

using Metier_Velmar::CVlmDataFile;
using Metier_Velmar_DataModel::CVlmDataLayer;

namespace {

constexpr int kObjectRole = Qt::UserRole;     // the object shown
constexpr int kLayerRole = Qt::UserRole + 1; // a root item's layer, as a layer address

// The address is stored as an integer and read back by ItemObject.
void SetItemObject(QTreeWidgetItem* item, Persistance::CObject* object)
{
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

} // namespace

// Both drag cursors are rendered once here, and the five images are cached in m_images indexed by
// E_metadataImage.
CVlmViewMetadata::CVlmViewMetadata(CVlmDocument* document,
                                   const Application_Velmar_Configuration::CVlmCnfConfigFile* configuration,
                                   QWidget* parent)
    : QTreeWidget(parent), m_document(document), m_configuration(configuration),
      m_acceptCursor(MetadataDragCursor(true)), m_refuseCursor(MetadataDragCursor(false))
{
    for (int image = 0; image < 5; ++image)
        m_images[image] = MetadataImage(image);
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setUniformRowHeights(true);
    // After every drag change the listener sets or releases the mouse grab and the override
    // cursor.
    m_drag.SetChangeListener([this] { UpdateDragPointer(); });
}

CVlmViewMetadata::~CVlmViewMetadata()
{
    // Cancelling before the listener is cleared lets UpdateDragPointer release the grab and
    // restore the cursor.
    m_drag.Cancel();
    m_drag.SetChangeListener({});
}

void CVlmViewMetadata::OnInitialUpdate()
{
    // Without a project the tree is hidden. Rebuild still runs so that it is emptied.
    const bool hasProject = m_document != nullptr && m_document->GetProject() != nullptr;
    setVisible(hasProject);
    Rebuild();
}

void CVlmViewMetadata::SetDocument(CVlmDocument* document)
{
    // The dragged definition belongs to the old document's model, so the drag ends before the
    // document is switched.
    m_drag.Cancel();
    m_document = document;
    OnInitialUpdate();
}

void CVlmViewMetadata::OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object)
{
    // Hints that concern a file do nothing when the object is not a data file.
    auto* dataFile = dynamic_cast<CVlmDataFile*>(object);
    switch (hint) {
    case kHintRefreshAll:
        Rebuild();
        break;
    case kHintDataFileAdded:
        if (dataFile != nullptr)
            OnDataFileAdded(dataFile);
        break;
    case kHintDataFileRemoving:
        if (dataFile != nullptr)
            OnDataFileRemoved(dataFile);
        break;
    case kHintChannelFound:
        if (dataFile != nullptr)
            SyncFileLayers(dataFile);
        break;
    case kHintDataModelRebuilt:
        if (dataFile != nullptr)
            OnDataFileUpdated(dataFile);
        break;
    default:
        break;
    }
}

std::string CVlmViewMetadata::LayerText(const CVlmDataLayer& layer) const
{
    // Without a configuration, layers are shown translated and without their name.
    bool translate = true;
    bool displayName = false;
    if (m_configuration != nullptr) {
        translate = m_configuration->m_viewMetadata->m_translateChannelLabel->GetBool();
        displayName = m_configuration->m_viewMetadata->m_displayChannelLabel->GetBool();
    }
    const auto* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    const auto kind = DataFileKind(project != nullptr ? project->GetParameters() : nullptr, layer.m_dataFile);
    return LayerCaption(layer, kind, translate, displayName, m_document);
}

QTreeWidgetItem* CVlmViewMetadata::InsertLayer(CVlmDataLayer* layer, int index)
{
    // Absent layers and layers without definitions get no item. Null tells callers that nothing
    // was inserted.
    if (layer == nullptr || !layer->m_present || (layer->m_measureDefs.empty() && layer->m_enumDefs.empty()))
        return nullptr;
    // A project with parameters is required here. Every caller checks for it first.
    const auto* project = m_document->GetProject();
    int image = kImageExternalLayer;
    switch (DataFileKind(project->GetParameters(), layer->m_dataFile)) {
    case E_dataFileKind::Input:
        image = kImageInputLayer;
        break;
    case E_dataFileKind::Output:
        image = kImageOutputLayer;
        break;
    case E_dataFileKind::External:
        break;
    }
    auto* item = new QTreeWidgetItem();
    item->setText(0, QString::fromStdString(LayerText(*layer)));
    item->setIcon(0, m_images[image]);
    item->setToolTip(0, QString::fromStdString(layer->m_description));
    SetItemObject(item, layer);
    item->setData(0, kLayerRole, QVariant::fromValue(reinterpret_cast<quintptr>(layer)));
    for (const auto& definition : layer->m_measureDefs) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, QString::fromStdString(definition->m_name));
        child->setIcon(0, m_images[kImageMeasureDef]);
        child->setToolTip(0, QString::fromStdString(definition->m_description));
        SetItemObject(child, definition.get());
    }
    for (const auto& definition : layer->m_enumDefs) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, QString::fromStdString(definition->m_name));
        child->setIcon(0, m_images[kImageEnumDef]);
        child->setToolTip(0, QString::fromStdString(definition->m_description));
        SetItemObject(child, definition.get());
    }
    // The index is clamped: 7 with four roots appends at 4.
    insertTopLevelItem(std::clamp(index, 0, topLevelItemCount()), item);
    item->setExpanded(false);
    m_layerItems[layer] = item;
    return item;
}

QTreeWidgetItem* CVlmViewMetadata::InsertFileLayers(CVlmDataFile* dataFile, int index)
{
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* last = nullptr;
    // Layers already shown are skipped. Each new root goes just after the previous one, so the
    // file's block stays contiguous and in model order.
    for (CVlmDataLayer* layer : ModelLayersOf(dataFile)) {
        if (m_layerItems.count(layer) != 0)
            continue;
        if (QTreeWidgetItem* item = InsertLayer(layer, index)) {
            if (first == nullptr)
                first = item;
            last = item;
            index = indexOfTopLevelItem(item) + 1;
        }
    }
    // A file with no shown layer is dropped from the maps, so it has no stale block bounds.
    if (first == nullptr) {
        ForgetFile(dataFile);
        return nullptr;
    }
    m_firstItems[dataFile] = first;
    m_lastItems[dataFile] = last;
    return last;
}

void CVlmViewMetadata::Rebuild()
{
    // The drag ends before clear deletes the items it started from.
    m_drag.Cancel();
    clear();
    m_firstItems.clear();
    m_lastItems.clear();
    m_layerItems.clear();
    const auto* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    if (project == nullptr || project->GetDataModel() == nullptr || project->GetParameters() == nullptr)
        return;
    // Each file's block is appended after the previous file's block, in ProjectFiles order.
    for (CVlmDataFile* dataFile : ProjectFiles())
        InsertFileLayers(dataFile, topLevelItemCount());
    if (topLevelItemCount() > 0)
        scrollToItem(topLevelItem(0));
}

void CVlmViewMetadata::OnDataFileAdded(CVlmDataFile* dataFile)
{
    const auto* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    if (project == nullptr || project->GetDataModel() == nullptr || project->GetParameters() == nullptr)
        return;
    // The block goes just after the last root of the nearest earlier file that has roots.
    InsertFileLayers(dataFile, InsertionIndexOf(dataFile));
    if (QTreeWidgetItem* first = FirstItemOfFile(dataFile))
        scrollToItem(first);
}

void CVlmViewMetadata::OnDataFileRemoved(CVlmDataFile* dataFile)
{
    // The drag may hold a definition of the file.
    if (m_drag.IsDragging() && m_drag.GetDragged()->m_layer != nullptr &&
        m_drag.GetDragged()->m_layer->m_dataFile == dataFile) {
        m_drag.Cancel();
    }
    // Map entries are erased before their items are deleted. Deleting a QTreeWidgetItem also takes
    // it out of the tree.
    for (auto it = m_layerItems.begin(); it != m_layerItems.end();) {
        QTreeWidgetItem* item = it->second;
        // The layer is still alive: hint 2 comes before the file leaves the model.
        if (it->first->m_dataFile == dataFile) {
            it = m_layerItems.erase(it);
            delete item;
        } else {
            ++it;
        }
    }
    ForgetFile(dataFile);
}

void CVlmViewMetadata::SyncFileLayers(CVlmDataFile* dataFile)
{
    const auto* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    if (project == nullptr || project->GetDataModel() == nullptr || project->GetParameters() == nullptr)
        return;
    // A file without roots is handled as a newly added file.
    if (FirstItemOfFile(dataFile) == nullptr) {
        OnDataFileAdded(dataFile);
        return;
    }
    // Walks the file's block from its first root, matching roots to the model's layers in order.
    int current = indexOfTopLevelItem(FirstItemOfFile(dataFile));
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* last = nullptr;
    for (CVlmDataLayer* layer : ModelLayersOf(dataFile)) {
        QTreeWidgetItem* item = nullptr;
        QTreeWidgetItem* atCurrent = current < topLevelItemCount() ? topLevelItem(current) : nullptr;
        // A layer already at the current position is kept. An unshown layer is inserted there. A
        // layer shown elsewhere is skipped and does not count toward the block bounds. For
        // example, block [A, C] and model A, B, C: A matches, B is inserted at position 1, C
        // matches.
        if (atCurrent != nullptr && ItemObject(atCurrent) == layer) {
            item = atCurrent;
            ++current;
        } else if (m_layerItems.count(layer) == 0) {
            item = InsertLayer(layer, current);
            if (item != nullptr)
                ++current;
        }
        if (item != nullptr) {
            if (first == nullptr)
                first = item;
            last = item;
        }
    }
    if (first == nullptr) {
        ForgetFile(dataFile);
        return;
    }
    m_firstItems[dataFile] = first;
    m_lastItems[dataFile] = last;
}

// Roots of the file whose layer has left the model are pruned first. SyncFileLayers then adds new
// layers, and it runs even when the file had no roots.
void CVlmViewMetadata::OnDataFileUpdated(CVlmDataFile* dataFile)
{
    const auto* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    if (project == nullptr || project->GetDataModel() == nullptr)
        return;
    const auto* model = project->GetDataModel();
    QTreeWidgetItem* first = FirstItemOfFile(dataFile);
    QTreeWidgetItem* last = LastItemOfFile(dataFile);
    if (first != nullptr && last != nullptr) {
        const int begin = indexOfTopLevelItem(first);
        const int end = indexOfTopLevelItem(last);
        QTreeWidgetItem* newFirst = nullptr;
        QTreeWidgetItem* newLast = nullptr;
        std::vector<QTreeWidgetItem*> gone;
        // i >= 0 stops the scan when the first root is no longer in the tree and its index is -1.
        for (int i = begin; i >= 0 && i <= end; ++i) {
            QTreeWidgetItem* item = topLevelItem(i);
            // The layer may be gone: only its address is compared.
            const auto* held = reinterpret_cast<const CVlmDataLayer*>(item->data(0, kLayerRole).value<quintptr>());
            if (model->ContainsLayer(held, dataFile)) {
                if (newFirst == nullptr)
                    newFirst = item;
                newLast = item;
            } else {
                gone.push_back(item);
            }
        }
        // Deletion waits until the scan ends, because removing roots shifts the indices being
        // scanned.
        for (QTreeWidgetItem* item : gone)
            DeleteRootItem(item);
        if (newFirst == nullptr) {
            ForgetFile(dataFile);
        } else {
            m_firstItems[dataFile] = newFirst;
            m_lastItems[dataFile] = newLast;
        }
    }
    SyncFileLayers(dataFile);
}

QTreeWidgetItem* CVlmViewMetadata::ItemOfLayer(const CVlmDataLayer* layer) const
{
    const auto it = m_layerItems.find(layer);
    return it == m_layerItems.end() ? nullptr : it->second;
}

QTreeWidgetItem* CVlmViewMetadata::FirstItemOfFile(const CVlmDataFile* dataFile) const
{
    const auto it = m_firstItems.find(dataFile);
    return it == m_firstItems.end() ? nullptr : it->second;
}

QTreeWidgetItem* CVlmViewMetadata::LastItemOfFile(const CVlmDataFile* dataFile) const
{
    const auto it = m_lastItems.find(dataFile);
    return it == m_lastItems.end() ? nullptr : it->second;
}

Persistance::CObject* CVlmViewMetadata::ItemObject(const QTreeWidgetItem* item)
{
    if (item == nullptr)
        return nullptr;
    // An item without stored data reads as 0, which gives null.
    return reinterpret_cast<Persistance::CObject*>(item->data(0, kObjectRole).value<quintptr>());
}

// Returns the position just after the last root of the latest earlier file that has roots, or 0 if
// none has. With input roots at 0 to 2 and no output roots, an external file gets 3.
int CVlmViewMetadata::InsertionIndexOf(const CVlmDataFile* dataFile) const
{
    int index = 0;
    for (CVlmDataFile* earlier : ProjectFiles()) {
        if (earlier == dataFile)
            break;
        if (QTreeWidgetItem* last = LastItemOfFile(earlier))
            index = indexOfTopLevelItem(last) + 1;
    }
    return index;
}

// Missing input or output files are skipped. External files follow in the parameters' order.
std::vector<CVlmDataFile*> CVlmViewMetadata::ProjectFiles() const
{
    std::vector<CVlmDataFile*> files;
    const auto* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    if (project == nullptr || project->GetParameters() == nullptr)
        return files;
    const auto* parameters = project->GetParameters();
    if (parameters->m_inputDataFile)
        files.push_back(parameters->m_inputDataFile.get());
    if (parameters->m_outputDataFile)
        files.push_back(parameters->m_outputDataFile.get());
    for (const auto& file : parameters->m_externalDataFiles)
        files.push_back(file.get());
    return files;
}

// The layers keep the data model's order, which is the order the tree shows.
std::vector<CVlmDataLayer*> CVlmViewMetadata::ModelLayersOf(const CVlmDataFile* dataFile) const
{
    std::vector<CVlmDataLayer*> layers;
    const auto* project = m_document != nullptr ? m_document->GetProject() : nullptr;
    if (project == nullptr || project->GetDataModel() == nullptr)
        return layers;
    for (const auto& layer : project->GetDataModel()->m_layers)
        if (layer->m_dataFile == dataFile)
            layers.push_back(layer.get());
    return layers;
}

void CVlmViewMetadata::ForgetFile(const CVlmDataFile* dataFile)
{
    m_firstItems.erase(dataFile);
    m_lastItems.erase(dataFile);
}

void CVlmViewMetadata::DeleteRootItem(QTreeWidgetItem* item)
{
    // At most one map entry points to a root, so the search stops at the first match.
    for (auto it = m_layerItems.begin(); it != m_layerItems.end(); ++it) {
        if (it->second == item) {
            m_layerItems.erase(it);
            break;
        }
    }
    if (m_drag.IsDragging()) {
        // A definition of the item's layer may be the one dragged.
        for (int i = 0; i < item->childCount(); ++i) {
            // The drag is cancelled before the child items holding its definition are deleted.
            if (ItemObject(item->child(i)) == m_drag.GetDragged()) {
                m_drag.Cancel();
                break;
            }
        }
    }
    delete item;
}

bool CVlmViewMetadata::BeginDrag(QTreeWidgetItem* item)
{
    // Only child items, which are definitions, can start a drag. Begin further accepts only
    // measure and enum definitions.
    return item != nullptr && item->parent() != nullptr && m_drag.Begin(ItemObject(item));
}

void CVlmViewMetadata::UpdateDragPointer()
{
    if (m_drag.IsDragging()) {
        const QCursor& cursor =
            m_drag.GetCursor() == CVlmMetadataDrag::E_cursor::Accept ? m_acceptCursor : m_refuseCursor;
        // The viewport grabs the mouse once, at the drag's first change.
        if (!m_grabbing) {
            m_grabber = viewport();
            m_grabber->grabMouse();
            m_grabbing = true;
        }
        // The override cursor is set once and then only changed, so a single restore undoes it on
        // Qt's cursor stack.
        if (m_cursorOverridden) {
            QGuiApplication::changeOverrideCursor(cursor);
        } else {
            QGuiApplication::setOverrideCursor(cursor);
            m_cursorOverridden = true;
        }
        return;
    }
    if (m_grabbing) {
        if (m_grabber)
            m_grabber->releaseMouse();
        m_grabbing = false;
    }
    if (m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
}

void CVlmViewMetadata::mousePressEvent(QMouseEvent* event)
{
    // Presses during a drag are swallowed.
    if (m_drag.IsDragging()) {
        event->accept();
        return;
    }
    // Only a left press arms a drag.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPoint = event->position().toPoint();
    QTreeWidget::mousePressEvent(event);
}

void CVlmViewMetadata::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag.IsDragging()) {
        m_drag.Move(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // A drag starts once the pointer has moved at least the start distance in Manhattan length:
    // from (10, 10) to (13, 12) is 5.
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed whether or not the drag starts, so one press tries only once.
        m_pressed = false;
        if (BeginDrag(itemAt(m_pressPoint))) {
            // The first Move runs at once, so the hover and cursor match the pointer without
            // waiting for another event.
            m_drag.Move(event->globalPosition().toPoint());
            event->accept();
            return;
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CVlmViewMetadata::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    if (m_drag.IsDragging()) {
        // Only a left release drops. Other releases are swallowed and the drag goes on.
        if (event->button() == Qt::LeftButton) {
            m_drag.Release(event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CVlmViewMetadata::keyPressEvent(QKeyEvent* event)
{
    // Escape ends the drag without a drop. Other keys reach the tree as usual.
    if (m_drag.IsDragging() && event->key() == Qt::Key_Escape) {
        m_drag.Cancel();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CVlmViewMetadata::focusOutEvent(QFocusEvent* event)
{
    // Losing focus cancels the drag, so it never stays active without the tree.
    if (m_drag.IsDragging()) {
        m_drag.Cancel();
    }
    QTreeWidget::focusOutEvent(event);
}

void CVlmViewMetadata::changeEvent(QEvent* event)
{
    // The window becoming inactive cancels the drag, ending its grab and cursor.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_drag.IsDragging()) {
        m_drag.Cancel();
    }
    QTreeWidget::changeEvent(event);
}

} // namespace Application_Velmar
