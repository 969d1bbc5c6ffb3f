#include "exporters/Velin2Geo/GdalDatasetFiles.h"

#include "exporters/Velin2Geo/GdalErrorTrap.h"

#include <cpl_string.h>
#include <cpl_vsi_virtual.h>
#include <gdal_priv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

namespace Application_Velin2Geo
{
namespace
{
// Paths under it are the paths after it, on the disk as GDAL sees them.
constexpr const char* kPrefix = "/vsidatasetfiles";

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
    static std::string Real(const char* path) { return std::string(path).substr(std::strlen(kPrefix)); }
    static VSIFilesystemHandler* Handler(const std::string& real) { return VSIFileManager::GetHandler(real.c_str()); }
    static int Refuse()
    {
        errno = EACCES;
        return -1;
    }

    std::mutex m_mutex;
    std::vector<std::string> m_removed;
};
}  // namespace

std::vector<std::string> GdalDatasetFiles(GDALDriver& driver, const std::string& path)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // Installed once, for good (GDAL cannot remove a handler); GDAL owns it.
    static CRecordingFileSystem* const recording = [] {
        auto* system = new CRecordingFileSystem;
        VSIFileManager::InstallHandler(std::string(kPrefix) + "/", system);
        return system;
    }();
    if (!path.starts_with('/'))
        return {};
    const std::string listed = kPrefix + path;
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
                if (std::strncmp(*file, kPrefix, std::strlen(kPrefix)) == 0)
                    files.emplace_back(*file + std::strlen(kPrefix));
            CSLDestroy(list);
            GDALClose(dataset);
        }
    }
    return files;
}

}  // namespace Application_Velin2Geo
