#include "exporters/Velin2Geo/Velin2GeoExport.h"

#include "common/kvf/velin/VelinPackets.h"
#include "exporters/Velin2Geo/OgrPointOutput.h"
#include "exporters/Velin2Kml/tests/KmlTestSupport.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/velin/VelinFixture.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

using namespace Application_Velin2Geo;
using namespace Persistance_Kvf_Velin;
using Application::EJobResult;
using velintest::SPacket;

namespace
{
constexpr std::int64_t kSecond = 10'000'000;

SPacket Gps(E_velinChannel channel, double seconds, double latitude, double longitude, float altitude)
{
    return {channel, static_cast<std::int64_t>(seconds * kSecond), [=](Persistance_Kvf::CKvfPacket& p) {
                using G = CKvfVelinGpsPacketV2;
                p.SetUCharValue(G::E_horizontalRejection, 1);
                p.SetDoubleValue(G::E_latitude, latitude);
                p.SetDoubleValue(G::E_longitude, longitude);
                p.SetFloatValue(G::E_altitude, altitude);
                p.SetFloatValue(G::E_stdDevNorth, 0.5f);
                p.SetFloatValue(G::E_stdDevEast, 0.25f);
                p.SetFloatValue(G::E_stdDevAltitude, 2.0f);
                p.SetFloatValue(G::E_covarianceXY, 0.125f);
            }};
}

SPacket Usbl(double seconds, double latitude, double longitude)
{
    return {E_velinUsbl1, static_cast<std::int64_t>(seconds * kSecond), [=](Persistance_Kvf::CKvfPacket& p) {
                using U = CKvfVelinUsblPacketV1;
                p.SetUCharValue(U::E_horizontalRejection, 1);
                p.SetDoubleValue(U::E_latitude, latitude);
                p.SetDoubleValue(U::E_longitude, longitude);
                p.SetFloatValue(U::E_stdDevNorth, 1.5f);
                p.SetFloatValue(U::E_stdDevEast, 1.25f);
                p.SetFloatValue(U::E_stdDevAltitude, 9.0f);
            }};
}

SPacket Nav(double seconds, double latitude, double longitude)
{
    return {E_velinTavixNav, static_cast<std::int64_t>(seconds * kSecond), [=](Persistance_Kvf::CKvfPacket& p) {
                p.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_latitude, latitude);
                p.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_longitude, longitude);
            }};
}

// One feature as read back through GDAL.
struct SFeature
{
    long long fid = 0;
    int id = 0;
    std::string dateTime;
    bool stdDevXNull = true, stdDevZNull = true, covNull = true;
    double stdDevX = 0.0, stdDevY = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
};

struct SLayer
{
    bool opened = false;
    std::string name;
    std::string srsName;
    std::vector<SFeature> features;
};

SLayer ReadLayer(const std::string& path)
{
    SLayer layer;
    GDALAllRegister();
    GDALDataset* dataset = static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!dataset)
        return layer;
    layer.opened = true;
    OGRLayer* l = dataset->GetLayer(0);
    layer.name = l->GetName();
    if (const OGRSpatialReference* srs = l->GetSpatialRef())
        layer.srsName = srs->GetName() ? srs->GetName() : "";
    l->ResetReading();
    while (OGRFeature* f = l->GetNextFeature())
    {
        SFeature out;
        out.fid = f->GetFID();
        auto field = [f](const char* name) { return f->GetFieldIndex(name); };
        out.id = f->GetFieldAsInteger(field("Id"));
        out.dateTime = f->GetFieldAsString(field("DateTime"));
        out.stdDevXNull = !f->IsFieldSetAndNotNull(field("StdDevX"));
        out.stdDevZNull = !f->IsFieldSetAndNotNull(field("StdDevZ"));
        out.covNull = !f->IsFieldSetAndNotNull(field("CovXY"));
        out.stdDevX = f->GetFieldAsDouble(field("StdDevX"));
        out.stdDevY = f->GetFieldAsDouble(field("StdDevY"));
        if (const OGRPoint* p = dynamic_cast<const OGRPoint*>(f->GetGeometryRef()))
        {
            out.x = p->getX();
            out.y = p->getY();
            out.z = p->getZ();
        }
        layer.features.push_back(out);
        OGRFeature::DestroyFeature(f);
    }
    GDALClose(dataset);
    return layer;
}

class Velin2GeoExportTest : public ::testing::Test
{
protected:
    EJobResult Export(const std::vector<SPacket>& packets, SVelin2GeoSettings settings, const std::string& outputName)
    {
        return ExportTo(packets, std::move(settings), (m_dir / outputName).string());
    }
    // To `path` as it is (relative to the current folder).
    EJobResult ExportTo(const std::vector<SPacket>& packets, SVelin2GeoSettings settings, const std::string& path)
    {
        settings.inputPath = (m_dir / "mission.velin").string();
        settings.outputPath = path;
        EXPECT_TRUE(velintest::WriteVelinFile(settings.inputPath, packets));
        m_recorder = kmltest::CRecorder();
        return CVelin2GeoExport(settings, m_recorder, {}).Run();
    }

    testsupport::TempDir m_dir;
    kmltest::CRecorder m_recorder;
};

SVelin2GeoSettings Settings(const std::string& format, const std::string& channel)
{
    SVelin2GeoSettings settings;
    settings.format = format;
    settings.channel = channel;
    return settings;
}

// A vector driver that refuses as GDAL's do after probing what is there: an error of the probe
// first, the reason of the refusal last.
GDALDataset* RefuseAfterAProbe(const char* path, int, int, int, GDALDataType, char**)
{
    CPLError(CE_Failure, CPLE_AppDefined, "Ungridded dataset: At line 3, change of Y direction");
    CPLError(CE_Failure, CPLE_FileIO, "Cannot create %s", path);
    return nullptr;
}

void RegisterRefusingDriver()
{
    GDALAllRegister();
    if (GetGDALDriverManager()->GetDriverByName("Refusing"))
        return;
    auto* driver = new GDALDriver();
    driver->SetDescription("Refusing");
    driver->SetMetadataItem(GDAL_DCAP_VECTOR, "YES");
    driver->SetMetadataItem(GDAL_DCAP_CREATE, "YES");
    driver->pfnCreate = RefuseAfterAProbe;
    GetGDALDriverManager()->RegisterDriver(driver);
}

