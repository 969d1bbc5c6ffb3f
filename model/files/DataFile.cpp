/*
 * Writes data files and their channels to an archive and reads them back. A channel stores its
 * owner reference, id, name and description. A file stores its owner, its path (relative to the
 * archive's folder where such a path exists), its channel list and, from version 2, a time offset.
 * From version 3, a relative stored path is resolved against the folder of the archive being read.
 * On loading, every field is read into a local first and assigned at the end.
 */
#include "model/files/DataFile.h"

#include "model/files/PathUtils.h"
#include "model/parameters/SimulationParameters.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmDataFileChannel, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmDataFile, CVlmObject, 1)

void CVlmDataFileChannel::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_owner);
        ar.WriteWord(m_channelId);
        ar.WriteString(m_name);
        ar.WriteString(m_description);
    } else {
        // Read into locals and assigned only after the last read, so the members change only once
        // every field has been read.
        CVlmDataFile* owner = ar.ReadReference<CVlmDataFile>();
        const std::uint16_t id = ar.ReadWord();
        std::string name = ar.ReadString();
        std::string description = ar.ReadString();
        m_owner = owner;
        m_channelId = id;
        m_name = std::move(name);
        m_description = std::move(description);
    }
}

void CVlmDataFile::Serialize(CArchive& ar) {
    // On reading, `version` gates the later fields: the time offset from 2, and the resolution of
    // a relative stored path from 3.
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 3, 1);
    // Both made absolute first, so that what is written reads back as the same file.
    const std::string archiveFolder = PathRemoveFileSpec(AbsolutePath(ar.GetFilePath()));
    if (ar.IsStoring()) {
        ar.WriteObject(m_owner);
        // A relative m_path is taken against the working folder. A Windows-form path skips
        // CanonicalizePath, which would rejoin its '\'-separated components with '/'.
        std::string path = PathIsRelative(m_path) ? AbsolutePath(m_path) : m_path;
        if (!IsWindowsStoredPath(path))
            CanonicalizePath(path);
        std::string stored;
        // When no relative path exists (different roots, a relative side, or the path is the
        // folder itself), the absolute path is stored as it is.
        if (!PathRelativePathTo(archiveFolder, path, stored))
            stored = path;
        ar.WriteString(stored);
        WriteObjectList(ar, m_channels);
        ar.WriteSpan(m_timeOffset);
        return;
    }
    CVlmSimulationParameters* owner = ar.ReadReference<CVlmSimulationParameters>();
    std::string stored = ar.ReadString();
    std::vector<std::unique_ptr<CVlmDataFileChannel>> channels = ReadObjectList<CVlmDataFileChannel>(ar);
    CDateTimeSpan offset = version >= 2 ? ar.ReadSpan() : CDateTimeSpan();
    // Older versions keep the text as read. Example: archive in "/p", stored "..\d\x.kvf" becomes
    // "../d/x.kvf", then "/p/../d/x.kvf", and is canonicalized to "/d/x.kvf".
    if (version >= 3 && PathIsRelative(stored)) {
        stored = PathCombine(archiveFolder, NativeRelativePath(stored));
        CanonicalizePath(stored);
    }
    m_owner = owner;
    m_path = std::move(stored);
    m_channels = std::move(channels);
    m_timeOffset = offset;
}

} // namespace Metier_Velmar
