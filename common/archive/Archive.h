#pragma once

#include "common/archive/ArchiveException.h"
#include "common/archive/Object.h"
#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Persistance {

// Object stream of class-tagged objects, little-endian, byte for byte the layout of the
// stored project and parameters files.
//
// A storing archive collects the bytes in memory (GetBuffer); a loading archive reads from
// bytes given to it. Every failure throws CArchiveException; after a failed read the
// archive refuses further reads.
//
// Ownership while loading: every object the stream creates is held by the archive until an
// owner takes it (TakeOwnership, ReadOwnedObject). An object may be created where it is only
// referenced and taken later by its real owner (a sensor's channel is written before the
// data file that owns it). Taking an object twice is bad index. Objects no owner took are
// handed over by TakeUnowned so that references to them stay valid; whatever is left when
// the archive is destroyed (after a failure) is deleted with it.
class CArchive {
public:
    enum Mode { store, load };

    // Storing archive. filePath names the file the bytes are meant for (may be empty).
    explicit CArchive(std::string filePath = {});
    // Loading archive over bytes read from filePath (may be empty).
    CArchive(std::string bytes, std::string filePath);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    const std::string& GetFilePath() const { return m_filePath; }

    // Bytes written so far (storing).
    const std::string& GetBuffer() const { return m_bytes; }
    // Read offset and bytes left (loading).
    std::size_t GetPosition() const { return m_pos; }
    std::size_t GetRemaining() const { return m_bytes.size() - m_pos; }

    void WriteByte(std::uint8_t v);
    void WriteWord(std::uint16_t v);
    void WriteDWord(std::uint32_t v);
    void WriteInt(std::int32_t v);
    void WriteInt64(std::int64_t v);
    void WriteDouble(double v);
    void WriteBool(bool v);
    // 64-bit signed tick count of a span.
    void WriteTicks(std::int64_t ticks) { WriteInt64(ticks); }
    // A span is its tick count; the status is not stored.
    void WriteSpan(const Outils_Temps::CDateTimeSpan& span) { WriteInt64(span.GetTicks()); }
    // UTF-8 text, stored as UTF-16 with the Unicode marker.
    void WriteString(std::string_view text);

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadDWord();
    std::int32_t ReadInt();
    std::int64_t ReadInt64();
    double ReadDouble();
    bool ReadBool();
    std::int64_t ReadTicks() { return ReadInt64(); }
    // A span read back is valid.
    Outils_Temps::CDateTimeSpan ReadSpan() { return Outils_Temps::CDateTimeSpan(ReadInt64()); }
    // UTF-16 with marker, or 8-bit (code page 1252) without; returned as UTF-8.
    std::string ReadString();

    // Count of a counted list (an int). A negative count reads as 0; a count that cannot
    // fit in what is left of the stream, at minBytesPerItem bytes each, is end of file.
    std::uint32_t ReadCount(std::size_t minBytesPerItem = 2);

    // Object reference: null, an index to an object already written, or the class tag and
    // the object's data.
    void WriteObject(const CObject* object);

    // Object reference of class `required` or derived from it (null accepts any class):
    // null, an earlier object, or a new object that the archive holds until it is taken.
    CObject* ReadObject(const CRuntimeClass* required);

    template <class T>
    T* ReadObjectOf() {
        return static_cast<T*>(ReadObject(RUNTIME_CLASS(T)));
    }

    // A reference that does not own (a back-pointer), or null.
    template <class T>
    T* ReadReference() {
        return ReadObjectOf<T>();
    }

    // Takes an object created by this archive from its keeping for the object being read
    // (or for the caller at the top level): bad index when another owner already took it or
    // when ownership would form a cycle.
    template <class T>
    std::unique_ptr<T> TakeOwnership(T* object) {
        return std::unique_ptr<T>(static_cast<T*>(Take(static_cast<CObject*>(object)).release()));
    }

    // An owned object: read and taken. Null is accepted only when allowNull.
    template <class T>
    std::unique_ptr<T> ReadOwnedObject(bool allowNull = false) {
        T* object = ReadObjectOf<T>();
        if (!object) {
            if (!allowNull)
                Fail(CArchiveException::badIndex, "null where an object is required");
            return nullptr;
        }
        return TakeOwnership(object);
    }

    // Objects created by the stream that no owner took, in stream order.
    std::vector<std::unique_ptr<CObject>> TakeUnowned();

    [[noreturn]] void Fail(CArchiveException::Cause cause, std::string detail = {}) const;

    // Deepest nesting of objects inside objects that a loading archive accepts.
    static constexpr int kMaxDepth = 200;

private:
    void CheckStoring() const;
    void CheckLoading() const;
    void Write(const void* data, std::size_t size);
    const unsigned char* Take(std::size_t size);
    void WriteStringLength(std::size_t length, bool unicode);
    std::size_t ReadStringLength(bool& unicode);
    const CRuntimeClass* ReadClass(std::uint32_t tag, std::uint16_t word);
    std::unique_ptr<CObject> Take(CObject* object);

    struct LoadEntry {
        const CRuntimeClass* runtimeClass = nullptr; // class entry
        CObject* object = nullptr;                   // object entry (null for index 0)
    };

    Mode m_mode;
    std::string m_filePath;
    std::string m_bytes;
    std::size_t m_pos = 0;
    bool m_broken = false;

    // Storing: index of each object and class written (from 1). Loading: entries by index.
    std::uint32_t m_mapCount = 1;
    std::unordered_map<const CObject*, std::uint32_t> m_storedObjects;
    std::unordered_map<const CRuntimeClass*, std::uint32_t> m_storedClasses;
    std::vector<LoadEntry> m_loaded;
    // Loading: objects created and not taken yet, and the objects being read (innermost last).
    std::unordered_map<const CObject*, std::unique_ptr<CObject>> m_unowned;
    std::vector<const CObject*> m_reading;
    std::unordered_map<const CObject*, const CObject*> m_ownerOf;
};

} // namespace Persistance
