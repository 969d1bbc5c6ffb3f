#include "exporters/Velin2Geo/OgrPointOutput.h"

#include "exporters/Velin2Geo/GdalErrorTrap.h"
#include "exporters/Velin2Geo/GdalWriteCheck.h"
#include "importers/framework/converter/ConverterCommandLine.h"
#include "platform/LinkTarget.h"
#include "platform/ModulePath.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <cpl_string.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace Application_Velin2Geo
{

std::string FormatGeoDateTime(int year, int month, int day, int hour, int minute, double seconds)
{
    if (!(seconds >= 0.0 && seconds < 60.0))
        return {};
    // Milliseconds truncated, after rounding away the binary noise of the double (2.3 s is
    // 2.2999...): 59.9996 s gives 59.999, never 60.
    const auto milliseconds =
        std::min<long long>(59'999, static_cast<long long>(std::llround(seconds * 1e6)) / 1000);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02lld.%03lldZ", year, month, day, hour, minute,
                  milliseconds / 1000, milliseconds % 1000);
    return text;
}

void SetGdalDataFolder()
{
    const std::string executable = platform::ExecutablePath();
    if (executable.empty())
        return;
    const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
    std::error_code error;
    // Only a folder that holds GDAL's data replaces the system's.
    if (std::filesystem::exists(folder / "gdalvrt.xsd", error))
        CPLSetConfigOption("GDAL_DATA", folder.string().c_str());
}

COgrPointOutput::COgrPointOutput() = default;

COgrPointOutput::~COgrPointOutput() { Discard(); }

namespace
{
// What a driver needs to be given so that it stores the point and its attributes.
struct SDriverOptions
{
    const char* driver;
    const char* datasetOption;  // null when none
    const char* layerOption;
    bool setsFid;  // false: the driver numbers its features itself and loses or refuses FID 0
};
const SDriverOptions kDriverOptions[] = {
    {"CSV", nullptr, "GEOMETRY=AS_XYZ", true},          // the point as X, Y and Z columns
    {"GPX", "GPX_USE_EXTENSIONS=YES", nullptr, true},   // the attributes in <extensions>
    {"ODS", nullptr, nullptr, false},
    {"MapInfo File", nullptr, nullptr, false},
    {"OpenFileGDB", nullptr, nullptr, false},
};

// The drivers that write a folder of layers at a name without one of their file extensions (or,
// for OpenFileGDB, always): given an existing folder, they write their files into it.
struct SFolderDriver
{
    const char* driver;
    std::vector<const char*> fileExtensions;  // names ending so are one file
};
const SFolderDriver kFolderDrivers[] = {
    {"ESRI Shapefile", {".shp", ".dbf", ".shz", ".shp.zip"}},
    {"MapInfo File", {".tab", ".mif"}},
    {"CSV", {".csv"}},
    {"FlatGeobuf", {".fgb"}},
    {"MVT", {".mbtiles"}},
    {"OpenFileGDB", {}},
};

bool WritesFolderAt(const std::string& driver, const std::string& path)
{
    for (const SFolderDriver& folder : kFolderDrivers)
    {
        if (!Application::EqualsNoCase(driver, folder.driver))
            continue;
        for (const char* extension : folder.fileExtensions)
        {
            const std::size_t length = std::strlen(extension);
            if (path.size() > length &&
                Application::EqualsNoCase(std::string_view(path).substr(path.size() - length), extension))
                return false;
        }
        return true;
    }
    return false;
}

// Features written in one transaction where the driver has them.
constexpr std::uint64_t kFeaturesPerTransaction = 100000;
}  // namespace

void COgrPointOutput::ReportGdalMessages(const CGdalErrorTrap& trap)
{
    if (!m_notifier)
        return;
    for (const std::string& warning : trap.Warnings())
        if (const std::string text = m_staged.Unstaged(warning); m_reportedWarnings.insert(text).second)
            m_notifier->OnMessage(1, text.c_str());
    // The last error says why the call failed (earlier ones may be of GDAL's probes); it is told once.
    if (trap.HasError() && !m_errorReported && !trap.LastError().empty())
    {
        m_errorReported = true;
        m_notifier->OnMessage(2, m_staged.Unstaged(trap.LastError()).c_str());
    }
}

bool COgrPointOutput::Create(const std::string& format, const std::string& path,
                             Communication_Interfaces::IConverterNotification& notifier)
{
    m_notifier = &notifier;
    try
    {
        return CreateOutput(format, path, notifier);
    }
    catch (const std::exception& error)
    {
        return Abandon(error.what());
    }
    catch (...)
    {
        return Abandon("");
    }
}

bool COgrPointOutput::Write(const SGeoPoint& point)
{
    try
    {
        return WritePoint(point);
    }
    catch (const std::exception& error)
    {
        return Abandon(error.what());
    }
    catch (...)
    {
        return Abandon("");
    }
}

bool COgrPointOutput::Close()
{
    try
    {
        return CloseOutput();
    }
    catch (const std::exception& error)
    {
        return Abandon(error.what());
    }
    catch (...)
    {
        return Abandon("");
    }
}

bool COgrPointOutput::Abandon(const char* what)
{
    CheckWrites();
    if (!m_failed && m_notifier)
        m_notifier->OnMessage(2, m_staged.Unstaged(*what != '\0' ? what : "The output driver failed").c_str());
    m_failed = true;
    if (m_feature)
        OGRFeature::DestroyFeature(m_feature);
    m_feature = nullptr;
    if (m_dataset)
    {
        // Kept where it can still be reached: what it holds is not freed, but it is no leak.
        static auto* const abandoned = new std::vector<GDALDataset*>;
        abandoned->push_back(m_dataset);
    }
    m_dataset = nullptr;
    m_layer = nullptr;
    m_inTransaction = false;
    m_check.reset();
    m_staged.Discard();
    return false;
}

bool COgrPointOutput::CreateOutput(const std::string& format, const std::string& path,
                                   Communication_Interfaces::IConverterNotification& notifier)
{
    OGRSpatialReference reference;
    bool haveReference = false;
    {
        // A driver that cannot load, or a layer without its reference, does not stop the job:
        // what GDAL says of them is a warning.
        CGdalErrorTrap referenceTrap;
        GDALAllRegister();
        haveReference = reference.SetFromUserInput("EPSG:4326") == OGRERR_NONE;
        if (haveReference)
            reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        for (const std::string& text : referenceTrap.Errors())
            notifier.OnMessage(1, text.c_str());
    }
    CGdalErrorTrap trap;

    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.c_str());
    if (!driver || !driver->GetMetadataItem(GDAL_DCAP_VECTOR) || !driver->GetMetadataItem(GDAL_DCAP_CREATE))
    {
        notifier.OnMessage(2, "Can't load output driver");
        return false;
    }

    m_failed = false;
    m_staleParts.clear();
    if (Application::EqualsNoCase(format, "ESRI Shapefile") && path.size() >= 3 &&
        Application::EqualsNoCase(std::string_view(path).substr(path.size() - 3), "shp"))
    {
        // The parts of an earlier shapefile of that name go when the new one takes its place (where a
        // link at the path leads).
        const std::string base = std::filesystem::path(platform::LinkTarget(path)).filename().replace_extension().string();
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
            m_staleParts.push_back(base + extension);
    }
    // A database connection or a GDAL virtual file has no folder to write beside: GDAL gets it
    // as it is.
    const char* prefix = driver->GetMetadataItem(GDAL_DMD_CONNECTION_PREFIX);
    const bool inPlace = path.starts_with("/vsi") ||
                         (prefix && *prefix && Application::EqualsNoCase(path.substr(0, std::strlen(prefix)), prefix));
    // A one-file format would write everything and then find the folder in the way.
    struct stat there{};
    if (!inPlace && ::stat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode) &&
        !WritesFolderAt(driver->GetDescription(), path))
    {
        const std::string text = path + ": a folder is there, where the " + driver->GetDescription() +
                                 " format writes a file; nothing was written";
        notifier.OnMessage(2, text.c_str());
        notifier.OnMessage(2, "Can't create output file");
        return false;
    }
    std::string reason;
    if (!inPlace && !m_staged.Make(path, platform::EOutputForm::fileOrFolder, reason))
    {
        notifier.OnMessage(2, reason.c_str());
        notifier.OnMessage(2, "Can't create output file");
        return false;
    }
    m_driver = driver->GetDescription();
    m_written = 0;
    if (!inPlace)
        m_check = std::make_unique<CGdalWriteCheck>(std::filesystem::path(m_staged.Path()).parent_path().string());

    CPLStringList datasetOptions;
    CPLStringList layerOptions;
    m_setsFid = true;
    for (const SDriverOptions& options : kDriverOptions)
    {
        if (!Application::EqualsNoCase(driver->GetDescription(), options.driver))
            continue;
        m_setsFid = options.setsFid;
        if (options.datasetOption)
            datasetOptions.AddString(options.datasetOption);
        if (options.layerOption)
            layerOptions.AddString(options.layerOption);
    }

    m_dataset = driver->Create(inPlace ? path.c_str() : m_staged.Path().c_str(), 0, 0, 0, GDT_Unknown,
                               datasetOptions.List());
    if (!m_dataset)
    {
        CheckWrites();
        ReportGdalMessages(trap);
        notifier.OnMessage(2, "Can't create output file");
        Discard();
        return false;
    }
    m_layer = m_dataset->CreateLayer("Points", haveReference ? &reference : nullptr, wkbPoint25D, layerOptions.List());
    if (!m_layer)
    {
        CheckWrites();
        ReportGdalMessages(trap);
        notifier.OnMessage(2, "Can't create output layer");
        Discard();
        return false;
    }
    // A format without geometries (spreadsheets) gets the point as three columns.
    OGRFeatureDefn* definition = m_layer->GetLayerDefn();
    m_coordinateColumns = definition->GetGeomFieldCount() == 0;
    std::vector<std::pair<const char*, OGRFieldType>> fields;
    if (m_coordinateColumns)
        fields = {{"X", OFTReal}, {"Y", OFTReal}, {"Z", OFTReal}};
    fields.insert(fields.end(), {{"Id", OFTInteger},
                                 {"DateTime", OFTString},
                                 {"StdDevX", OFTReal},
                                 {"StdDevY", OFTReal},
                                 {"StdDevZ", OFTReal},
                                 {"CovXY", OFTReal}});
    for (const auto& [name, type] : fields)
    {
        OGRFieldDefn field(name, type);
        m_layer->CreateField(&field, TRUE);
    }
    const auto index = [definition](const char* name) { return definition->GetFieldIndex(name); };
    m_fields = {index("Id"),      index("DateTime"), index("StdDevX"), index("StdDevY"), index("StdDevZ"),
                index("CovXY"),   index("X"),        index("Y"),       index("Z"),       index("ele")};
    if (!m_coordinateColumns)
        m_fields[kX] = m_fields[kY] = m_fields[kZ] = -1;
    m_feature = OGRFeature::CreateFeature(definition);
    // Where the driver has transactions, features go in large groups: one transaction per
    // feature is many times slower.
    m_inTransaction = m_dataset->TestCapability(ODsCTransactions) && m_dataset->StartTransaction() == OGRERR_NONE;
    m_pending = 0;
    if (!CheckWrites() || trap.HasError() || !m_feature)
    {
        // A field the format cannot hold is an attribute lost: no output rather than a poorer one.
        ReportGdalMessages(trap);
        notifier.OnMessage(2, "Can't create output layer");
        Discard();
        return false;
    }
    ReportGdalMessages(trap);
    return true;
}