// A driver whose library writes its file itself, not through GDAL's file layer: a CSV made in
// memory (points as X, Y, Z columns, no reference system), copied to the output at the close less
// its last `g_droppedLines` lines, and with the first `g_changed` in it made `g_changedTo` (writes
// lost without a word); it reads CSV back. With `g_sideFile` it writes a file ".side" beside it
// through GDAL's file layer first.
int g_droppedLines = 0;
std::string g_changed, g_changedTo;
bool g_sideFile = false;

class CNativeDataset final : public GDALDataset
{
public:
    CNativeDataset(std::string path, std::string memory, GDALDataset* csv)
        : m_path(std::move(path)), m_memory(std::move(memory)), m_csv(csv)
    {
    }
    ~CNativeDataset() override
    {
        GDALClose(m_csv);
        vsi_l_offset size = 0;
        GByte* bytes = VSIGetMemFileBuffer(m_memory.c_str(), &size, TRUE);
        std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        CPLFree(bytes);
        for (int line = 0; line < g_droppedLines; ++line)
        {
            const std::size_t end = text.find_last_not_of("\r\n");
            const std::size_t start = end == std::string::npos ? std::string::npos : text.rfind('\n', end);
            text.erase(start == std::string::npos ? 0 : start + 1);
        }
        if (const std::size_t at = g_changed.empty() ? std::string::npos : text.find(g_changed); at != std::string::npos)
            text.replace(at, g_changed.size(), g_changedTo);
        std::ofstream(m_path, std::ios::binary) << text;
    }
    int GetLayerCount() override { return m_csv->GetLayerCount(); }
    OGRLayer* GetLayer(int index) override { return m_csv->GetLayer(index); }
    int TestCapability(const char* capability) override { return m_csv->TestCapability(capability); }

protected:
    OGRLayer* ICreateLayer(const char* name, OGRSpatialReference*, OGRwkbGeometryType type, char**) override
    {
        const char* const options[] = {"GEOMETRY=AS_XYZ", nullptr};
        return m_csv->CreateLayer(name, nullptr, type, const_cast<char**>(options));
    }

private:
    std::string m_path, m_memory;
    GDALDataset* m_csv;
};

GDALDataset* CreateNative(const char* path, int, int, int, GDALDataType, char**)
{
    static int made = 0;
    if (g_sideFile)
    {
        VSILFILE* side = VSIFOpenL((std::string(path) + ".side").c_str(), "wb");
        if (!side || VSIFWriteL("side", 1, 4, side) != 4 || VSIFCloseL(side) != 0)
            return nullptr;
    }
    const std::string memory = "/vsimem/native" + std::to_string(++made) + ".csv";
    GDALDataset* csv = GetGDALDriverManager()->GetDriverByName("CSV")->Create(memory.c_str(), 0, 0, 0, GDT_Unknown,
                                                                              nullptr);
    return csv ? new CNativeDataset(path, memory, csv) : nullptr;
}

GDALDataset* OpenNative(GDALOpenInfo* info)
{
    if (info->eAccess != GA_ReadOnly || !EQUAL(CPLGetExtension(info->pszFilename), "ncsv"))
        return nullptr;
    const char* const csv[] = {"CSV", nullptr};
    const char* const options[] = {"X_POSSIBLE_NAMES=X", "Y_POSSIBLE_NAMES=Y", "Z_POSSIBLE_NAMES=Z", nullptr};
    return static_cast<GDALDataset*>(GDALOpenEx((std::string("CSV:") + info->pszFilename).c_str(), GDAL_OF_VECTOR,
                                                csv, options, nullptr));
}

void RegisterNativeDriver()
{
    GDALAllRegister();
    if (GetGDALDriverManager()->GetDriverByName("NativeCsv"))
        return;
    auto* driver = new GDALDriver();
    driver->SetDescription("NativeCsv");
    driver->SetMetadataItem(GDAL_DCAP_VECTOR, "YES");
    driver->SetMetadataItem(GDAL_DCAP_CREATE, "YES");
    driver->pfnCreate = CreateNative;
    driver->pfnOpen = OpenNative;
    GetGDALDriverManager()->RegisterDriver(driver);
}

// A vector driver that writes a CSV, and a file ".side" beside it first, through GDAL's file layer:
// a format whose parts are not known before it writes them.
GDALDataset* CreateWithSide(const char* path, int, int, int, GDALDataType, char**)
{
    VSILFILE* side = VSIFOpenL((std::string(path) + ".side").c_str(), "wb");
    if (!side || VSIFWriteL("side", 1, 4, side) != 4 || VSIFCloseL(side) != 0)
        return nullptr;
    return GetGDALDriverManager()->GetDriverByName("CSV")->Create(path, 0, 0, 0, GDT_Unknown, nullptr);
}

void RegisterSideDriver()
{
    GDALAllRegister();
    if (GetGDALDriverManager()->GetDriverByName("SideCsv"))
        return;
    auto* driver = new GDALDriver();
    driver->SetDescription("SideCsv");
    driver->SetMetadataItem(GDAL_DCAP_VECTOR, "YES");
    driver->SetMetadataItem(GDAL_DCAP_CREATE, "YES");
    driver->pfnCreate = CreateWithSide;
    GetGDALDriverManager()->RegisterDriver(driver);
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names in a folder that begin with a dot (what an export would leave behind it).
std::vector<std::string> HiddenNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names = FolderNames(folder);
    std::erase_if(names, [](const std::string& name) { return !name.starts_with("."); });
    return names;
}

// Every file below a folder, by its path in it, with its content.
std::map<std::string, std::string> Files(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = testsupport::ReadFileBytes(entry.path());
    return files;
}

// Runs one of GDAL's SQL statements on the data set at `path`, opened for update.
bool Execute(const std::string& path, const std::string& statement)
{
    GDALAllRegister();
    auto* dataset =
        static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
    if (!dataset)
        return false;
    CPLErrorReset();
    if (OGRLayer* result = dataset->ExecuteSQL(statement.c_str(), nullptr, nullptr))
        dataset->ReleaseResultSet(result);
    const bool done = CPLGetLastErrorType() < CE_Failure;
    GDALClose(dataset);
    return done;
}

