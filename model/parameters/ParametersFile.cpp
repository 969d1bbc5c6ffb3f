/*
 * Stores and loads a parameters file whose content is one archived root parameters object, and
 * reads or replaces that file on disk. Archive and memory failures come back as a message in
 * `error` and a null or false result instead of an exception.
 */
#include "model/parameters/ParametersFile.h"

#include "platform/FileContents.h"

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
        // Objects the archive read but no object took ownership of are handed to the root, so
        // pointers to them stay valid as long as the tree lives.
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
        // The whole content is built in memory before the file is touched, so an archive error
        // leaves the existing file as it was.
        bytes = StoreSimulationParameters(parameters, path);
    } catch (const CArchiveException& e) {
        error = e.what();
        return false;
    }
    return platform::ReplaceFileContents(path, bytes, error);
}

std::unique_ptr<CVlmSimulationParameters> ReadParametersFile(const std::string& path, std::string& error) {
    std::string bytes;
    std::string reason;
    // A file larger than kMaxParametersFileSize is refused with tooLarge, and nothing is parsed
    // unless the read reports ok.
    switch (platform::ReadWholeFile(path, kMaxParametersFileSize, bytes, &reason)) {
    case platform::EReadWholeFile::ok:
        return LoadSimulationParameters(bytes, path, error);
    case platform::EReadWholeFile::cannotOpen:
        error = "cannot open " + path + ": " + reason;
        break;
    case platform::EReadWholeFile::tooLarge:
        error = path + " is too large for a parameters file";
        break;
    case platform::EReadWholeFile::cannotRead:
        error = "cannot read " + path;
        break;
    }
    return nullptr;
}

} // namespace Metier_Velmar
