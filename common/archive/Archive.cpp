/*
 * Implements a little-endian object stream that either appends to an in-memory byte buffer (store)
 * or reads it with a cursor (load). Strings carry a length prefix that escalates through 0xFF
 * markers, with an optional Unicode marker. Objects are written as a word tag: 0 for null, an
 * earlier index, a class index with the 0x8000 bit, or 0xFFFF followed by a new class header;
 * classes and objects share one index sequence counted from 1, which the loader rebuilds in
 * m_loaded. While loading, created objects stay in m_unowned until an owner takes them; m_reading
 * and m_ownerOf bound nesting and reject ownership cycles. Every failure throws through Fail.
 */
#include "common/archive/Archive.h"

#include "common/archive/TextEncoding.h"

#include <cstring>

namespace Persistance {

namespace {

// 0 is null and 0xFFFF starts a new class. In a word, the 0x8000 bit marks a class index. 0x7FFF
// escapes to a following dword, where bit 31 marks a class. For example, class index 3 is the word
// 0x8003, and object index 70000 is 0x7FFF followed by 70000.
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
// Names read back must be shorter than this; the check comes before the name bytes are taken.
constexpr std::size_t kMaxClassName = 64;

// Used for names read from the stream before they go into error text. Any byte outside 0x20–0x7E
// becomes '?'.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text)
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

} // namespace

CArchive::CArchive(std::string filePath) : m_mode(store), m_filePath(std::move(filePath)) {}

CArchive::CArchive(std::string bytes, std::string filePath)
    : m_mode(load), m_filePath(std::move(filePath)), m_bytes(std::move(bytes)) {
    // Entry 0 has neither class nor object, so a reference to index 0 resolves to null and stream
    // indices equal vector positions.
    m_loaded.emplace_back(); // index 0: the null reference
}

void CArchive::Fail(CArchiveException::Cause cause, std::string detail) const {
    throw CArchiveException(cause, m_filePath, std::move(detail));
}

void CArchive::CheckStoring() const {
    if (m_mode != store)
        Fail(CArchiveException::readOnly, "write to a loading archive");
}

void CArchive::CheckLoading() const {
    if (m_mode != load)
        Fail(CArchiveException::writeOnly, "read from a storing archive");
    // Once a nested Serialize has thrown, indices may point to destroyed objects, so every later
    // read is refused.
    if (m_broken)
        Fail(CArchiveException::genericException, "archive used after a failed read");
}

void CArchive::Write(const void* data, std::size_t size) {
    CheckStoring();
    m_bytes.append(static_cast<const char*>(data), size);
}

const unsigned char* CArchive::Take(std::size_t size) {
    CheckLoading();
    // Comparing against the bytes left, rather than adding size to m_pos, cannot overflow for a
    // huge size. m_pos never passes the buffer size, so the subtraction does not wrap.
    if (size > m_bytes.size() - m_pos)
        Fail(CArchiveException::endOfFile, "the stream ends at byte " + std::to_string(m_bytes.size()));
    // The pointer is into m_bytes; a loading archive never appends, so it stays valid.
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data()) + m_pos;
    m_pos += size;
    return p;
}

void CArchive::WriteByte(std::uint8_t v) { Write(&v, 1); }

void CArchive::WriteWord(std::uint16_t v) {
    // Low byte first: 0x1234 is written as 34 12.
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Write(b, 2);
}

void CArchive::WriteDWord(std::uint32_t v) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    Write(b, 4);
}

void CArchive::WriteInt(std::int32_t v) { WriteDWord(static_cast<std::uint32_t>(v)); }

void CArchive::WriteInt64(std::int64_t v) {
    unsigned char b[8];
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
    Write(b, 8);
}

void CArchive::WriteDouble(double v) {
    std::uint64_t bits;
    // The double's bit pattern is copied unchanged and written as eight little-endian bytes.
    std::memcpy(&bits, &v, 8);
    WriteInt64(static_cast<std::int64_t>(bits));
}

