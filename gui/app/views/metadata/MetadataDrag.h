#pragma once

#include <functional>
#include <vector>

class QPoint;

namespace Metier_Velmar_DataModel {
class CVlmFieldDef;
}
namespace Persistance {
class CObject;
}

namespace Application_Velmar {

class IVlmViewMetadataDropTarget;

// The drag of a definition from the metadata tree onto the registered drop targets, without
// the system's drag and drop: the tree feeds it the pointer while it holds the mouse grab.
// Points are global (screen) coordinates. User-interface thread only.
class CVlmMetadataDrag {
public:
    // What the pointer shows during a drag: 760 over a target that accepts, 761 elsewhere.
    enum class E_cursor { Arrow, Accept, Refuse };

    // Called after every change of the drag or of its cursor, once the state is settled.
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    // Appends a target unless it is registered already; targets are not owned.
    void AddDropTarget(IVlmViewMetadataDropTarget* target);
    // Forgets a target that goes away (it gets no DragLeave).
    void RemoveDropTarget(IVlmViewMetadataDropTarget* target);
    const std::vector<IVlmViewMetadataDropTarget*>& GetDropTargets() const { return m_targets; }

    // Starts dragging a measure or enum definition; false, nothing started, for any other
    // object or while a drag is under way.
    bool Begin(Persistance::CObject* object);
    void Move(const QPoint& point);
    // Drops on the target under the point when it accepts, then ends the drag.
    void Release(const QPoint& point);
    // Ends the drag without a drop (Escape, grab lost).
    void Cancel();

    bool IsDragging() const { return m_dragged != nullptr; }
    Metier_Velmar_DataModel::CVlmFieldDef* GetDragged() const { return m_dragged; }
    IVlmViewMetadataDropTarget* GetHovered() const { return m_hovered; }
    E_cursor GetCursor() const { return m_cursor; }

    // The hovered target when the point is in its window, else the first registered target
    // whose visible window holds the point; null when none does.
    IVlmViewMetadataDropTarget* FindDropTarget(const QPoint& point) const;

private:
    void Leave();
    void End();
    void Changed();

    std::vector<IVlmViewMetadataDropTarget*> m_targets;
    Metier_Velmar_DataModel::CVlmFieldDef* m_dragged = nullptr;
    IVlmViewMetadataDropTarget* m_hovered = nullptr;
    E_cursor m_cursor = E_cursor::Arrow;
    std::function<void()> m_changed;
};

} // namespace Application_Velmar
