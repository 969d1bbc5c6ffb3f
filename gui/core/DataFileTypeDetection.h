#pragma once

#include <string>

namespace Outils_Application {

// Kind of a data file, as its first bytes or lines tell.
enum E_dataFileType : int {
    kDataFileUnrecognised = 0,
    kDataFilePacketFile = 1,         // "KVF"
    kDataFileNmea = 2,               // $GPGGA, $GPGST and $GPZDA lines
    kDataFileAcousticPositioning = 3, // a $PTSAG line
    kDataFileGnssExport = 4,         // a known post-processing header line
    kDataFileRawIns = 5,             // '$'-framed binary records
    kDataFilePd6 = 6,                // PD6 DVL sentences
    kDataFileDecodedIns = 7,         // tagged INS text lines
    kDataFileEvents = 8,             // dated, tab-separated lines
    kDataFileRange = 9,
    kDataFileUsbl = 10,
    kDataFilePlatformOrientation = 11,
};

// Conversion performed by the import dialog.
enum E_importerKind : int {
    kImporterNmea = 0,
    kImporterAcousticPositioning = 1,
    kImporterGnssExport = 2,
    kImporterRawIns = 3,
    kImporterPd6 = 4,
    kImporterDecodedIns = 5,
    kImporterEvents = 6,
    kImporterRange = 7,
    kImporterUsbl = 8,
    kImporterPlatformOrientation = 9,
};

// The importer of a type: kind = type - 2 for types 2 to 11; false for 0 and 1.
bool ImporterKindOf(E_dataFileType type, E_importerKind& kind);

// Tells what a data file is.
class IDataFileTypeDetection {
public:
    virtual ~IDataFileTypeDetection() = default;
    // Sets `type` (0 first); false when the file cannot be read, `type` then 0.
    virtual bool DetectDataFileType(E_dataFileType& type, const std::string& path) const = 0;
};

} // namespace Outils_Application