// A MapInfo table of one point with an index of its field "Id" in a .ind file (GDAL makes one only
// for a table it creates, before its first feature).
bool WriteIndexedTable(const std::string& path)
{
    GDALAllRegister();
    GDALDataset* dataset =
        GetGDALDriverManager()->GetDriverByName("MapInfo File")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset)
        return false;
    OGRLayer* layer = dataset->CreateLayer("Points", nullptr, wkbPoint, nullptr);
    OGRFieldDefn field("Id", OFTInteger);
    bool written = layer && layer->CreateField(&field) == OGRERR_NONE;
    CPLErrorReset();
    if (written)
        dataset->ExecuteSQL(("CREATE INDEX ON " + std::string(layer->GetName()) + " USING Id").c_str(), nullptr, nullptr);
    written = written && CPLGetLastErrorType() < CE_Failure;
    if (written)
    {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(0, 7);
        OGRPoint point(20, 10);
        feature.SetGeometry(&point);
        written = layer->CreateFeature(&feature) == OGRERR_NONE;
    }
    GDALClose(dataset);
    return written;
}

// The features of the layer at `path` within a rectangle, found through GDAL's spatial filter.
int CountWithin(const std::string& path, double minX, double minY, double maxX, double maxY)
{
    auto* dataset = static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!dataset)
        return -1;
    OGRLayer* layer = dataset->GetLayer(0);
    layer->SetSpatialFilterRect(minX, minY, maxX, maxY);
    int count = 0;
    while (OGRFeature* feature = layer->GetNextFeature())
    {
        ++count;
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(dataset);
    return count;
}
}  // namespace

TEST_F(Velin2GeoExportTest, EveryDriverShowsTheLayerInLongitudeLatitudeOrder)
{
    struct SCase
    {
        const char* format;
        const char* file;
        const char* layer;  // a single shapefile's layer is named after its file
    };
    const SCase cases[] = {{"KML", "out.kml", "Points"},
                           {"GML", "out.gml", "Points"},
                           {"GPKG", "out.gpkg", "Points"},
                           {"ESRI Shapefile", "out.shp", "out"}};
    for (const SCase& c : cases)
    {
        SVelin2GeoSettings settings = Settings(c.format, "GPS_2");
        settings.utcOrigin.SetDateTime(2009, 5, 12, 10, 0, 0);
        // Made twice under one name: the second replaces the first.
        ASSERT_EQ(Export({Gps(E_velinGps2, 10, 1.0, 2.0, 3.0f)}, settings, c.file), EJobResult::completed) << c.format;
        ASSERT_EQ(Export({Gps(E_velinGps2, 3600.5, 48.5, 200.5, 7.5f), Gps(E_velinGps2, 3603.0, -33.25, 151.0, 1.0f)},
                         settings, c.file),
                  EJobResult::completed)
            << c.format;
        EXPECT_TRUE(m_recorder.messages.empty()) << c.format;
        const std::string path = (m_dir / c.file).string();
        const SLayer layer = ReadLayer(path);
        ASSERT_TRUE(layer.opened) << c.format;
        EXPECT_EQ(layer.name, c.layer) << c.format;
        ASSERT_EQ(layer.features.size(), 2u) << c.format;
        const SFeature& f = layer.features[0];
        EXPECT_DOUBLE_EQ(f.x, -159.5) << c.format;
        EXPECT_DOUBLE_EQ(f.y, 48.5) << c.format;
        EXPECT_DOUBLE_EQ(f.z, 7.5) << c.format;
        EXPECT_EQ(f.id, 0) << c.format;
        EXPECT_EQ(layer.features[1].id, 1) << c.format;
        EXPECT_EQ(f.dateTime, "2009-05-12T11:00:00.500Z") << c.format;
        EXPECT_DOUBLE_EQ(f.stdDevX, 0.25) << c.format;
        EXPECT_DOUBLE_EQ(f.stdDevY, 0.5) << c.format;

        if (testsupport::HasProgram("ogrinfo"))
        {
            const auto info = testsupport::RunProgram({"ogrinfo", "-al", "-so", path});
            EXPECT_EQ(info.exitCode, 0) << c.format;
            for (const char* text : {c.layer, "Feature Count: 2", "WGS 84", "Id: Integer", "DateTime: String",
                                     "StdDevX: Real", "StdDevY: Real", "StdDevZ: Real", "CovXY: Real"})
                EXPECT_NE(info.output.find(text), std::string::npos) << c.format << ": " << text << "\n" << info.output;
        }
    }
}

TEST_F(Velin2GeoExportTest, ChannelsWithoutAValueLeaveItNull)
{
    ASSERT_EQ(Export({Nav(1, 10, 20), Nav(2, 0, 0), Nav(3, 11, 21)}, Settings("GPKG", "TAVIX_NAV"), "nav.gpkg"),
              EJobResult::completed);
    // Without a UTC packet and "/utc" the date text is empty.
    SLayer layer = ReadLayer((m_dir / "nav.gpkg").string());
    ASSERT_EQ(layer.features.size(), 2u);  // the status packet at 0, 0 is no position
    EXPECT_TRUE(layer.features[0].stdDevXNull);
    EXPECT_TRUE(layer.features[0].covNull);
    EXPECT_EQ(layer.features[0].dateTime, "");
    EXPECT_EQ(layer.features[1].id, 2);

    ASSERT_EQ(Export({Usbl(1, 10, 20)}, Settings("GPKG", "usbl_1"), "usbl.gpkg"), EJobResult::completed);
    layer = ReadLayer((m_dir / "usbl.gpkg").string());
    ASSERT_EQ(layer.features.size(), 1u);
    EXPECT_FALSE(layer.features[0].stdDevXNull);
    EXPECT_TRUE(layer.features[0].stdDevZNull);
}

