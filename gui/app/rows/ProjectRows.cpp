#include "gui/app/rows/ProjectRows.h"

#include "gui/app/document/Document.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/core/Colors.h"

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::kGridTextColor;

GridColor SVlmProjectRowContext::BadParameterColorOf(std::uint32_t argb)
{
    return Presentation::ColorRefFromArgb(argb);
}

bool SVlmProjectRowContext::HasProject() const
{
    return document != nullptr && document->GetProject() != nullptr;
}

Metier_Velmar::CVlmSimulationParameters* SVlmProjectRowContext::Parameters() const
{
    return HasProject() ? document->GetProject()->GetParameters() : nullptr;
}

bool CItmProjectSection::Violates(const RuleViolations& violations, const Persistance::CRuntimeClass* rule,
                                  const Metier_Velmar::CVlmObject* object)
{
    return object != nullptr && Metier_Velmar_Regles::FindRuleViolation(violations, rule, object) != nullptr;
}

void CItmProjectSection::ColourRows(bool bad, std::initializer_list<CHGItem*> rows) const
{
    const std::int32_t color = bad ? static_cast<std::int32_t>(m_context.badParameterColor) : kGridTextColor;
    for (CHGItem* row : rows)
        if (row != nullptr)
            row->m_textColor = color;
}

CHGItmComboCtrl* ProvideChoiceList(CHierarchicalGrid* grid, const std::string& name, std::initializer_list<int> textIds)
{
    return grid != nullptr ? grid->ProvideChoiceList(name, textIds) : nullptr;
}

void CollapseRow(CHGItem* row)
{
    if (row == nullptr)
        return;
    if (CHierarchicalGrid* grid = row->GetGrid())
        grid->Collapse(row);
    else
        row->m_expanded = false;
}

void DeleteRow(CHGItem* row)
{
    if (row == nullptr)
        return;
    if (CHierarchicalGrid* grid = row->GetGrid())
        grid->DeleteItem(row);
    else
        delete row;
}

} // namespace Application_Velmar
