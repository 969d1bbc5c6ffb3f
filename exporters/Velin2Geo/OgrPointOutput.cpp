#include "exporters/Velin2Geo/OgrPointOutput.h"

#include "importers/framework/converter/ConverterCommandLine.h"
#include "platform/ModulePath.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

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

COgrPointOutput::~COgrPointOutput() { Close(); }

bool COgrPointOutput::Create(const std::string& format, const std::string& path,
                             Communication_Interfaces::IConverterNotification& notifier)
{
    GDALAllRegister();
    OGRSpatialReference reference;
    const bool haveReference = reference.SetFromUserInput("EPSG:4326") == OGRERR_NONE;
    if (haveReference)
        reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.c_str());
    if (!driver || !driver->GetMetadataItem(GDAL_DCAP_VECTOR) || !driver->GetMetadataItem(GDAL_DCAP_CREATE))
    {
        notifier.OnMessage(2, "Can't load output driver");
        return false;
    }

    std::string target = path;
    if (Application::EqualsNoCase(format, "ESRI Shapefile") && target.size() >= 3 &&
        Application::EqualsNoCase(std::string_view(target).substr(target.size() - 3), "shp"))
    {
        // The stale parts of an earlier shapefile of that name go first.
        const std::string base = std::filesystem::path(target).replace_extension().string();
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
        {
            const std::string part = base + extension;
            std::error_code error;
            if (!std::filesystem::exists(part, error))
                continue;
            if (std::remove(part.c_str()) != 0)
            {
                const int failure = errno;
                if (failure != 0)
                    notifier.OnMessage(2, std::string(std::strerror(failure)).substr(0, 1024).c_str());
                notifier.OnMessage(2, "Can't access output file, check that the file is not locked by another "
                                      "application.");
                break;
            }
        }
    }

    m_dataset = driver->Create(target.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!m_dataset)
    {
        notifier.OnMessage(2, "Can't create output file");
        return false;
    }
    m_layer = m_dataset->CreateLayer("Points", haveReference ? &reference : nullptr, wkbPoint25D, nullptr);
    if (!m_layer)
    {
        GDALClose(m_dataset);
        m_dataset = nullptr;
        notifier.OnMessage(2, "Can't create output layer");
        return false;
    }
    const std::pair<const char*, OGRFieldType> fields[] = {
        {"Id", OFTInteger},    {"DateTime", OFTString}, {"StdDevX", OFTReal},
        {"StdDevY", OFTReal},  {"StdDevZ", OFTReal},    {"CovXY", OFTReal},
    };
    for (const auto& [name, type] : fields)
    {
        OGRFieldDefn definition(name, type);
        m_layer->CreateField(&definition, TRUE);
    }
    m_feature = OGRFeature::CreateFeature(m_layer->GetLayerDefn());
    return m_feature != nullptr;
}

bool COgrPointOutput::Write(const SGeoPoint& point)
{
    if (!m_feature)
        return false;
    OGRFeatureDefn* definition = m_layer->GetLayerDefn();
    auto index = [definition](const char* name) { return definition->GetFieldIndex(name); };
    m_feature->SetFID(point.id);
    m_feature->SetField(index("Id"), static_cast<int>(point.id));
    m_feature->SetField(index("DateTime"), point.dateTime.c_str());
    const std::pair<const char*, const std::optional<double>*> reals[] = {
        {"StdDevX", &point.stdDevX}, {"StdDevY", &point.stdDevY}, {"StdDevZ", &point.stdDevZ}, {"CovXY", &point.covXY}};
    for (const auto& [name, value] : reals)
    {
        const int i = index(name);
        if (i < 0)
            continue;
        if (value->has_value())
            m_feature->SetField(i, **value);
        else
            m_feature->SetFieldNull(i);
    }
    const double x = point.longitude > 180.0 ? point.longitude - 360.0 : point.longitude;
    OGRPoint geometry(x, point.latitude, point.altitude);
    m_feature->SetGeometry(&geometry);
    return m_layer->CreateFeature(m_feature) == OGRERR_NONE;
}

bool COgrPointOutput::Close()
{
    if (m_feature)
    {
        OGRFeature::DestroyFeature(m_feature);
        m_feature = nullptr;
    }
    if (!m_dataset)
        return true;
    CPLErrorReset();
    m_dataset->FlushCache(true);
    GDALClose(m_dataset);
    m_dataset = nullptr;
    m_layer = nullptr;
    return CPLGetLastErrorType() != CE_Failure && CPLGetLastErrorType() != CE_Fatal;
}

}  // namespace Application_Velin2Geo
