#include "exporters/Velin2Geo/OgrPointOutput.h"

#include "exporters/Velin2Geo/GdalErrorTrap.h"
#include "exporters/Velin2Geo/GdalIdentify.h"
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

// The drivers that write a folder data set at a name without one of their file extensions (or,
// for OpenFileGDB, always); the folders of layers of the others are in their output names.
struct SFolderDriver
{
    const char* driver;
    std::vector<const char*> fileExtensions;  // names ending so are one file
};
const SFolderDriver kFolderDrivers[] = {
    {"MVT", {".mbtiles"}},
    {"OpenFileGDB", {}},
};

// Whether `driver` writes a folder at `path`: given an existing folder, it writes its files into it.
bool WritesFolderAt(const std::string& driver, std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    const std::string name = path.substr(path.rfind('/') + 1);
    if (const SOutputNames names = OutputNames(driver, name, kLayerName); names.known)
        return names.main.starts_with(name + "/");
    for (const SFolderDriver& folder : kFolderDrivers)
        if (Application::EqualsNoCase(driver, folder.driver))
            return std::none_of(folder.fileExtensions.begin(), folder.fileExtensions.end(),
                                [&path](const char* extension) { return HasExtension(path, extension); });
    return false;
}

// Features written in one transaction where the driver has them.
constexpr std::uint64_t kFeaturesPerTransaction = 100000;

// Whether `paths` hold `path`.
bool IsListed(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Whether a regular file is at `path`, its link not followed.
bool IsRegularFile(const std::string& path)
{
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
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
    m_names = {};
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
    // A name the format writes where a file is that is no part of its earlier output is refused,
    // and a write-protected part of the earlier output like a write-protected output.
    std::vector<std::string> parts;
    if (!inPlace)
    {
        m_names = OutputNames(m_driver, m_staged.Name(), kLayerName);
        parts = EarlierParts(m_names.written);
        if (PartInTheWay(m_names.written, parts))
        {
            Discard();
            return false;
        }
        if (m_names.main != m_staged.Name() && !m_names.main.starts_with(m_staged.Name() + "/"))
        {
            const std::string text = "The output is " + m_staged.ShownPath(m_names.main) + ": the " + m_driver +
                                     " format writes it there for " + path;
            notifier.OnMessage(0, text.c_str());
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
                 [&made](const std::string& part) { return !IsListed(made, part); });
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
    // The earlier output is there where its main file is, a file its format's driver takes for its
    // own: then each name of the format that is a file there is its part, whatever a kill mixed.
    // Nothing a file says inside adds a name. A format whose names are not known has none beside.
    const std::string folder = m_staged.PlacedFolder();
    std::vector<std::string> parts;
    if (!m_names.known || !IsRegularFile(folder + m_names.main) || !IsDatasetOf(m_driver, folder + m_names.main))
        return parts;
    for (const std::string& name : m_names.All())
        if (IsRegularFile(folder + name))
            parts.push_back(name);
    // One the new output lacks stays where another data set beside owns it too (the index of a
    // MapInfo table beside a shapefile of its stem).
    std::erase_if(parts, [&](const std::string& part) {
        const std::vector<SOwner> owners = OwnersOf(part);
        return !IsListed(made, part) && std::any_of(owners.begin(), owners.end(), [&](const SOwner& owner) {
                   return owner.main != m_names.main && IsRegularFile(folder + owner.main) &&
                          IsDatasetOf(owner.driver, folder + owner.main);
               });
    });
    return parts;
}

bool COgrPointOutput::PartInTheWay(const std::vector<std::string>& made, const std::vector<std::string>& parts)
{
    const std::string folder = m_staged.PlacedFolder();
    const std::string& name = m_staged.Name();
    // The name given is the output's to replace where the output is written there; a folder there
    // is the output's as a whole where the format's names are not known (a folder data set).
    const auto isTheOutput = [&](const std::string& path) {
        return (path == name && path == m_names.main) || (!m_names.known && path.starts_with(name + "/"));
    };
    // Through a link at the output's name a reader looks for the parts beside the link, where none
    // are put.
    for (const std::string& path : made)
        if (m_nameIsLink && path != name && !path.starts_with(name + "/"))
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
        if (isTheOutput(path) || IsListed(parts, path) || ::lstat((folder + path).c_str(), &status) != 0)
            continue;
        std::string text = m_staged.ShownPath(path) + " is in the way: the " + m_driver + " format writes ";
        if (path == m_names.main)
            text += "the output there for " + m_path + " and it is no earlier output of that format";
        else
        {
            const std::string leaf = path.substr(path.rfind('/') + 1);
            const std::size_t dot = leaf.rfind('.');
            text += (dot == std::string::npos || dot == 0 ? "a part" : "its " + leaf.substr(dot) + " part") +
                    " there and it is no part of an earlier " + m_names.main;
        }
        text += "; nothing was written. Move it, or give the output another name.";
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
