#pragma once

#include "gui/app/dialogs/model/RoughMisalignmentTables.h"
#include "gui/core/UiServices.h"

namespace Dialogue_Velmar {

// The chooser's dialog, run through UiServices::RunDialog.
inline constexpr int IDD_ROUGH_MISALIGNMENT = 650;

// In: the code and the INS type (optional, not owned). Out, on OK: the chosen code.
struct CRoughMisalignmentChooserArguments : Outils_Application::DialogArguments {
    int code = 0;
    const Metier_Velmar::CVlmTavixType* insType = nullptr;
};

// What the rough misalignment chooser does without its window: the two sides, which
// connector sides can be chosen, the code and the picture they make.
class CRoughMisalignmentChoice {
public:
    CRoughMisalignmentChoice();

    // Picture set, table and texts from the INS type's equipment code.
    void SetInsType(const Metier_Velmar::CVlmTavixType* insType);
    // Sides of the code (0 for a code outside 0-23), then the logo-side rule once.
    void Initialise(int code);
    // The connector moves off the logo's axis, to the first side of the next axis.
    void ClickLogoSide(int side);
    void ClickConnectorSide(int side);
    // Connector sides on the logo's axis cannot be chosen.
    bool IsConnectorSideEnabled(int side) const;

    int GetLogoSide() const { return m_logoSide; }
    int GetConnectorSide() const { return m_connectorSide; }
    // The code of the two sides in the table in use, or -1.
    int GetCode() const;
    // The picture of that code, or -1 when the sides make none.
    int GetPictureId() const;
    const CRoughMisalignmentPictureSet& GetPictureSet() const { return m_set; }
    const COrientationTable& GetTable() const;
    std::string SideText(int side) const { return HousingSideText(side, m_set.marineLabels); }

private:
    CRoughMisalignmentPictureSet m_set;
    int m_logoSide = SideUpward;
    int m_connectorSide = SideBack;
};

} // namespace Dialogue_Velmar
