#pragma once

#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterWorkerThread.h"
#include "exporters/Velin2Geo/OutputNames.h"
#include "exporters/Velin2Geo/WrittenFeatures.h"
#include "platform/StagedOutput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class GDALDataset;
class OGRLayer;
class OGRFeature;

namespace Application_Velin2Geo
{

// One point of the layer and its attributes; an empty optional is a null attribute.
struct SGeoPoint
{
    std::int64_t id = 0;
    std::string dateTime;
    std::optional<double> stdDevX, stdDevY, stdDevZ, covXY;
    double longitude = 0.0;  // degrees; above 180 it is brought to -180..180
    double latitude = 0.0;
    double altitude = 0.0;  // metres
};

// ISO 8601 "yyyy-mm-ddThh:mm:ss.sssZ", the milliseconds truncated; empty for seconds outside
// 0..60.
std::string FormatGeoDateTime(int year, int month, int day, int hour, int minute, double seconds);

// Points GDAL at the program's own folder for its data files when that folder holds them;
// otherwise GDAL keeps the system's data.
void SetGdalDataFolder();

class CGdalErrorTrap;
class CGdalWriteCheck;

// The output data source: a layer "Points" of 3D points in EPSG:4326 (longitude, latitude
// order) with the attributes "Id", "DateTime", "StdDevX", "StdDevY", "StdDevZ", "CovXY".
// Each driver gets what it needs to keep the point and the attributes: CSV writes the point as
// X, Y, Z columns, GPX the attributes as extensions and the altitude as "ele", and a format
// without geometries gets X, Y, Z columns; ODS and MapInfo, which number their features from
// 1, and OpenFileGDB, which refuses FID 0, get no FID (the "Id" attribute keeps the index). GDAL's
// messages go to the notifier (warnings at level 1, at level 2 the last error of the call that
// failed, which says why), never to standard error; an error fails the call. The output is written
// beside its path (CStagedOutput) and takes the path when it is closed whole: until then an earlier
// output of that name stays as it was, and an output that failed or was discarded leaves nothing.
// Whole means every write reached its file, whatever the driver says (CGdalWriteCheck); an output
// with a file that a driver's library wrote around GDAL's file layer is read back instead, and is
// whole when it holds every point and field as written (CWrittenFeatures, kept only where such a
// file is there at the first point, or no file yet: one made after is refused as unchecked). A
// folder at the path is refused before anything is written, unless the format writes a folder
// there. What the output
// replaces is decided by the names its format writes for the name given (OutputNames; the user is
// told where that is not the name given): they are the earlier output's where its main file is
// there and the format's driver identifies it; then those the new output lacks (a shapefile's
// indexes, a MapInfo table's index) go with it, unless another data set of their stem beside owns
// them too. One of them, or of the new output's names, that is write-protected is refused like a
// write-protected output. Anything else at a name the output writes is refused, before anything is
// written where the format's names are known, else before the output takes the name. No file of
// the output names the staging folder. A C++ exception out of a driver (one throws on a failed
// write) fails the call like an error, and the output is discarded.
class COgrPointOutput
{
public:
    COgrPointOutput();
    ~COgrPointOutput();  // discards an output not closed
    COgrPointOutput(const COgrPointOutput&) = delete;
    COgrPointOutput& operator=(const COgrPointOutput&) = delete;

    // Creates the data source with the driver named `format`; false after reporting why (also
    // when the format cannot hold an attribute).
    bool Create(const std::string& format, const std::string& path,
                Communication_Interfaces::IConverterNotification& notifier);
    // False when the driver refused the feature.
    bool Write(const SGeoPoint& point);
    // Writes and closes the data source and gives it the output's path; false when that failed
    // or a write had failed (nothing then takes the path).
    bool Close();
    // Closes the data source and removes what was written of it.
    void Discard();

private:
    enum EField
    {
        kId,
        kDateTime,
        kStdDevX,
        kStdDevY,
        kStdDevZ,
        kCovXY,
        kX,
        kY,
        kZ,
        kElevation,
        kFieldCount
    };

    bool CreateOutput(const std::string& format, const std::string& path,
                      Communication_Interfaces::IConverterNotification& notifier);
    bool WritePoint(const SGeoPoint& point);
    bool CloseOutput();
    // Puts the output in place over the earlier one and its parts; false after reporting why not.
    bool PutInPlace();
    // Fails the output after a driver threw `what`: reported, and discarded without closing the
    // data source again (its driver would throw once more, out of its destructor).
    bool Abandon(const char* what);
    void ReportGdalMessages(const CGdalErrorTrap& trap);
    // Reports the first write that did not reach its file; false after reporting one.
    bool CheckWrites();
    // Whether the output read back through GDAL holds the points written (for files that the
    // write check did not see); false after reporting why not, also when such a file was made
    // after the first point and the points were not kept.
    bool CheckUnseenFiles();
    // Whether a file in the staging folder was not seen written, or the folder could not be read
    // through; `anyFile` tells whether it holds a file.
    bool HasUnseenFile(bool& anyFile) const;
    // The names of the output's format (m_names) that are files of the earlier output, as paths in
    // the output's folder: none unless the earlier output's main file is there and the format's
    // driver identifies it. Left out: one that the new output lacks (not among `made`) and that
    // another data set of its stem beside owns too.
    std::vector<std::string> EarlierParts(const std::vector<std::string>& made) const;
    // Reports, with "Can't create output file", the first of `made` (paths in the output's folder)
    // where something is that is none of `parts` (the name given aside where the output is written
    // there), or any beside the name when the output's path ends in a symbolic link; false when none is.
    bool PartInTheWay(const std::vector<std::string>& made, const std::vector<std::string>& parts);
    // Gives the output's path where the driver recorded the staging path; false after reporting.
    bool NameTheOutput();
    void CloseDataset();

    platform::CStagedOutput m_staged;
    std::unique_ptr<CGdalWriteCheck> m_check;
    std::string m_driver;
    std::string m_path;           // the output's, as given
    SOutputNames m_names;         // what its format writes for it
    CWrittenFeatures m_features;  // the features written, where they are read back
    std::optional<bool> m_readBack;  // whether they are kept, decided at the first one
    GDALDataset* m_dataset = nullptr;
    OGRLayer* m_layer = nullptr;
    OGRFeature* m_feature = nullptr;
    Communication_Interfaces::IConverterNotification* m_notifier = nullptr;
    std::array<int, kFieldCount> m_fields{};  // field indexes, -1 for none
    bool m_coordinateColumns = false;
    bool m_setsFid = true;
    bool m_inTransaction = false;
    std::uint64_t m_pending = 0;  // features in the open transaction
    bool m_failed = false;  // a write failed
    bool m_nameIsLink = false;  // the output's path given ends in a symbolic link
    bool m_errorReported = false;
    std::set<std::string> m_reportedWarnings;
};

// Ends an export of `exported` points into `output` (at `outputPath`) and gives the job's result:
// a stop before the first point discards the output (ReportStop's, cancelled); otherwise the
// output is closed, and a write that failed, before (`writeFailed`) or at the close, fails the
// job after OutputWriteFailedText; a stop after points is ReportStop's.
Application::EJobResult FinishPointExport(COgrPointOutput& output, bool stopped, bool writeFailed,
                                          std::uint64_t exported,
                                          Communication_Interfaces::IConverterNotification& notifier,
                                          const std::string& outputPath);

}  // namespace Application_Velin2Geo
