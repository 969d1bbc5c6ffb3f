#include "exporters/Velin2Geo/OgrPointOutput.h"

#include "exporters/Velin2Geo/GdalDatasetFiles.h"
#include "exporters/Velin2Geo/GdalErrorTrap.h"
#include "exporters/Velin2Geo/GdalWriteCheck.h"
#include "importers/framework/converter/ConverterCommandLine.h"
#include "importers/framework/converter/NotificationText.h"
#include "importers/framework/converter/StopReport.h"
#include "platform/FolderEntry.h"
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
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The history attribute would name the staging folder: the output holds none.
    {"netCDF", "WRITE_GDAL_HISTORY=NO", nullptr, true},
};

// The layer's name.
constexpr const char* kLayerName = "Points";

// Drivers that write the path they were given into their file's header, where it stays: `length`
// characters at `offset`, padded with spaces, in a file that begins with `magic`.
struct SRecordedPath
{
    const char* driver;
    const char* magic;
    std::size_t offset, length;
};
const SRecordedPath kRecordedPaths[] = {
    {"PCIDSK", "PCIDSK", 48, 64},  // the header's description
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

// Whether `name` is longer than `extension` and ends with it, in any case.
bool HasExtension(std::string_view name, std::string_view extension)
{
    return name.size() > extension.size() &&
           Application::EqualsNoCase(name.substr(name.size() - extension.size()), extension);
}

bool WritesFolderAt(const std::string& driver, const std::string& path)
{
    for (const SFolderDriver& folder : kFolderDrivers)
        if (Application::EqualsNoCase(driver, folder.driver))
            return std::none_of(folder.fileExtensions.begin(), folder.fileExtensions.end(),
                                [&path](const char* extension) { return HasExtension(path, extension); });
    return false;
}

// The parts that drivers write beside an output, known before they write them: each is the
// output's stem followed by a suffix (the output's own file is among them where the driver names it
// in another case: "out.SHP" is written "out.shp").
struct SKnownParts
{
    const char* driver;
    const char* extension;  // of the output's name; null for any
    std::vector<const char*> suffixes;
};
const SKnownParts kKnownParts[] = {
    {"ESRI Shapefile", ".shp", {".shp", ".shx", ".dbf", ".prj"}},
    {"MapInfo File", ".tab", {".tab", ".dat", ".id", ".map"}},
    {"MapInfo File", ".mif", {".mif", ".mid"}},
    {"GML", nullptr, {".xsd"}},
};

// Features written in one transaction where the driver has them.
constexpr std::uint64_t kFeaturesPerTransaction = 100000;

// A name less its last extension ("out" for "out.shp", "out" for "out").
std::string_view Stem(std::string_view name) { return name.substr(0, std::min(name.rfind('.'), name.size())); }

// A name in lower case (ASCII letters), to compare names as a drive that ignores case does.
std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The paths, in its folder, of the parts that `driver` is known to write beside the output `name`
// (the shapefile's .prj only with a reference system).
std::vector<std::string> KnownParts(const std::string& driver, const std::string& name, bool reference)
{
    std::vector<std::string> paths;
    for (const SKnownParts& known : kKnownParts)
    {
        if (!Application::EqualsNoCase(driver, known.driver) ||
            !HasExtension(name, known.extension ? known.extension : ""))
            continue;
        for (const char* suffix : known.suffixes)
            if (reference || std::strcmp(suffix, ".prj") != 0)
                paths.push_back(std::string(Stem(name)) + suffix);
    }
    return paths;
}

// Whether `paths` hold `path`, in any case.
bool IsListed(const std::vector<std::string>& paths, const std::string& path)
{
    return std::any_of(paths.begin(), paths.end(),
                       [&path](const std::string& listed) { return Application::EqualsNoCase(listed, path); });
}

// The names in a folder; none when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

// The files below a folder, by their paths in it.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        if (entry->is_regular_file(error) && !entry->is_symlink(error))
            paths.push_back(std::filesystem::relative(entry->path(), folder, error).string());
    return paths;
}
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
    m_path = path;
    struct stat link{};
    m_nameIsLink = !inPlace && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    // A part that would replace a file of no earlier output of the name is refused, and a
    // write-protected part of the earlier output like a write-protected output.
    std::vector<std::string> parts;
    if (!inPlace)
    {
        const std::vector<std::string> known = KnownParts(m_driver, m_staged.Name(), haveReference);
        parts = EarlierParts(known);
        if (PartInTheWay(known, parts))
        {
            Discard();
            return false;
        }
    }
    if (!inPlace && !m_staged.CheckParts(parts, reason))
    {
        notifier.OnMessage(2, reason.c_str());
        notifier.OnMessage(2, "Can't create output file");
        Discard();
        return false;
    }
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
    m_layer = m_dataset->CreateLayer(kLayerName, haveReference ? &reference : nullptr, wkbPoint25D, layerOptions.List());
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
    std::vector<int> written;
    std::copy_if(m_fields.begin(), m_fields.end(), std::back_inserter(written), [](int field) { return field >= 0; });
    m_features.Begin(*definition, written, wkbHasZ(m_layer->GetGeomType()), m_layer->GetSpatialRef());
    m_readBack.reset();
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
    // The features are kept to be read back where a file is not seen written at the first one, or
    // none is made yet (a driver that makes its files at the close).
    if (written && !m_readBack)
    {
        bool anyFile = false;
        m_readBack = m_check && m_staged.IsMade() && (HasUnseenFile(anyFile) || !anyFile);
    }
    if (written && *m_readBack)
        m_features.Add(*m_feature);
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

