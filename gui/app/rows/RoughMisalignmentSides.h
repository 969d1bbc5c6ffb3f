#pragma once

namespace Metier_Velmar {
class CVlmTavixType;
}

namespace Application_Velmar {

// Faces of the INS housing: 0 front, 1 back (the connectors on most housings), 2 left,
// 3 right, 4 top (the connectors on housings of equipment 11, 12 and 16), 5 bottom.
// The housing face that looks along vehicle axis 1, 2 or 3 (XV1, XV2, XV3) in mounting code
// 0-23; -1 outside those.
int RoughMisalignmentSide(int code, int axis);

// String id of a face's name, as the INS type names it (no type: the usual housing).
int RoughMisalignmentSideTextId(int side, const Metier_Velmar::CVlmTavixType* insType);

} // namespace Application_Velmar
