#include "gui/app/model/ProjectFile.h"

#include "platform/FileContents.h"

namespace Metier_Velmar {

std::string StoreProject(const CVlmProject& project, const std::string& path) {
    CArchive ar(path);
    ar.WriteObject(&project);
    return ar.GetBuffer();
}

std::unique_ptr<CVlmProject> LoadProject(const std::string& bytes, const std::string& path, std::string& error) {
    try {
        CArchive ar(bytes, path);
        std::unique_ptr<CVlmProject> project = ar.ReadOwnedObject<CVlmProject>();
        // Objects no owner took (a channel of a file no longer listed) stay alive for the
        // references to them.
        auto unowned = ar.TakeUnowned();
        for (auto& object : unowned)
            project->m_parameters->m_unownedObjects.push_back(std::move(object));
        return project;
    } catch (const CArchiveException& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read " + path;
    }
    return nullptr;
}

std::unique_ptr<CVlmProject> ReadProjectFile(const std::string& path, std::string& error) {
    std::string bytes;
    std::string reason;
    switch (platform::ReadWholeFile(path, kMaxProjectFileSize, bytes, &reason)) {
    case platform::EReadWholeFile::ok:
        return LoadProject(bytes, path, error);
    case platform::EReadWholeFile::cannotOpen:
        error = "cannot open " + path + ": " + reason;
        break;
    case platform::EReadWholeFile::tooLarge:
        error = path + " is too large for a project file";
        break;
    case platform::EReadWholeFile::cannotRead:
        error = "cannot read " + path + " whole";
        break;
    }
    return nullptr;
}

bool WriteProjectFile(const CVlmProject& project, const std::string& path, std::string& error) {
    std::string bytes;
    try {
        bytes = StoreProject(project, path);
    } catch (const CArchiveException& e) {
        error = e.what();
        return false;
    }
    return platform::ReplaceFileContents(path, bytes, error);
}

} // namespace Metier_Velmar