bool COgrPointOutput::HasUnseenFile(bool& anyFile) const
{
    anyFile = false;
    bool unseen = false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(m_staged.Path()).parent_path();
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && !unseen && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        struct stat status{};
        if (::lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
        {
            anyFile = true;
            unseen = !m_check->WasWritten(status.st_dev, status.st_ino);
        }
    }
    return unseen || error;
}

bool COgrPointOutput::CheckUnseenFiles()
{
    bool anyFile = false;
    if (!m_check || !m_staged.IsMade() || !HasUnseenFile(anyFile))
        return true;

    // Read back: every point and field as written.
    const std::string shown = m_staged.Unstaged(m_staged.Path());
    const auto refuse = [&](const std::string& why) {
        m_notifier->OnMessage(2, (shown + ": " + why).c_str());
        return false;
    };
    if (m_readBack == false)
        return refuse("the " + m_driver + " format wrote a file of the output where its writes are not seen, once " +
                      "points were written; the output cannot be checked");
    CGdalErrorTrap trap;
    const char* const drivers[] = {m_driver.c_str(), nullptr};
    auto* dataset = static_cast<GDALDataset*>(
        GDALOpenEx(m_staged.Path().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (!dataset)
        return refuse("the output written cannot be read back");
    OGRLayer* layer = dataset->GetLayerByName(kLayerName);
    if (!layer && dataset->GetLayerCount() > 0)
        layer = dataset->GetLayer(0);
    const std::string difference = layer ? m_features.Compare(*layer) : "the output written cannot be read back";
    GDALClose(dataset);
    if (!difference.empty())
        return refuse(difference);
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
    closed = closed && !trap.HasError() && !m_failed && NameTheOutput() && CheckUnseenFiles();
    m_check.reset();
    closed = closed && (!m_staged.IsMade() || PutInPlace());
    m_staged.Discard();
    return closed;
}

bool COgrPointOutput::PutInPlace()
{
    // The earlier output's parts that the new one lacks go with it; every name is checked first, and
    // a part made at the name of a file that is no part of the earlier output is refused.
    const std::vector<std::string> made = FilesBelow(std::filesystem::path(m_staged.Path()).parent_path());
    std::vector<std::string> parts = EarlierParts(made);
    if (PartInTheWay(made, parts))
        return false;
    std::vector<std::string> stale;
    std::copy_if(parts.begin(), parts.end(), std::back_inserter(stale),
                 [&made](const std::string& part) { return std::find(made.begin(), made.end(), part) == made.end(); });
    parts.insert(parts.end(), made.begin(), made.end());
    std::string reason;
    if (m_staged.CheckParts(parts, reason) && m_staged.Commit(stale, reason))
        return true;
    m_notifier->OnMessage(2, reason.c_str());
    m_notifier->OnMessage(2, "Can't access output file, check that the file is not locked by another application.");
    return false;
}

std::vector<std::string> COgrPointOutput::EarlierParts(const std::vector<std::string>& made) const
{
    // A name that differs only by case is of the same output (on a drive that ignores case it is
    // the same name). Only a file with another of its stem beside it is asked about: GDAL opens no
    // one-file output (a large one takes long to open) to find nothing but itself.
    const std::string folder = m_staged.PlacedFolder();
    const std::string& name = m_staged.Name();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(m_driver.c_str());
    std::vector<std::string> parts;
    if (!driver || name.empty())
        return parts;
    // The names made in the output, and all the names made.
    std::set<std::string> madeIn, madeNames;
    for (const std::string& path : made)
    {
        madeNames.insert(Folded(path));
        const std::size_t slash = path.find('/');
        if (slash != std::string::npos && Application::EqualsNoCase(std::string_view(path).substr(0, slash), name) &&
            path.find('/', slash + 1) == std::string::npos)
            madeIn.insert(Folded(std::string_view(path).substr(slash + 1)));
    }
    // Of the output: named as the output, or beside it with its stem, or in it.
    const auto isPart = [&name](const std::string& path) {
        const std::string_view first = std::string_view(path).substr(0, path.find('/'));
        for (std::size_t at = 0; at <= path.size();)
        {
            const std::size_t end = std::min(path.find('/', at), path.size());
            const std::string_view part = std::string_view(path).substr(at, end - at);
            if (part.empty() || part == "." || part == "..")
                return false;
            at = end + 1;
        }
        return Application::EqualsNoCase(first, name) || Application::EqualsNoCase(Stem(first), Stem(name));
    };
    const auto askAbout = [&](const std::string& prefix, const std::vector<std::string>& entries,
                              const std::string& entry) {
        const std::string candidate = prefix + entry;
        struct stat status{};
        if (std::find(parts.begin(), parts.end(), candidate) != parts.end() ||
            ::lstat((folder + candidate).c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            std::none_of(entries.begin(), entries.end(), [&entry](const std::string& other) {
                return other != entry && Application::EqualsNoCase(Stem(other), Stem(entry));
            }))
            return;
        for (const std::string& file : GdalDatasetFiles(*driver, folder + candidate))
            if (file.starts_with(folder) && isPart(file.substr(folder.size())) &&
                !IsListed(parts, file.substr(folder.size())))
                parts.push_back(file.substr(folder.size()));
    };
    const std::vector<std::string> entries = FolderNames(folder);
    for (const std::string& entry : entries)
        if (Application::EqualsNoCase(entry, name))
            askAbout("", entries, entry);
    struct stat status{};
    if (::lstat((folder + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        const std::vector<std::string> inner = FolderNames(folder + name);
        for (const std::string& entry : inner)
            if (Application::EqualsNoCase(Stem(entry), kLayerName) || madeIn.count(Folded(entry)) != 0)
                askAbout(name + "/", inner, entry);
    }

    // A file that would go and that another data set of its stem beside it counts as its own (the
    // index of a MapInfo table beside a shapefile: both drivers count an ".ind") stays.
    std::set<std::string> asked, claimed;
    for (const std::string& part : parts)
    {
        if (madeNames.count(Folded(part)) != 0)
            continue;
        const std::string prefix = part.substr(0, part.rfind('/') + 1);
        const std::string_view stem = Stem(std::string_view(part).substr(prefix.size()));
        for (const std::string& entry : FolderNames(folder + prefix))
        {
            const std::string other = prefix + entry;
            if (!Application::EqualsNoCase(Stem(entry), stem) || IsListed(parts, other) ||
                !asked.insert(Folded(other)).second ||
                ::lstat((folder + other).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
                continue;
            for (const std::string& file : GdalClaimedFiles(folder + other))
                if (file.starts_with(folder))
                    claimed.insert(Folded(std::string_view(file).substr(folder.size())));
        }
    }
    std::erase_if(parts, [&](const std::string& part) {
        return madeNames.count(Folded(part)) == 0 && claimed.count(Folded(part)) != 0;
    });
    return parts;
}

bool COgrPointOutput::PartInTheWay(const std::vector<std::string>& made, const std::vector<std::string>& parts)
{
    const std::string folder = m_staged.PlacedFolder();
    const std::string& name = m_staged.Name();
    // Through a link at the output's name a reader looks for the parts beside the link, where none
    // are put.
    for (const std::string& path : made)
        if (m_nameIsLink && !Application::EqualsNoCase(std::string_view(path).substr(0, path.find('/')), name))
        {
            const std::string text = m_path + " is a symbolic link: the " + m_driver +
                                     " format writes parts beside the file, where a reader of the link does not " +
                                     "look for them; nothing was written. Give the path it leads to: " +
                                     m_staged.ShownPath(name);
            m_notifier->OnMessage(2, text.c_str());
            m_notifier->OnMessage(2, "Can't create output file");
            return true;
        }
    for (const std::string& path : made)
    {
        struct stat status{};
        if (Application::EqualsNoCase(std::string_view(path).substr(0, path.find('/')), name) ||
            IsListed(parts, path) || ::lstat((folder + path).c_str(), &status) != 0)
            continue;
        const std::string leaf = path.substr(path.rfind('/') + 1);
        const std::size_t dot = leaf.rfind('.');
        const std::string part = dot == std::string::npos || dot == 0 ? "a part" : "its " + leaf.substr(dot) + " part";
        const std::string text = m_staged.ShownPath(path) + " is in the way: the " + m_driver + " format writes " +
                                 part + " there and it is no part of an earlier " + name +
                                 "; nothing was written. Move it, or give the output another name.";
        m_notifier->OnMessage(2, text.c_str());
        m_notifier->OnMessage(2, "Can't create output file");
        return true;
    }
    return false;
}

bool COgrPointOutput::NameTheOutput()
{
    for (const SRecordedPath& recorded : kRecordedPaths)
    {
        if (!Application::EqualsNoCase(m_driver, recorded.driver) || !m_staged.IsMade())
            continue;
        const auto field = [&recorded](const std::string& path) {
            std::string text = path.substr(0, recorded.length);
            text.resize(recorded.length, ' ');
            return text;
        };
        const int fd = ::open(m_staged.Path().c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        std::string header;
        bool named = fd >= 0 && platform::ReadStart(fd, recorded.offset + recorded.length, header);
        if (named && header.starts_with(recorded.magic) && header.size() == recorded.offset + recorded.length &&
            header.compare(recorded.offset, recorded.length, field(m_staged.Path())) == 0)
        {
            const std::string text = field(m_path);
            errno = EIO;
            named = ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(recorded.offset)) ==
                    static_cast<ssize_t>(text.size());
        }
        const int cause = errno;
        if (fd >= 0)
            ::close(fd);
        if (!named)
        {
            m_notifier->OnMessage(2, m_staged.Unstaged(m_staged.Path() + ": " + std::strerror(cause)).c_str());
            m_failed = true;
            return false;
        }
    }
    return true;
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

Application::EJobResult FinishPointExport(COgrPointOutput& output, bool stopped, bool writeFailed,
                                          std::uint64_t exported,
                                          Communication_Interfaces::IConverterNotification& notifier,
                                          const std::string& outputPath)
{
    stopped = stopped && !writeFailed;
    // Stopped before its first point: what was made of the output goes.
    if (stopped && exported == 0)
    {
        output.Discard();
        return Application::ReportStop(notifier, outputPath, 0);
    }
    if (!output.Close() || writeFailed)
    {
        notifier.OnMessage(2, Application::OutputWriteFailedText(outputPath).c_str());
        return Application::EJobResult::failed;
    }
    return stopped ? Application::ReportStop(notifier, outputPath, exported) : Application::EJobResult::completed;
}

}  // namespace Application_Velin2Geo