void CArchive::WriteBool(bool v) { WriteByte(v ? 1 : 0); }

std::uint8_t CArchive::ReadByte() { return *Take(1); }

std::uint16_t CArchive::ReadWord() {
    const unsigned char* p = Take(2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t CArchive::ReadDWord() {
    const unsigned char* p = Take(4);
    std::uint32_t v = 0;
    // Assembles from the most significant byte p[3] down to p[0]: bytes 78 56 34 12 give
    // 0x12345678.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

std::int32_t CArchive::ReadInt() { return static_cast<std::int32_t>(ReadDWord()); }

std::int64_t CArchive::ReadInt64() {
    const unsigned char* p = Take(8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<std::int64_t>(v);
}

double CArchive::ReadDouble() {
    const auto bits = static_cast<std::uint64_t>(ReadInt64());
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

bool CArchive::ReadBool() { return ReadByte() != 0; }

// The Unicode marker is the bytes FF FE FF. Lengths below 255 take one byte. Lengths below 0xFFFE
// take FF plus a word, so 300 is FF 2C 01. Larger lengths take FF FF FF plus a dword. Lengths of
// 0xFFFFFFFF or more fail, so the 64-bit form the reader accepts is never written.
void CArchive::WriteStringLength(std::size_t length, bool unicode) {
    if (unicode) {
        WriteByte(0xFF);
        WriteWord(0xFFFE);
    }
    if (length < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(length));
    } else {
        if (length >= 0xFFFFFFFFu)
            Fail(CArchiveException::genericException, "string too long");
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<std::uint32_t>(length));
    }
}

// After a first 0xFF, the word 0xFFFE is the Unicode marker, and a second full prefix follows it.
// The word 0xFFFF escalates to a dword, and the dword 0xFFFFFFFF to a 64-bit length. Only that
// last form is checked here against the bytes left; shorter lengths are checked by Take or by
// ReadString.
std::size_t CArchive::ReadStringLength(bool& unicode) {
    unicode = false;
    std::uint8_t b = ReadByte();
    if (b < 0xFF)
        return b;
    std::uint16_t w = ReadWord();
    if (w == 0xFFFE) {
        unicode = true;
        b = ReadByte();
        if (b < 0xFF)
            return b;
        w = ReadWord();
    }
    if (w < 0xFFFF)
        return w;
    const std::uint32_t dw = ReadDWord();
    if (dw < 0xFFFFFFFFu)
        return dw;
    const auto qw = static_cast<std::uint64_t>(ReadInt64());
    if (qw > GetRemaining())
        Fail(CArchiveException::endOfFile, "string longer than the stream");
    return static_cast<std::size_t>(qw);
}

void CArchive::WriteString(std::string_view text) {
    CheckStoring();
    // The stored length is in UTF-16 code units, not UTF-8 bytes: a character outside the BMP
    // counts as 2.
    const std::u16string units = Utf8ToUtf16(text);
    WriteStringLength(units.size(), true);
    std::string raw;
    raw.reserve(units.size() * 2);
    // Each code unit is written low byte first.
    for (char16_t u : units) {
        raw += static_cast<char>(u & 0xFF);
        raw += static_cast<char>(u >> 8);
    }
    Write(raw.data(), raw.size());
}

std::string CArchive::ReadString() {
    bool unicode;
    const std::size_t length = ReadStringLength(unicode);
    // Without the marker, each byte is one code page 1252 character, converted to UTF-8.
    if (!unicode) {
        const unsigned char* p = Take(length);
        return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), length));
    }
    // Dividing the bytes left, instead of doubling a possibly 64-bit length, cannot overflow
    // before the check.
    if (length > GetRemaining() / 2)
        Fail(CArchiveException::endOfFile, "string longer than the stream");
    const unsigned char* p = Take(length * 2);
    std::u16string units(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    return Utf16ToUtf8(units);
}

// For example, with 10 bytes left and 2 bytes per item, a count of 5 passes and 6 fails. A
// minBytesPerItem of 0 turns the check off.
std::uint32_t CArchive::ReadCount(std::size_t minBytesPerItem) {
    const std::int32_t count = ReadInt();
    if (count <= 0)
        return 0;
    if (minBytesPerItem > 0 && static_cast<std::size_t>(count) > GetRemaining() / minBytesPerItem)
        Fail(CArchiveException::endOfFile, "count " + std::to_string(count) + " exceeds the stream");
    return static_cast<std::uint32_t>(count);
}

void CArchive::WriteObject(const CObject* object) {
    CheckStoring();
    if (!object) {
        WriteWord(kNullTag);
        return;
    }
    // An object already written costs only its index. Indices below 0x7FFF fit in the word; larger
    // ones use the escape and a dword.
    if (auto it = m_storedObjects.find(object); it != m_storedObjects.end()) {
        if (it->second < kBigObjectTag) {
            WriteWord(static_cast<std::uint16_t>(it->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(it->second);
        }
        return;
    }
    const CRuntimeClass* runtimeClass = object->GetRuntimeClass();
    // ReadObject can only recreate a class that has a factory, so such classes are refused when
    // storing too.
    if (!runtimeClass->m_pfnCreateObject)
        Fail(CArchiveException::badClass,
             std::string("class ") + runtimeClass->m_lpszClassName + " is not serialisable");
    // A class seen before is written as its index with the class bit, e.g. index 2 as 0x8002.
    if (auto it = m_storedClasses.find(runtimeClass); it != m_storedClasses.end()) {
        if (it->second < kBigObjectTag) {
            WriteWord(static_cast<std::uint16_t>(kClassTag | it->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | it->second);
        }
    } else {
        // A new class is written as 0xFFFF, its schema, the name length as a word, and the name
        // bytes without a terminator. The class then takes the next index.
        const std::string_view name = runtimeClass->m_lpszClassName;
        WriteWord(kNewClassTag);
        WriteWord(runtimeClass->m_wSchema);
        WriteWord(static_cast<std::uint16_t>(name.size()));
        Write(name.data(), name.size());
        m_storedClasses.emplace(runtimeClass, m_mapCount++);
    }
    // The object takes the index after its class. It is registered before Serialize runs, so a
    // reference to it from inside its own data becomes a back-reference instead of a recursive
    // write.
    m_storedObjects.emplace(object, m_mapCount++);
    // Serialize is shared by both directions; storing leaves the object unchanged.
    const_cast<CObject*>(object)->Serialize(*this);
}

// For a new class, the reader checks the name length, resolves the name, requires a factory and an
// equal schema, and appends a class entry so indices stay in step with the writer's. Otherwise the
// tag, with bit 31 cleared, must index an earlier class entry.
const CRuntimeClass* CArchive::ReadClass(std::uint32_t tag, std::uint16_t word) {
    if (word == kNewClassTag) {
        const std::uint16_t schema = ReadWord();
        const std::uint16_t length = ReadWord();
        if (length >= kMaxClassName)
            Fail(CArchiveException::badClass, "class name of " + std::to_string(length) + " characters");
        const unsigned char* p = Take(length);
        const std::string_view name(reinterpret_cast<const char*>(p), length);
        const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        if (!runtimeClass || !runtimeClass->m_pfnCreateObject)
            Fail(CArchiveException::badClass, "unknown class " + Printable(name));
        if (schema != runtimeClass->m_wSchema)
            Fail(CArchiveException::badSchema,
                 "class " + Printable(name) + " stored with schema " + std::to_string(schema));
        m_loaded.push_back({runtimeClass, nullptr});
        return runtimeClass;
    }
    const std::uint32_t index = tag & ~kBigClassTag;
    if (index == 0 || index >= m_loaded.size() || !m_loaded[index].runtimeClass)
        Fail(CArchiveException::badIndex, "class index " + std::to_string(index));
    return m_loaded[index].runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* required) {
    CheckLoading();
    const std::uint16_t word = ReadWord();
    // A word tag is brought to the dword layout by moving its 0x8000 bit to bit 31: 0x8003 becomes
    // 0x80000003 and 0x0005 stays 5. The new-class word 0xFFFF becomes 0x80007FFF, and is still
    // routed by the word test below.
    const std::uint32_t tag = word == kBigObjectTag
                                  ? ReadDWord()
                                  : (static_cast<std::uint32_t>(word & kClassTag) << 16) | (word & ~kClassTag);

    if (word != kNewClassTag && !(tag & kBigClassTag)) {
        // The tag must index an object entry; index 0 is the null entry and returns null.
        if (tag >= m_loaded.size() || m_loaded[tag].runtimeClass)
            Fail(CArchiveException::badIndex, "object index " + std::to_string(tag));
        CObject* object = m_loaded[tag].object;
        if (object && required && !object->IsKindOf(required))
            Fail(CArchiveException::badClass, std::string("object of class ") +
                                                   object->GetRuntimeClass()->m_lpszClassName + " where " +
                                                   required->m_lpszClassName + " is expected");
        return object;
    }

    const CRuntimeClass* runtimeClass = ReadClass(tag, word);
    if (required && !runtimeClass->IsDerivedFrom(required))
        Fail(CArchiveException::badClass, std::string("object of class ") + runtimeClass->m_lpszClassName +
                                               " where " + required->m_lpszClassName + " is expected");
    // While 200 objects are being read, one inside the other, the next nested object fails.
    if (m_reading.size() >= static_cast<std::size_t>(kMaxDepth))
        Fail(CArchiveException::genericException, "objects nested too deeply");
    // The new object is entered in m_unowned and m_loaded before Serialize runs, in the same order
    // as the writer. References to it from inside its own data therefore resolve to this same
    // object.
    std::unique_ptr<CObject> created(runtimeClass->CreateObject());
    CObject* object = created.get();
    m_unowned.emplace(object, std::move(created));
    m_loaded.push_back({nullptr, object});
    m_reading.push_back(object);
    try {
        object->Serialize(*this);
    } catch (...) {
        // Objects already taken may be destroyed by the caller's unwinding: the archive's
        // indices to them must not be used again.
        m_broken = true;
        throw;
    }
    // The stack is popped only on success; after a throw, the archive is marked broken instead.
    m_reading.pop_back();
    return object;
}

// Fails when the object is not held, either because it was already taken or because this archive
// did not create it. Starting at the taker, the loop follows recorded owners upward. If the object
// appears on that chain, it would own one of its own owners. For example, when A owns B and B is
// being read, B taking A fails. At the top level, the taker is null.
std::unique_ptr<CObject> CArchive::Take(CObject* object) {
    CheckLoading();
    auto it = m_unowned.find(object);
    if (it == m_unowned.end())
        Fail(CArchiveException::badIndex, "an object is owned twice");
    // The taker is the object being read; it must not be the taken object or owned by it.
    const CObject* taker = m_reading.empty() ? nullptr : m_reading.back();
    for (const CObject* p = taker; p;) {
        if (p == object)
            Fail(CArchiveException::badIndex, "an object would own itself");
        auto owner = m_ownerOf.find(p);
        p = owner == m_ownerOf.end() ? nullptr : owner->second;
    }
    m_ownerOf[object] = taker;
    std::unique_ptr<CObject> owned = std::move(it->second);
    m_unowned.erase(it);
    return owned;
}

// Walks m_loaded in stream order, skipping class entries and the null entry, and moves out each
// object still held. The entries keep their raw pointers, so references to these objects stay
// valid while the caller holds them.
std::vector<std::unique_ptr<CObject>> CArchive::TakeUnowned() {
    std::vector<std::unique_ptr<CObject>> result;
    for (const LoadEntry& entry : m_loaded) {
        if (!entry.object)
            continue;
        auto it = m_unowned.find(entry.object);
        if (it != m_unowned.end()) {
            result.push_back(std::move(it->second));
            m_unowned.erase(it);
        }
    }
    return result;
}

} // namespace Persistance
