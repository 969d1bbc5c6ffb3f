#include "gui/app/rows/ItmTavixType.h"

#include "gui/grid/model/HGItmStatic.h"
#include "gui/core/StringTable.h"
#include "model/ins/TavixConfiguration.h"

#include <cstdio>

namespace Application_Velmar {

namespace {

// Per row: its label, the string before the first name (its "unknown" format) and the last
// code.
struct SCodeRow {
    int labelId;
    int baseId;
    int lastCode;
};
constexpr std::array<SCodeRow, 6> kCodeRows{{
    {220, 230, 16}, // equipment
    {221, 250, 6},  // housing
    {222, 260, 3},  // fog
    {223, 265, 4},  // accelerometers
    {224, 270, 3},  // saturation
    {225, 275, 3},  // algorithm
}};

} // namespace

std::string CItmTavixType::CodeText(std::size_t row, std::int32_t code)
{
    const SCodeRow& r = kCodeRows.at(row);
    if (code >= 1 && code <= r.lastCode)
        return Outils_Application::LoadString(r.baseId + code);
    // The base string is the format "Unknow (%04Xh)": the code goes where "%04X" stands.
    std::string text = Outils_Application::LoadString(r.baseId);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(code));
    const std::size_t at = text.find("%04X");
    if (at != std::string::npos)
        text.replace(at, 4, digits);
    return text;
}

CItmTavixType::CItmTavixType(Metier_Velmar::CVlmTavixType* insType, const SVlmProjectRowContext& context)
    : CItmProjectSection(219, context), m_insType(insType)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i] = AppendRow(this, new CHGItmStatic(kCodeRows[i].labelId));
    Refresh();
}

void CItmTavixType::Refresh()
{
    if (m_insType == nullptr)
        return;
    const std::array<std::int32_t, 6> codes{m_insType->m_equipment,       m_insType->m_housing,
                                            m_insType->m_gyroClass,       m_insType->m_accelerometerClass,
                                            m_insType->m_saturation,      m_insType->m_algorithm};
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] != nullptr)
            m_rows[i]->SetValueText(CodeText(i, codes[i]));
}

} // namespace Application_Velmar