TEST_F(Velin2GeoExportTest, FailuresAreReportedAndCreateNothing)
{
    RegisterRefusingDriver();
    struct SCase
    {
        const char* name;
        SVelin2GeoSettings settings;
        std::string message;
        std::string reason;  // GDAL's, among the messages; empty for none
    };
    const std::string output = (m_dir / "x.out").string();
    const SCase cases[] = {
        {"unknown driver", Settings("NoSuchDriver", "GPS_1"), "2 Can't load output driver", ""},
        {"raster driver", Settings("GTiff", "GPS_1"), "2 Can't load output driver", ""},
        {"unknown channel", Settings("KML", "GPS_9"), "2 Unhandled channel", ""},
        // GDAL's reason, not the error of a probe before it, and the output's own path in it.
        {"refused", Settings("Refusing", "GPS_1"), "2 Can't create output file", "2 Cannot create " + output},
        {"fields refused", Settings("DXF", "GPS_1"), "2 Can't create output layer",
         "2 DXF layer does not support arbitrary field creation"},
    };
    for (const SCase& c : cases)
        for (const bool previous : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (previous ? " over an earlier file" : ""));
            std::filesystem::remove(output);
            if (previous)
            {
                ASSERT_TRUE(testsupport::WriteFileBytes(output, "earlier"));
            }
            EXPECT_EQ(Export({Gps(E_velinGps1, 1, 1, 2, 0)}, c.settings, "x.out"), EJobResult::failed);
            ASSERT_FALSE(m_recorder.messages.empty());
            EXPECT_EQ(m_recorder.messages.back(), c.message);
            if (!c.reason.empty())
            {
                EXPECT_TRUE(std::any_of(m_recorder.messages.begin(), m_recorder.messages.end(),
                                        [&c](const std::string& m) { return m.starts_with(c.reason); }))
                    << testing::PrintToString(m_recorder.messages);
            }
            for (const std::string& message : m_recorder.messages)
                EXPECT_EQ(message.find("Ungridded"), std::string::npos) << message;
            // Nothing beside the input but the earlier file, as it was.
            const std::vector<std::string> left = previous ? std::vector<std::string>{"mission.velin", "x.out"}
                                                           : std::vector<std::string>{"mission.velin"};
            EXPECT_EQ(FolderNames(m_dir.path()), left);
            if (previous)
            {
                EXPECT_EQ(testsupport::ReadFileBytes(output), "earlier");
            }
        }
}

TEST_F(Velin2GeoExportTest, AGdalVirtualFileIsWrittenAsItIs)
{
    // No folder to write beside: GDAL gets the path itself.
    const std::string path = "/vsimem/velin2geo/out.geojson";
    ASSERT_EQ(Export({Gps(E_velinGps1, 1, 1, 2, 0)}, Settings("GeoJSON", "GPS_1"), path), EJobResult::completed);
    EXPECT_EQ(ReadLayer(path).features.size(), 1u);
    VSIUnlink(path.c_str());
}

TEST_F(Velin2GeoExportTest, AnEarlierOutputWhosePartsAKillMixedIsReplaced)
{
    // A kill while the parts took their names leaves parts of two exports: still the earlier
    // output's. The format writes "track.shp" for "track.SHP": the user is told.
    ASSERT_EQ(Export({Gps(E_velinGps1, 1, 1, 2, 0)}, Settings("ESRI Shapefile", "GPS_1"), "track.shp"),
              EJobResult::completed);
    for (const char* part : {"track.shx", "track.dbf"})
        ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / part, "of another export"));
    ASSERT_EQ(Export({Gps(E_velinGps1, 1, 1, 2, 0), Gps(E_velinGps1, 2, 1, 3, 0)}, Settings("ESRI Shapefile", "GPS_1"),
                     "track.SHP"),
              EJobResult::completed);
    EXPECT_EQ(m_recorder.messages,
              std::vector<std::string>{"0 The output is " + (m_dir / "track.shp").string() +
                                       ": the ESRI Shapefile format writes it there for " +
                                       (m_dir / "track.SHP").string()});
    EXPECT_EQ(ReadLayer((m_dir / "track.shp").string()).features.size(), 2u);
    EXPECT_EQ(FolderNames(m_dir.path()),
              (std::vector<std::string>{"mission.velin", "track.dbf", "track.prj", "track.shp", "track.shx"}));
}

TEST_F(Velin2GeoExportTest, TheEarlierOutputsOtherPartsGoAndTheUsersFilesStay)
{
    // The files GDAL counts as the earlier layer's (indexes of its points or fields, its code page)
    // would describe the new layer wrongly: they go with it. The user's own files stay.
    struct SCase
    {
        std::string driver, name;
        std::string layer;  // the layer's file, in which the earlier output is made indexed
        std::string index;  // GDAL's statement that indexes it; empty for a MapInfo index made with it
        std::vector<std::string> stale;  // made beside it, as other programs make them
        std::vector<std::string> gone;  // the earlier output's parts that the new one lacks
    };
    const SCase cases[] = {
        {"ESRI Shapefile", "out.shp", "out.shp", "CREATE SPATIAL INDEX ON out",
         {"out.sbn", "out.sbx", "out.cpg", "out.qpj"}, {"out.qix", "out.sbn", "out.sbx", "out.cpg", "out.qpj"}},
        {"ESRI Shapefile", "out", "out/Points.shp", "CREATE SPATIAL INDEX ON Points", {"out/Points.cpg"},
         {"out/Points.qix", "out/Points.cpg"}},
        {"MapInfo File", "out.tab", "out.tab", "", {}, {"out.ind"}},
        {"MapInfo File", "out", "out/Points.tab", "", {}, {"out/Points.ind"}},
    };
    const std::vector<SPacket> earlier = {Gps(E_velinGps1, 1, 10, 20, 0), Gps(E_velinGps1, 2, 10.5, 20, 0)};
    const std::vector<SPacket> later = {Gps(E_velinGps1, 1, 40, -3, 0), Gps(E_velinGps1, 2, 40.5, -3, 0),
                                        Gps(E_velinGps1, 3, 41, -3, 0)};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.driver + " " + c.name);
        std::filesystem::remove_all(m_dir / c.name);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            if (entry.path().filename().string().starts_with("out."))
                std::filesystem::remove(entry.path());
        const std::string layer = (m_dir / c.layer).string();
        if (c.index.empty())
        {
            std::filesystem::create_directories(std::filesystem::path(layer).parent_path());
            ASSERT_TRUE(WriteIndexedTable(layer));
        }
        else
        {
            ASSERT_EQ(Export(earlier, Settings(c.driver, "GPS_1"), c.name), EJobResult::completed);
            ASSERT_TRUE(Execute(layer, c.index));
        }
        for (const std::string& name : c.stale)
            ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / name, "stale"));
        const std::string userFile = c.layer + ".xml";
        for (const std::string& name : {userFile, std::string("out.txt")})
            ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / name, "mine"));
        for (const std::string& name : c.gone)
            ASSERT_TRUE(std::filesystem::exists(m_dir / name)) << name;

        ASSERT_EQ(Export(later, Settings(c.driver, "GPS_1"), c.name), EJobResult::completed)
            << testing::PrintToString(m_recorder.messages);
        for (const std::string& name : c.gone)
            EXPECT_FALSE(std::filesystem::exists(m_dir / name)) << name;
        for (const std::string& name : {userFile, std::string("out.txt")})
            EXPECT_EQ(testsupport::ReadFileBytes(m_dir / name), "mine") << name;
        // A spatial filter around two of the new points finds them (GDAL uses no index for a filter
        // around all of them).
        EXPECT_EQ(ReadLayer(layer).features.size(), 3u);
        EXPECT_EQ(CountWithin(layer, -4, 39, -2, 40.75), 2);
    }
}

