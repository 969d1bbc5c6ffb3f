/*
 * Drives one text edit of a row through a guard that drops the row when it is deleted; Browse and
 * End reach the row only while Row() is non-null.
 */
#include "gui/grid/model/HGTextEditSession.h"

#include "gui/grid/model/HGItmEdit.h"

namespace Outils_Controles_HierarchicalGrid {

CHGTextEditSession::CHGTextEditSession(CHGItmEdit& row, std::function<void()> onRowLost)
    : m_guard(&row, std::move(onRowLost))
{
}

CHGItmEdit* CHGTextEditSession::Row() const
{
    return m_guard.As<CHGItmEdit>();
}

bool CHGTextEditSession::Browse(std::string& text)
{
    CHGItmEdit* row = Row();
    return row && !m_ended ? row->OnBrowse(text) : false;
}

void CHGTextEditSession::End(bool cancel, std::string text)
{
    if (m_ended)
        return;
    m_ended = true;
    CHGItmEdit* row = Row();
    if (!row)
        return;
    const bool accepted = row->OnValueChanging(cancel, text);
    // Row() is read again after OnValueChanging and again after SetValueText, since either call
    // may delete the row.
    if (!accepted || cancel || !(row = Row()))
        return;
    row->SetValueText(text);
    if ((row = Row()))
        row->OnValueChanged();
}

} // namespace Outils_Controles_HierarchicalGrid
