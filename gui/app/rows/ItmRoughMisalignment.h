#pragma once

#include "gui/grid/model/HGItmEdit.h"

namespace Metier_Velmar {
class CVlmTavixType;
}

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// One vehicle axis of the INS mounting: shows which housing face looks along the axis for
// the mounting code. The text is not typed; the "..." button opens the rough misalignment
// chooser, whose code the owner then reads and applies.
class CItmRoughMisalignment : public CHGItmEdit {
public:
    // axis 1, 2 or 3 (anything else is taken as 1); insType is not owned and may be null.
    CItmRoughMisalignment(int axis, const Metier_Velmar::CVlmTavixType* insType, int labelId, int code);

    // Stores the code (0 for one outside 0-23) and shows the face of the row's axis.
    void SetCode(int code);
    // Runs the chooser over the code; on OK takes its code and answers true. text stays.
    bool OnBrowse(std::string& text) override;

    int GetAxis() const { return m_axis; }

    int m_code = 0; // read back directly by owners
    const Metier_Velmar::CVlmTavixType* m_insType = nullptr;

private:
    int m_axis = 1;
};

} // namespace Application_Velmar
