// The archive codec alone: object references, class tags, ownership, strings and counts.
#include "common/console/VersionInfo.h"
#include "common/types/Misalignment.h"
#include "common/types/Position.h"
#include "common/tests/archive/TestNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Persistance::CArchive;
using Persistance::CArchiveException;
using Persistance::CObject;

namespace {

// Every stored class of the library, so that their registrations are linked in.
const Persistance::CRuntimeClass* const kClasses[] = {
    RUNTIME_CLASS(archivetest::CTestNode),        RUNTIME_CLASS(Metier_Positioning::CLeverArm),
    RUNTIME_CLASS(Metier_Positioning::CPosition), RUNTIME_CLASS(Metier_Positioning::CMisalignment),
    RUNTIME_CLASS(Application::CVersionInfo),
};

// Objects until the stream ends or fails. A stream read whole is stored again and read back;
// after a failure the archive keeps (and deletes) what it created.
void ReadObjects(const std::string& bytes, bool owned)
{
    std::vector<std::unique_ptr<CObject>> roots;
    CArchive in(bytes, "fuzz.dat");
    try {
        while (in.GetRemaining() > 0) {
            if (owned)
                roots.push_back(in.ReadOwnedObject<CObject>(true));
            else
                in.ReadObject(nullptr);
        }
    } catch (const CArchiveException&) {
        return;
    }
    for (auto& object : in.TakeUnowned())
        roots.push_back(std::move(object));
    try {
        CArchive out;
        for (const auto& object : roots)
            out.WriteObject(object.get());
        CArchive again(out.GetBuffer(), "again.dat");
        while (again.GetRemaining() > 0)
            again.ReadObject(nullptr);
    } catch (const CArchiveException&) {
    }
}

void ReadStrings(const std::string& bytes)
{
    CArchive in(bytes, "fuzz.dat");
    try {
        while (in.GetRemaining() > 0) {
            std::string text = in.ReadString();
            CArchive out;
            out.WriteString(text);
        }
    } catch (const CArchiveException&) {
    }
}

void ReadCounts(const std::string& bytes)
{
    CArchive in(bytes, "fuzz.dat");
    try {
        for (std::size_t size = 0; in.GetRemaining() > 0; size = (size + 1) % 9)
            in.ReadCount(size);
    } catch (const CArchiveException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)kClasses;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadObjects(bytes, false);
    ReadObjects(bytes, true);
    ReadStrings(bytes);
    ReadCounts(bytes);
    return 0;
}
