#pragma once

#include "gui/app/rows/ProjectRows.h"

#include <array>

namespace Metier_Velmar {
class CVlmTavixType;
}

namespace Outils_Controles_HierarchicalGrid {
class CHGItmStatic;
}

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmStatic;

// "Device informations": the six codes of the INS type as names, read only.
class CItmTavixType : public CItmProjectSection {
public:
    CItmTavixType(Metier_Velmar::CVlmTavixType* insType, const SVlmProjectRowContext& context);

    // Equipment, housing, fog, accelerometers, saturation and algorithm named again.
    void Refresh() override;
    CHGItmStatic* GetRow(std::size_t index) const { return m_rows.at(index); }

    // The name of a code of a row (0 equipment .. 5 algorithm); a code outside the row's
    // range reads "Unknow (XXXXh)" with the code in four hexadecimal digits.
    static std::string CodeText(std::size_t row, std::int32_t code);

private:
    Metier_Velmar::CVlmTavixType* m_insType;
    std::array<CHGItmStatic*, 6> m_rows{};
};

} // namespace Application_Velmar
