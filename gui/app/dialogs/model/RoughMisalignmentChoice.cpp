/*
 * Keeps the logo and connector sides picked in the rough misalignment chooser. It turns them into
 * a mounting code and a picture id. The INS type selects the picture set, which decides the table
 * and the side texts. The six sides form three axes: 0-1, 2-3 and 4-5. The connector is kept off
 * the logo's axis.
 */
#include "gui/app/dialogs/model/RoughMisalignmentChoice.h"

namespace Dialogue_Velmar {

// Without an INS type the default picture set applies.
CRoughMisalignmentChoice::CRoughMisalignmentChoice() : m_set(RoughMisalignmentPictureSet(nullptr)) {}

void CRoughMisalignmentChoice::SetInsType(const Metier_Velmar::CVlmTavixType* insType)
{
    m_set = RoughMisalignmentPictureSet(insType);
}

const COrientationTable& CRoughMisalignmentChoice::GetTable() const
{
    return m_set.tableA ? OrientationTableA() : OrientationTableB();
}

void CRoughMisalignmentChoice::Initialise(int code)
{
    if (code < 0 || code >= kRoughMisalignmentCodes)
        code = 0;
    const CLogoConnectorSides sides = GetTable()[static_cast<std::size_t>(code)];
    m_logoSide = sides.logo;
    m_connectorSide = sides.connector;
    // Applies the axis rule to the sides just read.
    ClickLogoSide(m_logoSide);
}

void CRoughMisalignmentChoice::ClickLogoSide(int side)
{
    if (side < 0 || side > 5)
        return;
    m_logoSide = side;
    // Sides share an axis when side/2 matches. For example, logo 2 and connector 3 share axis 1,
    // so the connector becomes ((1+1)%3)*2 = 4. Logo 4 gives (3%3)*2 = 0.
    if (m_connectorSide / 2 == m_logoSide / 2)
        m_connectorSide = ((m_logoSide / 2 + 1) % 3) * 2;
}

void CRoughMisalignmentChoice::ClickConnectorSide(int side)
{
    // Out-of-range sides and sides on the logo's axis are ignored.
    if (IsConnectorSideEnabled(side))
        m_connectorSide = side;
}

bool CRoughMisalignmentChoice::IsConnectorSideEnabled(int side) const
{
    return side >= 0 && side <= 5 && side / 2 != m_logoSide / 2;
}

int CRoughMisalignmentChoice::GetCode() const
{
    return FindRoughMisalignmentCode(GetTable(), m_logoSide, m_connectorSide);
}

int CRoughMisalignmentChoice::GetPictureId() const
{
    const int code = GetCode();
    // For example, firstPictureId 2024 and code 5 give picture 2029.
    return code < 0 ? -1 : m_set.firstPictureId + code;
}

} // namespace Dialogue_Velmar
