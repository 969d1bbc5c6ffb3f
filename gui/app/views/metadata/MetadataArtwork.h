#pragma once

#include <QCursor>
#include <QIcon>

namespace Application_Velmar {

// Images of the metadata tree, in the order of its image list (resources 753 to 757).
enum E_metadataImage : int {
    kImageInputLayer = 0,
    kImageOutputLayer = 1,
    kImageExternalLayer = 2,
    kImageMeasureDef = 3,
    kImageEnumDef = 4,
};

// The 16 x 16 image, drawn anew; a null icon for an index outside the list.
QIcon MetadataImage(int image);
// The pointer during a drag: 760 over a target that accepts, 761 elsewhere.
QCursor MetadataDragCursor(bool accept);

} // namespace Application_Velmar
