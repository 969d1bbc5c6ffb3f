/*
 * Maps the 24 mounting codes to logo and connector sides in two tables, and looks codes up in
 * reverse. It also picks the chooser's picture set from an INS equipment code and gives each
 * side's radio-button text. Tables and sets are function-local statics, built on first call and
 * shared by reference.
 */
#include "gui/app/dialogs/model/RoughMisalignmentTables.h"

#include "gui/core/StringTable.h"
#include "model/ins/TavixConfiguration.h"

namespace Dialogue_Velmar {

const COrientationTable& OrientationTableA()
{
    // Each entry is {logo side, connector side}, indexed by code.
    static const COrientationTable table = {{
        {0, 5}, {3, 5}, {1, 5}, {2, 5}, {0, 4}, {3, 4}, {1, 4}, {2, 4},
        {0, 3}, {3, 1}, {1, 2}, {2, 0}, {0, 2}, {3, 0}, {1, 3}, {2, 1},
        {4, 2}, {4, 0}, {4, 3}, {4, 1}, {5, 3}, {5, 1}, {5, 2}, {5, 0},
    }};
    return table;
}

const COrientationTable& OrientationTableB()
{
    static const COrientationTable table = {{
        {4, 0}, {4, 3}, {4, 1}, {4, 2}, {5, 0}, {5, 3}, {5, 1}, {5, 2},
        {2, 0}, {0, 3}, {3, 1}, {1, 2}, {3, 0}, {1, 3}, {2, 1}, {0, 2},
        {3, 4}, {1, 4}, {2, 4}, {0, 4}, {2, 5}, {0, 5}, {3, 5}, {1, 5},
    }};
    return table;
}

int FindRoughMisalignmentCode(const COrientationTable& table, int logoSide, int connectorSide)
{
    // Linear scan of all 24 entries. For example, table A with logo 3 and connector 1 gives code
    // 9.
    for (int code = 0; code < kRoughMisalignmentCodes; ++code) {
        if (table[static_cast<std::size_t>(code)] == CLogoConnectorSides{logoSide, connectorSide})
            return code;
    }
    return -1;
}

const std::array<CRoughMisalignmentPictureSet, 7>& AllRoughMisalignmentPictureSets()
{
    // Fields are background id, first picture id, table A and marine labels. The first picture ids
    // step by 24, one picture per code.
    static const std::array<CRoughMisalignmentPictureSet, 7> sets = {{
        {653, 2000, true, false},  // 14
        {651, 2024, true, true},   // 1, 2
        {652, 2048, true, false},  // 13, 15
        {651, 2072, true, true},   // 6
        {651, 2096, true, true},   // any other
        {654, 2120, false, true},  // 11
        {654, 2144, false, true},  // 12, 16
    }};
    return sets;
}

CRoughMisalignmentPictureSet RoughMisalignmentPictureSetForEquipment(int equipmentCode)
{
    const auto& sets = AllRoughMisalignmentPictureSets();
    // Index 4 is reached only through the default case.
    switch (equipmentCode) {
    case 14:
        return sets[0];
    case 1:
    case 2:
        return sets[1];
    case 13:
    case 15:
        return sets[2];
    case 6:
        return sets[3];
    case 11:
        return sets[5];
    case 12:
    case 16:
        return sets[6];
    default:
        return sets[4];
    }
}

CRoughMisalignmentPictureSet RoughMisalignmentPictureSet(const Metier_Velmar::CVlmTavixType* insType)
{
    // A null type gets the same set as an unlisted equipment code.
    if (!insType)
        return AllRoughMisalignmentPictureSets()[4];
    return RoughMisalignmentPictureSetForEquipment(insType->m_equipment);
}

std::string HousingSideText(int side, bool marineLabels)
{
    static const char* const marine[] = {"Upward", "Downward", "Right (starboard)", "Left (port side)",
                                         "Front (bow)", "Back (stern)"};
    // Out-of-range sides give an empty text.
    if (side < 0 || side > 5)
        return {};
    // Upward and downward always use the marine texts; only sides 2 to 5 have plain texts.
    if (marineLabels || side < 2)
        return marine[side];
    static const int plain[] = {657, 658, 655, 656}; // right, left, front, back
    // plain[side - 2]: for example, side 4 (front) reads index 2, string 655.
    return Outils_Application::LoadString(plain[side - 2]);
}

} // namespace Dialogue_Velmar
