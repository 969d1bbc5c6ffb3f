/*
 * Holds the shared helpers of the project rows: the context's project checks, the rule-violation
 * lookup and row colouring, the test for number rows whose value the editor would refuse, and
 * grid-aware collapsing, deleting and choice-list lookup. Colouring has two layers: ColourRows
 * paints a row for a rule violation or for an unusable value, while ColourUnusableValues walks a
 * whole subtree applying only the second test.
 */
#include "gui/app/rows/ProjectRows.h"

#include "gui/app/document/Document.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/app/rows/ItmLatitudeLongitudeEdit.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/core/Colors.h"
#include "model/rules/Rules.h"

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
    // Goes through HasProject, so a null document or a document without a project both give null.
    return HasProject() ? document->GetProject()->GetParameters() : nullptr;
}

bool CItmProjectSection::Violates(const RuleViolations& violations, const Persistance::CRuntimeClass* rule,
                                  const Metier_Velmar::CVlmObject* object)
{
    // A null object never counts as violating, and the rule lookup is then skipped.
    return object != nullptr && Metier_Velmar_Regles::FindRuleViolation(violations, rule, object) != nullptr;
}

void CItmProjectSection::ColourRows(bool bad, std::initializer_list<CHGItem*> rows) const
{
    for (CHGItem* row : rows)
        if (row != nullptr)
            row->m_textColor = bad || HoldsUnusableValue(row) ? static_cast<std::int32_t>(m_context.badParameterColor)
                                                              : kGridTextColor;
}

bool HoldsUnusableValue(const CHGItem* row)
{
    if (const auto* number = dynamic_cast<const CItmNumericEdit*>(row))
        return !Metier_Velmar_Regles::IsUsableNumber(number->m_value);
    if (const auto* coordinate = dynamic_cast<const CItmLatitudeLongitudeEdit*>(row)) {
        const auto* adaptor = coordinate->GetAdaptor();
        const double degrees = coordinate->m_value;
        // Without an adaptor the value is checked as a longitude.
        return adaptor != nullptr && adaptor->IsLatitude() ? !Metier_Velmar_Regles::IsUsableLatitude(degrees)
                                                           : !Metier_Velmar_Regles::IsUsableLongitude(degrees);
    }
    return false;
}

void ColourUnusableValues(CHGItem* row, GridColor badParameterColor)
{
    if (row == nullptr)
        return;
    for (CHGItem* child : row->GetChildren()) {
        // Only number and coordinate rows are recoloured; other rows keep their colour, but the
        // recursion below still visits their children.
        if (dynamic_cast<const CItmNumericEdit*>(child) != nullptr
            || dynamic_cast<const CItmLatitudeLongitudeEdit*>(child) != nullptr)
            child->m_textColor =
                HoldsUnusableValue(child) ? static_cast<std::int32_t>(badParameterColor) : kGridTextColor;
        ColourUnusableValues(child, badParameterColor);
    }
}

CHGItmComboCtrl* ProvideChoiceList(CHierarchicalGrid* grid, const std::string& name, std::initializer_list<int> textIds)
{
    return grid != nullptr ? grid->ProvideChoiceList(name, textIds) : nullptr;
}

void CollapseRow(CHGItem* row)
{
    if (row == nullptr)
        return;
    // A detached row only has its expanded flag cleared.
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
