#include "model/parameters/ParametersFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Metier_Velmar {

std::string StoreSimulationParameters(const CVlmSimulationParameters& parameters, const std::string& path) {
    CArchive ar(path);
    ar.WriteObject(&parameters);
    return ar.GetBuffer();
}

std::unique_ptr<CVlmSimulationParameters> LoadSimulationParameters(const std::string& bytes, const std::string& path,
                                                                   std::string& error) {
    try {
        CArchive ar(bytes, path);
        std::unique_ptr<CVlmSimulationParameters> parameters = ar.ReadOwnedObject<CVlmSimulationParameters>();
        parameters->m_unownedObjects = ar.TakeUnowned();
        return parameters;
    } catch (const CArchiveException& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read " + path;
    }
    return nullptr;
}

bool WriteParametersFile(const CVlmSimulationParameters& parameters, const std::string& path, std::string& error) {
    std::string bytes;
    try {
        bytes = StoreSimulationParameters(parameters, path);
    } catch (const CArchiveException& e) {
        error = e.what();
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::unique_ptr<CVlmSimulationParameters> ReadParametersFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open " + path;
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxParametersFileSize) {
        error = ec ? "cannot read " + path : path + " is too large for a parameters file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = "cannot read " + path;
        return nullptr;
    }
    return LoadSimulationParameters(bytes, path, error);
}

} // namespace Metier_Velmar