bool COgrPointOutput::WritePoint(const SGeoPoint& point)
{
    if (!m_feature)
        return false;
    CGdalErrorTrap trap;
    const auto set = [this](int field, double value) {
        if (m_fields[field] >= 0)
            m_feature->SetField(m_fields[field], value);
    };
    m_feature->SetFID(m_setsFid ? point.id : OGRNullFID);
    if (m_fields[kId] >= 0)
        m_feature->SetField(m_fields[kId], static_cast<int>(point.id));
    if (m_fields[kDateTime] >= 0)
        m_feature->SetField(m_fields[kDateTime], point.dateTime.c_str());
    const std::pair<int, const std::optional<double>*> reals[] = {
        {kStdDevX, &point.stdDevX}, {kStdDevY, &point.stdDevY}, {kStdDevZ, &point.stdDevZ}, {kCovXY, &point.covXY}};
    for (const auto& [field, value] : reals)
    {
        if (m_fields[field] < 0)
            continue;
        if (value->has_value())
            m_feature->SetField(m_fields[field], **value);
        else
            m_feature->SetFieldNull(m_fields[field]);
    }
    const double x = point.longitude > 180.0 ? point.longitude - 360.0 : point.longitude;
    set(kX, x);
    set(kY, point.latitude);
    set(kZ, point.altitude);
    // GPX keeps a waypoint's height in its "ele" field, not in the geometry.
    set(kElevation, point.altitude);
    OGRPoint geometry(x, point.latitude, point.altitude);
    m_feature->SetGeometry(&geometry);
    bool written = m_layer->CreateFeature(m_feature) == OGRERR_NONE;
    if (written && m_inTransaction && ++m_pending >= kFeaturesPerTransaction)
    {
        m_pending = 0;
        written = m_dataset->CommitTransaction() == OGRERR_NONE;
        m_inTransaction = written && m_dataset->StartTransaction() == OGRERR_NONE;
    }
    if (written)
    {
        ++m_written;
        m_last = point;
    }
    CheckWrites();
    ReportGdalMessages(trap);
    if (!written || trap.HasError())
        m_failed = true;
    return !m_failed;
}