TEST_F(Velin2GeoExportTest, EveryNameReexportsOverItself)
{
    // Each name exported three times over itself: the same files each time, nothing refused.
    const struct
    {
        const char* driver;
        const char* extension;  // "" a folder of the layer's files
    } formats[] = {
        {"ESRI Shapefile", ".shp"}, {"MapInfo File", ".tab"}, {"MapInfo File", ".mif"}, {"GML", ".gml"},
        {"PDS4", ".xml"},           {"ESRI Shapefile", ""},   {"MapInfo File", ""},     {"CSV", ""},
        {"FlatGeobuf", ""},
    };
    std::filesystem::create_directory(m_dir / "real");
    std::filesystem::create_directory_symlink("real", m_dir / "link");
    const std::string relative = std::filesystem::relative(m_dir.path(), std::filesystem::current_path()).string();
    // Stems as the user types them: the path given is the folder's and the stem.
    const std::vector<std::pair<std::string, std::string>> names = {
        {m_dir.path().string(), "my mission"}, {m_dir.path().string(), "a.b.c"}, {m_dir.path().string(), "x y.z"},
        {relative, "rel"},                     {(m_dir / "real").string(), "out"}, {(m_dir / "link").string(), "out"},
    };
    for (const auto& format : formats)
        for (const auto& [folder, stem] : names)
        {
            std::string extension = format.extension;
            // MapInfo writes a folder only at a name without an extension.
            if (extension.empty() && std::string(format.driver) == "MapInfo File" && stem.find('.') != std::string::npos)
                continue;
            // Upper case where the format names its files itself.
            if (stem == "rel")
                for (char& c : extension)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const std::string path = folder + "/" + stem + extension;
            SCOPED_TRACE(std::string(format.driver) + " " + path);
            std::map<std::string, std::string> first;
            for (int time = 0; time < 3; ++time)
            {
                ASSERT_EQ(ExportTo({Gps(E_velinGps1, 1, 10, 20, 0), Gps(E_velinGps1, 2 + time, 11, 21, 0)},
                                   Settings(format.driver, "GPS_1"), path),
                          EJobResult::completed)
                    << time << testing::PrintToString(m_recorder.messages);
                std::vector<std::string> errors = m_recorder.messages;
                std::erase_if(errors, [](const std::string& message) { return !message.starts_with("2 "); });
                EXPECT_EQ(errors, std::vector<std::string>());
                std::map<std::string, std::string> files = Files(m_dir.path());
                std::erase_if(files, [](const auto& file) { return file.first == "mission.velin"; });
                if (time == 0)
                    first = files;
                std::vector<std::string> names, firstNames;
                for (const auto& [name, bytes] : files)
                    names.push_back(name);
                for (const auto& [name, bytes] : first)
                    firstNames.push_back(name);
                EXPECT_EQ(names, firstNames) << time;
            }
            EXPECT_EQ(HiddenNames(m_dir.path()), std::vector<std::string>());
            for (const auto& [name, bytes] : first)
                std::filesystem::remove(m_dir / name);
            for (const auto& entry : std::filesystem::directory_iterator(m_dir / "real"))
                std::filesystem::remove_all(entry.path());
            for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
                if (entry.is_directory() && !entry.is_symlink() && entry.path().filename() != "real")
                    std::filesystem::remove_all(entry.path());
        }
}

TEST_F(Velin2GeoExportTest, NothingAFileSaysInsideAddsANameToReplace)
{
    // An earlier output that names other files inside (a GML's schema location, a PDS4 label's
    // table) is replaced; the files it names stay as they were.
    const std::string gml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                            "<ogr:FeatureCollection xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:schemaLocation=\"http://ogr.maptools.org/ NAMED\" "
                            "xmlns:ogr=\"http://ogr.maptools.org/\" xmlns:gml=\"http://www.opengis.net/gml\">\n"
                            "</ogr:FeatureCollection>\n";
    struct SCase
    {
        std::string driver, name;
        std::string named;  // the file named inside the earlier output
    };
    const SCase cases[] = {
        {"GML", "mission.gml", "mission.dat"},
        {"GML", "mission.gml", "mission.velin"},
        {"GML", "mission.gml", "theirs.xsd"},  // another program's schema of its own
        {"PDS4", "mission.xml", "mission/notes.csv"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.driver + " naming " + c.named);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            std::filesystem::remove_all(entry.path());
        if (c.driver == "GML")
        {
            std::string text = gml;
            text.replace(text.find("NAMED"), 5, c.named);
            ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / c.name, text));
        }
        else
        {
            ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 0)}, Settings(c.driver, "GPS_1"), c.name),
                      EJobResult::completed);
            std::string label = testsupport::ReadFileBytes(m_dir / c.name);
            const std::string table = "mission/Points.csv";
            ASSERT_NE(label.find(table), std::string::npos);
            label.replace(label.find(table), table.size(), c.named);
            ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / c.name, label));
        }
        // The export's own input (which the export writes first) or the user's file.
        const bool input = c.named == "mission.velin";
        if (!input)
        {
            ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / c.named, "the user's"));
        }
        EXPECT_EQ(Export({Gps(E_velinGps1, 1, 40, -3, 0)}, Settings(c.driver, "GPS_1"), c.name), EJobResult::completed)
            << testing::PrintToString(m_recorder.messages);
        EXPECT_EQ(ReadLayer((m_dir / c.name).string()).features.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(m_dir / c.named));
        if (!input)
        {
            EXPECT_EQ(testsupport::ReadFileBytes(m_dir / c.named), "the user's");
        }
    }
}

