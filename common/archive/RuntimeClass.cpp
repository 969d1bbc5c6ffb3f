/*
 * Keeps a process-wide table from class name to class record, guarded by a mutex, and walks
 * base-class chains; IMPLEMENT_SERIAL_CLASS fills the table during static initialization and
 * FromName looks names up.
 */
#include "common/archive/RuntimeClass.h"

#include "common/archive/Object.h"

#include <map>
#include <mutex>
#include <string>

namespace Persistance {

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

// The function-local static is built on first use, so registrations from other files' static
// initializers never meet an unconstructed table.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::Register(const CRuntimeClass* runtimeClass) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // emplace keeps the first entry for a name; registering the same record twice still answers
    // true because the stored pointer matches.
    return r.byName.emplace(runtimeClass->m_lpszClassName, runtimeClass).second ||
           r.byName.find(runtimeClass->m_lpszClassName)->second == runtimeClass;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

} // namespace Persistance
