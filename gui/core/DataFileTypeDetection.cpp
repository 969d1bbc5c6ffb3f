/*
 * Maps a detected file type to its importer by subtracting two, so types 2 to 11 give importers 0
 * to 9.
 */
#include "gui/core/DataFileTypeDetection.h"

namespace Outils_Application {

bool ImporterKindOf(E_dataFileType type, E_importerKind& kind)
{
    if (type < kDataFileNmea || type > kDataFilePlatformOrientation)
        return false;
    kind = static_cast<E_importerKind>(type - kDataFileNmea);
    return true;
}

} // namespace Outils_Application
