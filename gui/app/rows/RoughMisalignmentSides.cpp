#include "gui/app/rows/RoughMisalignmentSides.h"

#include "model/ins/TavixConfiguration.h"

#include <array>

namespace Application_Velmar {

namespace {

// Per code, the faces along XV1, XV2, XV3; the XV1 face is the code divided by 4.
constexpr std::array<std::array<int, 3>, 24> kSides = {{
    {0, 2, 4}, {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {1, 3, 4}, {1, 4, 2}, {1, 2, 5}, {1, 5, 3},
    {2, 1, 4}, {2, 4, 0}, {2, 0, 5}, {2, 5, 1}, {3, 0, 4}, {3, 4, 1}, {3, 1, 5}, {3, 5, 0},
    {4, 0, 2}, {4, 2, 1}, {4, 1, 3}, {4, 3, 0}, {5, 1, 2}, {5, 2, 0}, {5, 0, 3}, {5, 3, 1},
}};

bool ConnectorsOnTop(const Metier_Velmar::CVlmTavixType* insType)
{
    if (!insType)
        return false;
    const int equipment = insType->m_equipment;
    return equipment == 11 || equipment == 12 || equipment == 16;
}

} // namespace

int RoughMisalignmentSide(int code, int axis)
{
    if (code < 0 || code >= 24 || axis < 1 || axis > 3)
        return -1;
    return kSides[static_cast<std::size_t>(code)][static_cast<std::size_t>(axis - 1)];
}

int RoughMisalignmentSideTextId(int side, const Metier_Velmar::CVlmTavixType* insType)
{
    switch (side) {
    case 0:
        return 284; // "Front side"
    case 1:
        return ConnectorsOnTop(insType) ? 285 : 999; // "Back side" / "Connectors side"
    case 2:
        return 286; // "Left side"
    case 3:
        return 287; // "Right side"
    case 4:
        return ConnectorsOnTop(insType) ? 999 : 288; // "Connectors side" / "Top side"
    case 5:
        return 289; // "Bottom side"
    default:
        return 0;
    }
}

} // namespace Application_Velmar
