/*
 * Project-grid section for one rejection group, captioned by the group's name, with one
 * CItmRejectionInstruction row per instruction. m_rows maps each instruction to its row, so later
 * document updates can refresh, recolour or remove a row without walking the grid.
 */
#include "gui/app/rows/ItmRejectionGroup.h"

#include "gui/app/rows/ItmPeriods.h"
#include "model/rejection/Rejection.h"

namespace Application_Velmar {

CItmRejectionGroup::CItmRejectionGroup(Metier_Velmar::CVlmRejectionGroup* group, CHierarchicalGrid* grid,
                                       const SVlmProjectRowContext& context)
    : CItmProjectSection(group->m_name, context), m_grid(grid), m_group(group)
{
    for (const auto& instruction : group->m_instructions)
        AddInstruction(instruction.get(), false);
}

CItmRejectionInstruction* CItmRejectionGroup::AddInstruction(Metier_Velmar::CVlmRejectionInstruction* instruction,
                                                             bool select)
{
    if (instruction == nullptr)
        return nullptr;
    // Rows are appended, so a new instruction lands after the existing ones. Adding the same
    // instruction again appends a second row, and the map then keeps only the newer one.
    CItmRejectionInstruction* row = AppendRow(this, new CItmRejectionInstruction(m_grid, instruction, m_context));
    if (row == nullptr)
        return nullptr;
    m_rows[instruction] = row;
    if (select && row->GetGrid() != nullptr) {
        row->GetGrid()->EnsureVisible(row);
        row->GetGrid()->SelectItem(row);
    }
    return row;
}

CItmRejectionInstruction* CItmRejectionGroup::FindRow(const Metier_Velmar::CVlmRejectionInstruction* instruction) const
{
    const auto it = m_rows.find(instruction);
    return it != m_rows.end() ? it->second : nullptr;
}

void CItmRejectionGroup::RefreshInstruction(const Metier_Velmar::CVlmRejectionInstruction* instruction)
{
    if (CItmRejectionInstruction* row = FindRow(instruction))
        row->Refresh();
}

void CItmRejectionGroup::RemoveInstruction(const Metier_Velmar::CVlmRejectionInstruction* instruction)
{
    const auto it = m_rows.find(instruction);
    if (it == m_rows.end())
        return;
    CItmRejectionInstruction* row = it->second;
    // The map entry is erased before the row is deleted, so m_rows is not left holding the deleted
    // row. An unknown instruction does nothing.
    m_rows.erase(it);
    DeleteRow(row);
}

void CItmRejectionGroup::RefreshAll()
{
    for (const auto& [instruction, row] : m_rows)
        row->Refresh();
}

void CItmRejectionGroup::ShowViolations(const RuleViolations& violations)
{
    for (const auto& [instruction, row] : m_rows)
        row->ShowViolations(violations);
}

} // namespace Application_Velmar
