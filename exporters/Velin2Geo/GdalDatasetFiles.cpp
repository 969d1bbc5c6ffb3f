#include "exporters/Velin2Geo/GdalDatasetFiles.h"

#include "exporters/Velin2Geo/GdalErrorTrap.h"

#include <cpl_minixml.h>
#include <cpl_string.h>
#include <cpl_vsi_virtual.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string_view>
#include <utility>

namespace Application_Velin2Geo
{
namespace
{
// Paths under it are the paths after it, on the disk as GDAL sees them: "/vsidatasetfiles/abs"
// followed by an absolute path, "/vsidatasetfiles/rel/" by a relative one.
constexpr const char* kPrefix = "/vsidatasetfiles/";
constexpr const char* kAbsolute = "/vsidatasetfiles/abs";
constexpr const char* kRelative = "/vsidatasetfiles/rel/";

// The name under the recording file system of `path`.
std::string Listed(const std::string& path) { return (path.starts_with('/') ? kAbsolute : kRelative) + path; }

// The path that a name under the recording file system stands for; empty for none.
std::string Real(std::string_view listed)
{
    if (listed.starts_with(kAbsolute) && listed.substr(std::strlen(kAbsolute)).starts_with('/'))
        return std::string(listed.substr(std::strlen(kAbsolute)));
    if (listed.starts_with(kRelative))
        return std::string(listed.substr(std::strlen(kRelative)));
    return {};
}

// Reads as the file system of the path after the prefix does; writes nothing: a removal is only
// recorded, and any other change is refused.
class CRecordingFileSystem final : public VSIFilesystemHandler
{
public:
    // The paths removed since the last call.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_removed, {});
    }

    VSIVirtualHandle* Open(const char* path, const char* access, bool setError, CSLConstList options) override
    {
        if (std::strpbrk(access, "wa+") != nullptr)
        {
            errno = EACCES;
            return nullptr;
        }
        const std::string real = Real(path);
        return Handler(real)->Open(real.c_str(), access, setError, options);
    }
    int Stat(const char* path, VSIStatBufL* status, int flags) override
    {
        const std::string real = Real(path);
        return Handler(real)->Stat(real.c_str(), status, flags);
    }
    int Unlink(const char* path) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_removed.push_back(Real(path));
        return 0;
    }
    int Rmdir(const char*) override { return 0; }
    int Mkdir(const char*, long) override { return Refuse(); }
    int Rename(const char*, const char*) override { return Refuse(); }
    char** ReadDirEx(const char* path, int maxFiles) override
    {
        const std::string real = Real(path);
        return Handler(real)->ReadDirEx(real.c_str(), maxFiles);
    }
    char** SiblingFiles(const char* path) override
    {
        const std::string real = Real(path);
        return Handler(real)->SiblingFiles(real.c_str());
    }
    int IsCaseSensitive(const char* path) override
    {
        const std::string real = Real(path);
        return Handler(real)->IsCaseSensitive(real.c_str());
    }

private:
    static VSIFilesystemHandler* Handler(const std::string& real) { return VSIFileManager::GetHandler(real.c_str()); }
    static int Refuse()
    {
        errno = EACCES;
        return -1;
    }

    std::mutex m_mutex;
    std::vector<std::string> m_removed;
};

// The schema files in the folder of `path` that the GML file there names in its root element
// (xsi:schemaLocation="namespace location ..."): the locations that are names in that folder.
std::vector<std::string> GmlSchemas(const std::string& path)
{
    std::vector<std::string> schemas;
    VSILFILE* file = VSIFOpenL(path.c_str(), "rb");
    if (!file)
        return schemas;
    std::string text(16384, '\0');
    text.resize(VSIFReadL(text.data(), 1, text.size(), file));
    VSIFCloseL(file);
    // The root element: the first tag that is no declaration, instruction or comment.
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos && at + 1 < text.size() &&
           (text[at + 1] == '?' || text[at + 1] == '!'))
        at = text.compare(at, 4, "<!--") == 0 ? text.find("-->", at) : text.find('>', at);
    const std::size_t end = at == std::string::npos ? at : text.find('>', at);
    if (end == std::string::npos)
        return schemas;
    std::string root = text.substr(at, end - at);
    if (root.ends_with('/'))
        root.pop_back();
    std::string locations;
    if (CPLXMLNode* node = CPLParseXMLString((root + "/>").c_str()))
    {
        for (const CPLXMLNode* attribute = node->psChild; attribute; attribute = attribute->psNext)
            if (attribute->eType == CXT_Attribute && attribute->psChild &&
                std::string_view(attribute->pszValue).ends_with(":schemaLocation"))
                locations = attribute->psChild->pszValue;
        CPLDestroyXMLNode(node);
    }
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // GDAL writes the schema of "a.b.gml" as "a.b.xsd" (and reads it so) but names it "a.xsd".
    const std::string name = path.substr(folder.size());
    const std::string stem = name.substr(0, name.rfind('.'));
    const std::string named = name.substr(0, name.find('.')) + ".xsd";
    std::istringstream pairs(locations);
    std::string space, location;
    while (pairs >> space >> location)
        if (location.find_first_of("/\\:") == std::string::npos && location != "." && location != "..")
            schemas.push_back(folder + (location == named ? stem + ".xsd" : location));
    return schemas;
}
}  // namespace

std::vector<std::string> GdalDatasetFiles(GDALDriver& driver, const std::string& path)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // Installed once, for good (GDAL cannot remove a handler); GDAL owns it.
    static CRecordingFileSystem* const recording = [] {
        auto* system = new CRecordingFileSystem;
        VSIFileManager::InstallHandler(kPrefix, system);
        return system;
    }();
    if (path.empty())
        return {};
    const std::string listed = Listed(path);
    // What GDAL says of a data set it does not find is of no use.
    CGdalErrorTrap trap;
    std::vector<std::string> files;
    if (driver.pfnDelete || driver.pfnDeleteDataSource)
    {
        recording->Take();
        driver.Delete(listed.c_str());
        files = recording->Take();
    }
    else
    {
        // What GDAL's Delete does for such a driver, with that driver alone.
        const char* const drivers[] = {driver.GetDescription(), nullptr};
        if (GDALDataset* dataset = GDALDataset::Open(listed.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers))
        {
            char** list = dataset->GetFileList();
            for (char** file = list; file && *file; ++file)
                if (std::string real = Real(*file); !real.empty())
                    files.push_back(std::move(real));
            CSLDestroy(list);
            GDALClose(dataset);
        }
        // GML's schema, which its data set does not list.
        if (!files.empty() && EQUAL(driver.GetDescription(), "GML"))
            for (std::string& schema : GmlSchemas(path))
            {
                VSIStatBufL status;
                if (VSIStatL(schema.c_str(), &status) == 0 && VSI_ISREG(status.st_mode) &&
                    std::find(files.begin(), files.end(), schema) == files.end())
                    files.push_back(std::move(schema));
            }
    }
    return files;
}

std::vector<std::string> GdalClaimedFiles(const std::string& path)
{
    CGdalErrorTrap trap;
    GDALOpenInfo info(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY);
    GDALDriverManager* manager = GetGDALDriverManager();
    for (int index = 0; index < manager->GetDriverCount(); ++index)
    {
        GDALDriver* driver = manager->GetDriver(index);
        if (driver->GetMetadataItem(GDAL_DCAP_VECTOR) && (driver->pfnDelete || driver->pfnDeleteDataSource) &&
            driver->pfnIdentify && driver->pfnIdentify(&info) > 0)
            return GdalDatasetFiles(*driver, path);
    }
    return {};
}

}  // namespace Application_Velin2Geo