bool COgrPointOutput::CheckWrites()
{
    if (!m_check || !m_check->Failed())
        return true;
    if (!m_failed && m_notifier)
        m_notifier->OnMessage(2, m_staged.Unstaged(m_check->Reason()).c_str());
    m_failed = true;
    return false;
}

bool COgrPointOutput::CheckUnseenFiles()
{
    if (!m_check || !m_staged.IsMade())
        return true;
    bool unseen = false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(m_staged.Path()).parent_path();
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && !unseen && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        struct stat status{};
        if (::lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            unseen = !m_check->WasWritten(status.st_dev, status.st_ino);
    }
    if (!unseen && !error)
        return true;

    // Read back: as many points, the last one the last written.
    const std::string shown = m_staged.Unstaged(m_staged.Path());
    const auto refuse = [&](const std::string& why) {
        m_notifier->OnMessage(2, (shown + ": " + why).c_str());
        return false;
    };
    CGdalErrorTrap trap;
    const char* const drivers[] = {m_driver.c_str(), nullptr};
    auto* dataset = static_cast<GDALDataset*>(
        GDALOpenEx(m_staged.Path().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (!dataset)
        return refuse("the output written cannot be read back");
    OGRLayer* layer = dataset->GetLayerByName("Points");
    if (!layer && dataset->GetLayerCount() > 0)
        layer = dataset->GetLayer(0);
    std::uint64_t count = 0;
    bool lastMatches = false;
    if (layer)
    {
        layer->ResetReading();
        while (OGRFeature* feature = layer->GetNextFeature())
        {
            if (++count == m_written)
            {
                const int id = feature->GetFieldIndex("Id");
                const auto* point = dynamic_cast<const OGRPoint*>(feature->GetGeometryRef());
                const double x = m_last.longitude > 180.0 ? m_last.longitude - 360.0 : m_last.longitude;
                lastMatches = (id < 0 || (feature->IsFieldSetAndNotNull(id) &&
                                          feature->GetFieldAsInteger64(id) == m_last.id)) &&
                              (!point || (std::abs(point->getX() - x) < 1e-6 &&
                                          std::abs(point->getY() - m_last.latitude) < 1e-6));
            }
            OGRFeature::DestroyFeature(feature);
        }
    }
    GDALClose(dataset);
    if (count != m_written)
        return refuse("read back, the output holds " + std::to_string(count) + " of the " +
                      std::to_string(m_written) + " points written");
    if (m_written > 0 && !lastMatches)
        return refuse("read back, the last point of the output is not the one written");
    return true;
}

bool COgrPointOutput::CloseOutput()
{
    if (!m_dataset)
        return true;
    CGdalErrorTrap trap;
    bool closed = true;
    if (m_inTransaction)
        closed = m_dataset->CommitTransaction() == OGRERR_NONE;
    m_inTransaction = false;
    m_dataset->FlushCache(true);
    CloseDataset();
    CheckWrites();
    ReportGdalMessages(trap);
    closed = closed && !trap.HasError() && !m_failed && CheckUnseenFiles();
    m_check.reset();
    std::string reason;
    if (closed && m_staged.IsMade() && !m_staged.Commit(m_staleParts, reason))
    {
        closed = false;
        m_notifier->OnMessage(2, reason.c_str());
        m_notifier->OnMessage(2, "Can't access output file, check that the file is not locked by another application.");
    }
    m_staged.Discard();
    return closed;
}

void COgrPointOutput::Discard()
{
    {
        // What GDAL says of an output thrown away is of no use.
        CGdalErrorTrap trap;
        if (m_dataset && m_inTransaction)
            m_dataset->RollbackTransaction();
        m_inTransaction = false;
        CloseDataset();
    }
    m_check.reset();
    m_staged.Discard();
}

void COgrPointOutput::CloseDataset()
{
    if (m_feature)
    {
        OGRFeature::DestroyFeature(m_feature);
        m_feature = nullptr;
    }
    if (m_dataset)
        GDALClose(m_dataset);
    m_dataset = nullptr;
    m_layer = nullptr;
}

}  // namespace Application_Velin2Geo
