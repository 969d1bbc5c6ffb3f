#pragma once

class QPoint;
class QWidget;

namespace Metier_Velmar_DataModel {
class CVlmFieldDef;
}

namespace Application_Velmar {

// A view that takes measure and enum definitions dragged from the metadata tree. Points are
// in the client coordinates of the target's drop window. The tree calls DragOver and Drop
// only after CanDrop answered true at the same point.
class IVlmViewMetadataDropTarget {
public:
    virtual bool CanDrop(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) = 0;
    // Shows drop feedback.
    virtual void DragOver(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) = 0;
    // Removes any drop feedback.
    virtual void DragLeave() = 0;
    virtual bool Drop(const QPoint& point, Metier_Velmar_DataModel::CVlmFieldDef* definition) = 0;

    // Kept for the interface's shape; nothing calls them.
    virtual int GetDropEffect(const QPoint&) { return 0; }
    virtual bool WantsDragScroll(const QPoint&) { return false; }
    virtual void OnDragEnter(const QPoint&) {}
    virtual void OnDragScroll(const QPoint&) {}

    // The window whose client area receives drops.
    virtual QWidget* GetDropWindow() = 0;

protected:
    ~IVlmViewMetadataDropTarget() = default;
};

} // namespace Application_Velmar