TEST_F(Velin2GeoExportTest, ANameDifferingByCaseIsAnotherDataSetOnADiskThatKeepsCase)
{
    // "MISSION.tab" beside "mission.tab": exported, it leaves the other table's files as they were
    // (its index too, which it lacks).
    ASSERT_TRUE(WriteIndexedTable((m_dir / "mission.tab").string()));
    ASSERT_TRUE(std::filesystem::exists(m_dir / "mission.ind"));
    auto before = Files(m_dir.path());
    for (int time = 0; time < 2; ++time)
    {
        ASSERT_EQ(Export({Gps(E_velinGps1, 1, 40, -3, 0)}, Settings("MapInfo File", "GPS_1"), "MISSION.tab"),
                  EJobResult::completed)
            << testing::PrintToString(m_recorder.messages);
        auto after = Files(m_dir.path());
        for (const auto& [name, bytes] : before)
            if (name != "mission.velin")
            {
                EXPECT_TRUE(after.count(name) != 0 && after.at(name) == bytes) << name;
            }
        EXPECT_EQ(ReadLayer((m_dir / "MISSION.tab").string()).features.size(), 1u);
    }
}

TEST_F(Velin2GeoExportTest, AWriteProtectedPartIsRefusedBeforeAnythingIsWritten)
{
    struct SCase
    {
        std::string driver, name, part;
    };
    const SCase cases[] = {
        {"ESRI Shapefile", "out.shp", "out.dbf"},
        {"ESRI Shapefile", "out", "out/Points.dbf"},
        {"MapInfo File", "out.tab", "out.dat"},
        // A part the new output lacks, which would go.
        {"ESRI Shapefile", "out.shp", "out.qix"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.driver + " " + c.name + " " + c.part);
        std::filesystem::remove_all(m_dir / c.name);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            if (entry.path().filename().string().starts_with("out."))
                std::filesystem::remove(entry.path());
        ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 0)}, Settings(c.driver, "GPS_1"), c.name),
                  EJobResult::completed);
        if (!std::filesystem::exists(m_dir / c.part))
        {
            ASSERT_TRUE(Execute((m_dir / c.name).string(), "CREATE SPATIAL INDEX ON out"));
        }
        ASSERT_EQ(::chmod((m_dir / c.part).c_str(), 0444), 0);
        auto before = Files(m_dir.path());
        EXPECT_EQ(Export({Gps(E_velinGps1, 1, 40, -3, 0), Gps(E_velinGps1, 2, 41, -3, 0)},
                         Settings(c.driver, "GPS_1"), c.name),
                  EJobResult::failed);
        EXPECT_EQ(m_recorder.messages,
                  (std::vector<std::string>{"2 " + (m_dir / c.part).string() + " is write-protected",
                                            "2 Can't create output file"}));
        // Nothing else beside the input (each export writes its own).
        auto after = Files(m_dir.path());
        before.erase("mission.velin");
        after.erase("mission.velin");
        EXPECT_TRUE(after == before);
        ::chmod((m_dir / c.part).c_str(), 0644);
    }
}

TEST_F(Velin2GeoExportTest, APartTakesNoNameButThatOfAPartOfTheEarlierOutput)
{
    // A file at a name the format writes that is no part of an earlier output of the format (the
    // user's, or another data set's) is refused, before anything is written where the format's names
    // are known, else before the output takes the name: every file as it was, nothing beside.
    RegisterSideDriver();
    struct SCase
    {
        std::string driver, name;
        std::string there;  // the file at the part's name
        std::string main;   // the output's main file
        std::string other;  // made before, as GML of this name, when not empty
    };
    const SCase cases[] = {
        {"MapInfo File", "mission.tab", "mission.dat", "mission.tab", ""},
        {"MapInfo File", "mission.mif", "mission.mid", "mission.mif", ""},
        {"GML", "mission.gml", "mission.xsd", "mission.gml", ""},
        {"ESRI Shapefile", "mission.shp", "mission.prj", "mission.shp", ""},
        {"PDS4", "mission.xml", "mission/Points.csv", "mission.xml", ""},
        // Another GML's schema.
        {"GML", "mission.gml", "mission.xsd", "mission.gml", "mission.kml"},
        // A name the format does not write at: its table goes beside, its .dat part at the name.
        {"MapInfo File", "mission.dat", "mission.dat", "mission.tab", ""},
        {"MapInfo File", "mission.dat", "mission.tab", "mission.tab", ""},
        // In a folder named as the output, with no earlier layer there.
        {"ESRI Shapefile", "mission", "mission/Points.dbf", "mission/Points.shp", ""},
        // A format whose parts are known once written.
        {"SideCsv", "mission.csv", "mission.csv.side", "mission.csv", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.driver + " " + c.name + " " + c.there);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            std::filesystem::remove_all(entry.path());
        if (!c.other.empty())
        {
            ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 0)}, Settings("GML", "GPS_1"), c.other),
                      EJobResult::completed);
            ASSERT_TRUE(std::filesystem::exists(m_dir / c.there));
        }
        else
        {
            std::filesystem::create_directories((m_dir / c.there).parent_path());
            ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / c.there, "the user's"));
        }
        auto before = Files(m_dir.path());
        EXPECT_EQ(Export({Gps(E_velinGps1, 1, 40, -3, 0)}, Settings(c.driver, "GPS_1"), c.name), EJobResult::failed);
        const std::string what =
            c.there == c.main
                ? "the output there for " + (m_dir / c.name).string() + " and it is no earlier output of that format"
                : "its " + c.there.substr(c.there.rfind('.')) + " part there and it is no part of an earlier " + c.main;
        std::vector<std::string> expected = {"2 " + (m_dir / c.there).string() + " is in the way: the " + c.driver +
                                                 " format writes " + what +
                                                 "; nothing was written. Move it, or give the output another name.",
                                             "2 Can't create output file"};
        if (c.driver == "SideCsv")
            expected.push_back("2 Cannot write the output file: " + (m_dir / c.name).string());
        // Its errors (PDS4 warns of its template).
        std::vector<std::string> errors = m_recorder.messages;
        std::erase_if(errors, [](const std::string& message) { return !message.starts_with("2 "); });
        EXPECT_EQ(errors, expected);
        auto after = Files(m_dir.path());
        before.erase("mission.velin");
        after.erase("mission.velin");
        EXPECT_TRUE(after == before) << testing::PrintToString(after);
        EXPECT_EQ(HiddenNames(m_dir.path()), std::vector<std::string>());
    }
}

