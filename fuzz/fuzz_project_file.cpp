#include "gui/app/model/ProjectFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kPath = "/tmp/mission/mission.vlprj";

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

// The project file's reader on arbitrary bytes: a file fails with a message or loads; one that
// loads is written, and what is written loads again and is written again to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto project = Metier_Velmar::LoadProject(std::string(reinterpret_cast<const char*>(data), size), kPath, error);
    if (project == nullptr) {
        if (error.empty())
            Fail("a refused project file gives no cause", "");
        return 0;
    }
    const std::string saved = Metier_Velmar::StoreProject(*project, kPath);
    auto again = Metier_Velmar::LoadProject(saved, kPath, error);
    if (again == nullptr)
        Fail("a saved project does not load again: ", error);
    if (Metier_Velmar::StoreProject(*again, kPath) != saved)
        Fail("a saved project, loaded again, is saved to other bytes", "");
    return 0;
}
