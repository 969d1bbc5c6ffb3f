#pragma once

#include <array>
#include <string>

namespace Metier_Velmar {
class CVlmTavixType;
}

namespace Dialogue_Velmar {

// A side of the INS housing, as the chooser's radio buttons number them.
enum E_housingSide : int { SideUpward = 0, SideDownward = 1, SideRight = 2, SideLeft = 3, SideFront = 4, SideBack = 5 };

inline constexpr int kRoughMisalignmentCodes = 24;

// Where the logo and the connector of the housing face, for one mounting code.
struct CLogoConnectorSides {
    int logo;
    int connector;
    bool operator==(const CLogoConnectorSides&) const = default;
};

// Mounting code to the sides of logo and connector; each table holds the 24 pairs of
// perpendicular sides once. The two tables suit housings of different shapes.
using COrientationTable = std::array<CLogoConnectorSides, kRoughMisalignmentCodes>;
const COrientationTable& OrientationTableA();
const COrientationTable& OrientationTableB();
// The code whose pair matches, or -1.
int FindRoughMisalignmentCode(const COrientationTable& table, int logoSide, int connectorSide);

// Pictures and texts of the chooser for one kind of INS.
struct CRoughMisalignmentPictureSet {
    int backgroundId;   // background picture resource
    int firstPictureId; // picture of code n: firstPictureId + n
    bool tableA;        // table A, else table B
    bool marineLabels;  // side texts naming bow, stern, starboard and port
    bool operator==(const CRoughMisalignmentPictureSet&) const = default;
};

// The set of the INS type's equipment code; without a type the default set.
CRoughMisalignmentPictureSet RoughMisalignmentPictureSet(const Metier_Velmar::CVlmTavixType* insType);
CRoughMisalignmentPictureSet RoughMisalignmentPictureSetForEquipment(int equipmentCode);
// Every picture set, background ids 651-654 and picture ids from 2000.
const std::array<CRoughMisalignmentPictureSet, 7>& AllRoughMisalignmentPictureSets();

// Text of a side's radio button: the marine texts, or the plain ones for land and air.
std::string HousingSideText(int side, bool marineLabels);

} // namespace Dialogue_Velmar
