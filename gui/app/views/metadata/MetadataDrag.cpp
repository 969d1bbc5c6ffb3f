/*
 * Runs a drag of a measure or enum definition across registered drop targets, driven by global
 * pointer positions. Begin records the definition. Each Move finds the target window under the
 * point, asks it CanDrop, and records it as hovered with an accepting or refusing cursor. Release
 * drops on the target under the point, and Cancel ends with no drop. The hovered target always
 * gets DragLeave before the drag moves elsewhere or ends. Every public step finishes with Changed,
 * so the listener sees the settled state.
 */
#include "gui/app/views/metadata/MetadataDrag.h"

#include "gui/viewing/DataLayer.h"
#include "gui/app/views/metadata/MetadataDropTarget.h"

#include <QPoint>
#include <QWidget>

#include <algorithm>

namespace Application_Velmar {

using Metier_Velmar_DataModel::CVlmEnumDef;
using Metier_Velmar_DataModel::CVlmFieldDef;
using Metier_Velmar_DataModel::CVlmMeasureDef;

namespace {

bool WindowHolds(IVlmViewMetadataDropTarget* target, const QPoint& point)
{
    QWidget* window = target->GetDropWindow();
    // The point is tested in the window's client coordinates, and hidden windows never match.
    return window != nullptr && window->isVisible() && window->rect().contains(window->mapFromGlobal(point));
}

} // namespace

void CVlmMetadataDrag::AddDropTarget(IVlmViewMetadataDropTarget* target)
{
    // Null targets and targets already registered are ignored, so each target appears at most
    // once.
    if (target != nullptr && std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end())
        m_targets.push_back(target);
}

void CVlmMetadataDrag::RemoveDropTarget(IVlmViewMetadataDropTarget* target)
{
    // A removed hovered target is cleared without a DragLeave call.
    std::erase(m_targets, target);
    if (m_hovered == target)
        m_hovered = nullptr;
}

bool CVlmMetadataDrag::Begin(Persistance::CObject* object)
{
    if (IsDragging())
        return false;
    auto* definition = dynamic_cast<CVlmFieldDef*>(object);
    // Only measure and enum definitions can be dragged. Other field definitions and
    // non-definitions are refused.
    if (definition == nullptr ||
        (dynamic_cast<CVlmMeasureDef*>(definition) == nullptr && dynamic_cast<CVlmEnumDef*>(definition) == nullptr))
        return false;
    m_dragged = definition;
    m_hovered = nullptr;
    m_cursor = E_cursor::Refuse;
    Changed();
    return true;
}

void CVlmMetadataDrag::Move(const QPoint& point)
{
    if (!IsDragging())
        return;
    IVlmViewMetadataDropTarget* target = FindDropTarget(point);
    // When the pointer moves to another target, or off every target, the previous one is told to
    // drop its feedback before the new one is asked.
    if (target != m_hovered && m_hovered != nullptr) {
        Leave();
        m_cursor = E_cursor::Refuse;
    }
    if (target != nullptr) {
        const QPoint client = target->GetDropWindow()->mapFromGlobal(point);
        if (target->CanDrop(client, m_dragged)) {
            target->DragOver(client, m_dragged);
            m_hovered = target;
            m_cursor = E_cursor::Accept;
        } else {
            // The same target refusing at its new point loses its feedback as well.
            if (m_hovered != nullptr)
                Leave();
            m_cursor = E_cursor::Refuse;
        }
    }
    Changed();
}

void CVlmMetadataDrag::Release(const QPoint& point)
{
    if (!IsDragging())
        return;
    if (m_hovered != nullptr)
        Leave();
    if (IVlmViewMetadataDropTarget* target = FindDropTarget(point)) {
        const QPoint client = target->GetDropWindow()->mapFromGlobal(point);
        // The drop may change the model and show messages: the drag and its grab end first.
        CVlmFieldDef* dragged = m_dragged;
        End();
        Changed();
        // CanDrop is asked again with the saved pointer, because End has already cleared
        // m_dragged.
        if (target->CanDrop(client, dragged))
            target->Drop(client, dragged);
        return;
    }
    End();
    Changed();
}

void CVlmMetadataDrag::Cancel()
{
    if (!IsDragging())
        return;
    if (m_hovered != nullptr)
        Leave();
    End();
    Changed();
}

IVlmViewMetadataDropTarget* CVlmMetadataDrag::FindDropTarget(const QPoint& point) const
{
    // The hovered target is checked first, so where windows overlap the drag stays on its current
    // target.
    if (m_hovered != nullptr && WindowHolds(m_hovered, point))
        return m_hovered;
    for (IVlmViewMetadataDropTarget* target : m_targets)
        if (WindowHolds(target, point))
            return target;
    return nullptr;
}

void CVlmMetadataDrag::Leave()
{
    IVlmViewMetadataDropTarget* hovered = m_hovered;
    // The field is cleared before the callback, so the drag shows no hovered target while
    // DragLeave runs.
    m_hovered = nullptr;
    hovered->DragLeave();
}

void CVlmMetadataDrag::Changed()
{
    if (m_changed)
        m_changed();
}

void CVlmMetadataDrag::End()
{
    m_dragged = nullptr;
    m_hovered = nullptr;
    m_cursor = E_cursor::Arrow;
}

} // namespace Application_Velmar