TEST_F(Velin2GeoExportTest, AFifoAtAPartsNameIsRefusedUnopened)
{
    // Opened, a FIFO would hold the export until a writer came: it is in the way, never read.
    struct SCase
    {
        std::string driver, name, part;
    };
    const SCase cases[] = {
        {"MapInfo File", "f.tab", "f.id"},
        {"GML", "g.gml", "g.xsd"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.driver + " " + c.part);
        ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 0)}, Settings(c.driver, "GPS_1"), c.name), EJobResult::completed);
        const std::filesystem::path fifo = m_dir / c.part;
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        const std::string earlier = testsupport::ReadFileBytes(m_dir / c.name);
        // A reader that opened it is seen by a writer that may open it; the reader then reads its end.
        std::atomic<bool> done{false}, opened{false};
        std::thread watch([&] {
            while (!done)
            {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                {
                    opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const EJobResult result = Export({Gps(E_velinGps1, 1, 40, -3, 0)}, Settings(c.driver, "GPS_1"), c.name);
        done = true;
        watch.join();
        EXPECT_EQ(result, EJobResult::failed);
        EXPECT_FALSE(opened);
        EXPECT_EQ(m_recorder.messages,
                  (std::vector<std::string>{"2 " + fifo.string() + " is in the way: the " + c.driver +
                                                " format writes its " + c.part.substr(c.part.rfind('.')) +
                                                " part there and it is no part of an earlier " + c.name +
                                                "; nothing was written. Move it, or give the output another name.",
                                            "2 Can't create output file"}));
        EXPECT_EQ(testsupport::ReadFileBytes(m_dir / c.name), earlier);
        std::filesystem::remove(fifo);
    }
}

TEST_F(Velin2GeoExportTest, ALinkAtTheNameOfAnOutputWithPartsIsRefused)
{
    // Through a link at the output's name a reader looks for the parts beside the link: an output
    // with parts is refused there, every file as it was; a one-file output writes the link's target.
    struct SCase
    {
        std::string driver, name;
        bool refused;
    };
    const SCase cases[] = {
        {"ESRI Shapefile", "out.shp", true},
        {"MapInfo File", "out.tab", true},
        {"GML", "out.gml", true},
        {"GeoJSON", "out.geojson", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.driver);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directory(m_dir / "real");
        ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 0)}, Settings(c.driver, "GPS_1"), "real/" + c.name),
                  EJobResult::completed);
        std::filesystem::create_symlink("real/" + c.name, m_dir / c.name);
        auto before = Files(m_dir.path());
        before.erase("mission.velin");
        const EJobResult result =
            Export({Gps(E_velinGps1, 1, 40, -3, 0), Gps(E_velinGps1, 2, 41, -3, 0)}, Settings(c.driver, "GPS_1"), c.name);
        if (!c.refused)
        {
            EXPECT_EQ(result, EJobResult::completed);
            EXPECT_TRUE(std::filesystem::is_symlink(m_dir / c.name));
            EXPECT_EQ(ReadLayer((m_dir / c.name).string()).features.size(), 2u);
            continue;
        }
        EXPECT_EQ(result, EJobResult::failed);
        std::vector<std::string> errors = m_recorder.messages;
        std::erase_if(errors, [](const std::string& message) { return !message.starts_with("2 "); });
        const std::vector<std::string> expected = {
            "2 " + (m_dir / c.name).string() + " is a symbolic link: the " + c.driver +
                " format writes parts beside the file, where a reader of the link does not look for them; nothing "
                "was written. Give the path it leads to: " +
                (m_dir / "real" / c.name).string(),
            "2 Can't create output file"};
        EXPECT_EQ(errors, expected);
        auto after = Files(m_dir.path());
        after.erase("mission.velin");
        EXPECT_TRUE(after == before);
        EXPECT_EQ(HiddenNames(m_dir.path()), std::vector<std::string>());
    }
}

TEST_F(Velin2GeoExportTest, AReexportKeepsTheFilesOfAnotherDataSetOfItsStem)
{
    // A shapefile and a MapInfo table side by side, each with an index ".ind" (the shapefile's of
    // a field): the other one's re-export keeps it, and what the other data set has.
    struct SCase
    {
        std::string driver, name;
        std::string other;  // the data set beside
    };
    const SCase cases[] = {
        {"ESRI Shapefile", "out.shp", "out.tab"},
        {"MapInfo File", "out.tab", "out.shp"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.driver + " " + c.name + " beside " + c.other);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            std::filesystem::remove_all(entry.path());
        if (c.other == "out.tab")
        {
            ASSERT_TRUE(WriteIndexedTable((m_dir / c.other).string()));
        }
        else
        {
            ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 0)}, Settings("ESRI Shapefile", "GPS_1"), c.other),
                      EJobResult::completed);
            ASSERT_TRUE(Execute((m_dir / c.other).string(), "CREATE INDEX ON out USING Id"));
        }
        ASSERT_TRUE(std::filesystem::exists(m_dir / "out.ind"));
        const auto others = Files(m_dir.path());
        ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 0)}, Settings(c.driver, "GPS_1"), c.name),
                  EJobResult::completed);
        // The shapefile's own spatial index still goes.
        if (c.name == "out.shp")
        {
            ASSERT_TRUE(Execute((m_dir / c.name).string(), "CREATE SPATIAL INDEX ON out"));
        }
        ASSERT_EQ(Export({Gps(E_velinGps1, 1, 40, -3, 0), Gps(E_velinGps1, 2, 41, -3, 0)}, Settings(c.driver, "GPS_1"),
                         c.name),
                  EJobResult::completed)
            << testing::PrintToString(m_recorder.messages);
        const auto after = Files(m_dir.path());
        for (const auto& [name, bytes] : others)
            if (name != "mission.velin")
            {
                EXPECT_TRUE(after.count(name) != 0 && after.at(name) == bytes) << name;
            }
        EXPECT_FALSE(std::filesystem::exists(m_dir / "out.qix"));
        EXPECT_EQ(ReadLayer((m_dir / c.name).string()).features.size(), 2u);
        EXPECT_EQ(ReadLayer((m_dir / c.other).string()).features.size(), 1u);
    }
}

