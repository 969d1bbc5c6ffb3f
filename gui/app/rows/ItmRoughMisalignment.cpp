/*
 * A grid row for one vehicle axis of the INS mounting. SetCode keeps the mounting code, maps it
 * with the row's axis to a housing face and shows that face's text. OnBrowse hands the code and
 * INS type to the rough misalignment chooser and, on OK, applies the returned code through
 * SetCode.
 */
#include "gui/app/rows/ItmRoughMisalignment.h"

#include "gui/app/dialogs/model/RoughMisalignmentChoice.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/app/rows/RoughMisalignmentSides.h"
#include "gui/core/StringTable.h"

namespace Application_Velmar {

CItmRoughMisalignment::CItmRoughMisalignment(int axis, const Metier_Velmar::CVlmTavixType* insType,
                                             int labelId, int code)
    : CHGItmEdit(labelId, {}, true, false), m_insType(insType), m_axis(axis >= 1 && axis <= 3 ? axis : 1)
{
    SetCode(code);
    m_textEditable = false;
}

void CItmRoughMisalignment::SetCode(int code)
{
    // A code outside 0-23 falls back to 0, so RoughMisalignmentSide only ever sees codes in that
    // range.
    if (code < 0 || code > 23)
        code = 0;
    m_code = code;
    const int side = RoughMisalignmentSide(code, m_axis);
    SetValueText(Outils_Application::LoadString(RoughMisalignmentSideTextId(side, m_insType)));
}

bool CItmRoughMisalignment::OnBrowse(std::string&)
{
    Outils_Controles_HierarchicalGrid::CHierarchicalGrid* grid = GetGrid();
    if (!grid || !grid->GetUiServices())
        return false;
    Dialogue_Velmar::CRoughMisalignmentChooserArguments arguments;
    arguments.code = m_code;
    arguments.insType = m_insType;
    // On cancel, or without a grid or its UI services, the code and shown text stay unchanged.
    if (!grid->GetUiServices()->RunDialog(Dialogue_Velmar::IDD_ROUGH_MISALIGNMENT, arguments))
        return false;
    SetCode(arguments.code);
    return true;
}

} // namespace Application_Velmar
