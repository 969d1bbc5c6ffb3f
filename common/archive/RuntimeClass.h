#pragma once

#include <cstdint>
#include <string_view>

namespace Persistance {

class CObject;

// Run-time class record of an archivable class: its unqualified name, its schema, its
// factory (null when the class cannot be created by the archive) and its direct base.
struct CRuntimeClass {
    const char* m_lpszClassName;
    std::uint16_t m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A new default object, or null when the class is not creatable.
    CObject* CreateObject() const;

    // Class registry used by loading archives, by unqualified class name. Register answers
    // false when another class already holds the name (the first one stays).
    static bool Register(const CRuntimeClass* runtimeClass);
    static const CRuntimeClass* FromName(std::string_view name);
};

// Schema of classes that are known at run time but never stored.
inline constexpr std::uint16_t kNoSchema = 0xFFFF;

} // namespace Persistance

// Inside a class body: run-time class of a class that is never stored.
#define DECLARE_DYNAMIC_CLASS(cls)                                                                 \
public:                                                                                            \
    static const ::Persistance::CRuntimeClass classInfo;                                           \
    const ::Persistance::CRuntimeClass* GetRuntimeClass() const override;

// Inside a class body: run-time class of a stored, dynamically creatable class.
#define DECLARE_SERIAL_CLASS(cls)                                                                  \
    DECLARE_DYNAMIC_CLASS(cls)                                                                     \
    static ::Persistance::CObject* CreateObject();

// In the class's source file, inside the class's namespace (the name is taken unqualified).
#define IMPLEMENT_DYNAMIC_CLASS(cls, base)                                                         \
    const ::Persistance::CRuntimeClass cls::classInfo{#cls, ::Persistance::kNoSchema, nullptr,     \
                                                      &base::classInfo};                           \
    const ::Persistance::CRuntimeClass* cls::GetRuntimeClass() const { return &cls::classInfo; }

#define IMPLEMENT_SERIAL_CLASS(cls, base, schema)                                                  \
    ::Persistance::CObject* cls::CreateObject() { return new cls; }                               \
    const ::Persistance::CRuntimeClass cls::classInfo{#cls, schema, &cls::CreateObject,            \
                                                      &base::classInfo};                           \
    const ::Persistance::CRuntimeClass* cls::GetRuntimeClass() const { return &cls::classInfo; }   \
    [[maybe_unused]] static const bool cls##_registered =                                          \
        ::Persistance::CRuntimeClass::Register(&cls::classInfo);

// The run-time class record of a class.
#define RUNTIME_CLASS(cls) (&cls::classInfo)