TEST_F(Velin2GeoExportTest, AnEmptyValueTheFormatCannotKeepFailsTheExport)
{
    // netCDF keeps 0 for a real that has no value: read back, the export is no longer the one
    // written, and the earlier output stays.
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "nav.nc", "earlier"));
    EXPECT_EQ(Export({Nav(1, 10, 20), Nav(2, 11, 21)}, Settings("netCDF", "TAVIX_NAV"), "nav.nc"), EJobResult::failed);
    const std::string expected = "2 " + (m_dir / "nav.nc").string() +
                                 ": read back, point 1 of the output has a StdDevX where the one written had none: "
                                 "the format keeps no empty value";
    EXPECT_NE(std::find(m_recorder.messages.begin(), m_recorder.messages.end(), expected), m_recorder.messages.end())
        << testing::PrintToString(m_recorder.messages);
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir / "nav.nc"), "earlier");
    EXPECT_EQ(FolderNames(m_dir.path()), (std::vector<std::string>{"mission.velin", "nav.nc"}));
    // With every value, it is whole.
    ASSERT_EQ(Export({Gps(E_velinGps1, 1, 10, 20, 1.5f)}, Settings("netCDF", "GPS_1"), "nav.nc"),
              EJobResult::completed)
        << testing::PrintToString(m_recorder.messages);
    const SLayer layer = ReadLayer((m_dir / "nav.nc").string());
    ASSERT_EQ(layer.features.size(), 1u);
    EXPECT_DOUBLE_EQ(layer.features[0].stdDevX, 0.25);
}

TEST_F(Velin2GeoExportTest, AFileWrittenAroundGdalIsReadBack)
{
    // What a driver's library writes itself is not seen written: the output is read back before
    // it takes the name, and one that lost a point or a value keeps the earlier output.
    RegisterNativeDriver();
    const std::vector<SPacket> packets = {Gps(E_velinGps1, 1, 1, 2, 0), Gps(E_velinGps1, 2, 1.5, 2, 0),
                                          Gps(E_velinGps1, 3, 2, 2, 0)};
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "x.ncsv", "earlier"));
    struct SCase
    {
        int dropped;
        std::string changed, changedTo;
        bool sideFile;
        std::string reason;
    };
    const SCase cases[] = {
        {1, "", "", false, "read back, the output holds 2 of the 3 points written"},
        {3, "", "", false, "read back, the output holds 0 of the 3 points written"},
        // The second point's latitude, or its first standard deviation.
        {0, ",1.5,", ",1.25,", false, "read back, point 2 of the output is not the one written"},
        {0, "\"1\",,0.25,", "\"1\",,,", false,
         "read back, point 2 of the output has no StdDevX where the one written had one"},
        // Written around GDAL only after a file seen written at the first point: the points were
        // not kept to read it back.
        {0, "", "", true,
         "the NativeCsv format wrote a file of the output where its writes are not seen, once points were written; "
         "the output cannot be checked"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.reason);
        g_droppedLines = c.dropped;
        g_changed = c.changed;
        g_changedTo = c.changedTo;
        g_sideFile = c.sideFile;
        EXPECT_EQ(Export(packets, Settings("NativeCsv", "GPS_1"), "x.ncsv"), EJobResult::failed);
        const std::string expected = (m_dir / "x.ncsv").string() + ": " + c.reason;
        EXPECT_NE(std::find(m_recorder.messages.begin(), m_recorder.messages.end(), "2 " + expected),
                  m_recorder.messages.end())
            << testing::PrintToString(m_recorder.messages);
        EXPECT_EQ(testsupport::ReadFileBytes(m_dir / "x.ncsv"), "earlier");
        EXPECT_EQ(FolderNames(m_dir.path()), (std::vector<std::string>{"mission.velin", "x.ncsv"}));
    }
    g_droppedLines = 0;
    g_changed.clear();
    g_sideFile = false;
    EXPECT_EQ(Export(packets, Settings("NativeCsv", "GPS_1"), "x.ncsv"), EJobResult::completed)
        << testing::PrintToString(m_recorder.messages);
    EXPECT_EQ(ReadLayer((m_dir / "x.ncsv").string()).features.size(), 3u);
}

// GIS tools read ISO 8601 only: seconds on two digits, milliseconds truncated, never 60.
TEST(GeoDateTime, IsoTextWithTruncatedMilliseconds)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {3.5, "2009-05-12T10:22:03.500Z"},   {59.25, "2009-05-12T10:22:59.250Z"}, {5.85, "2009-05-12T10:22:05.850Z"},
        {2.3, "2009-05-12T10:22:02.300Z"},   {59.9996, "2009-05-12T10:22:59.999Z"}, {0.0, "2009-05-12T10:22:00.000Z"},
        {59.99999999, "2009-05-12T10:22:59.999Z"}, {0.0004, "2009-05-12T10:22:00.000Z"},
        {60.0, ""}, {-0.5, ""}, {std::nan(""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeoDateTime(2009, 5, 12, 10, 22, c.seconds), c.text) << c.seconds;
    EXPECT_EQ(FormatGeoDateTime(2010, 12, 1, 0, 0, static_cast<double>(12.345f)), "2010-12-01T00:00:12.345Z");
}
