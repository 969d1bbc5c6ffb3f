/*
 * Describes a packet format as an ordered field list with byte offsets computed once. Implements
 * field access, text output and definition encoding for packets built on such a layout.
 * CKvfPacketLayout computes offsets and size at construction, encodes itself into a definitions
 * block and joins field names into a header line. CKvfLayoutPacket finds each field through
 * GetLayout() and checks type, element count and that the bytes lie inside GetSize(). It then
 * reads or writes little-endian values in place: scalars through ScalarField, array elements
 * through ArrayElement, and text per field through AppendFieldText.
 */
#include "common/kvf/KvfPacketLayout.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/NumberText.h"

namespace Persistance_Kvf
{
using namespace LittleEndian;
using Outils_Temps::CDateTimeSpan;

CKvfPacketLayout::CKvfPacketLayout(std::uint16_t packetType, std::uint32_t version,
                                   std::initializer_list<SKvfFieldDescriptor> fields)
    : m_packetType(packetType), m_version(version), m_fields(fields)
{
    // A field's offset is the sum of the fixed widths before it. A variable field adds nothing, so
    // the next field shares its offset. A field of width 2 followed by three elements of width 8
    // gives offsets 0 and 2 and an m_size of 26.
    std::uint32_t offset = 0;
    for (const SKvfFieldDescriptor& field : m_fields)
    {
        m_offsets.push_back(offset);
        if (field.count != kVariableElementCount)
            offset += field.count * FieldTypeWidth(field.type);
    }
    m_size = offset;
}

void CKvfPacketLayout::AppendDefinition(std::vector<std::uint8_t>& block) const
{
    S_kvfDefinitionHead head;
    head.packetType = m_packetType;
    head.version = m_version;
    head.fieldCount = static_cast<std::uint16_t>(m_fields.size());
    // The block may already hold earlier definitions, so this one goes after them. The vector
    // grows by the head plus one entry per field, and each piece is encoded at its running
    // position.
    std::size_t at = block.size();
    block.resize(at + S_kvfDefinitionHead::kSize + m_fields.size() * S_kvfFieldEntry::kSize);
    head.Encode(block.data() + at);
    at += S_kvfDefinitionHead::kSize;
    for (const SKvfFieldDescriptor& field : m_fields)
    {
        S_kvfFieldEntry entry;
        CopyFixedText(entry.name, sizeof entry.name, field.name, false);
        entry.fieldType = field.type;
        entry.elementCount = field.count;
        CopyFixedText(entry.description, sizeof entry.description, field.description, true);
        entry.measureKind = field.kind;
        entry.Encode(block.data() + at);
        at += S_kvfFieldEntry::kSize;
    }
}

std::string CKvfPacketLayout::GetHeaderString(const std::string& separator) const
{
    // Names are joined with the separator between them only; a layout with no fields gives an
    // empty string.
    std::string text;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        if (i > 0)
            text += separator;
        text += m_fields[i].name;
    }
    return text;
}

void CKvfLayoutPacket::Clear()
{
    std::memset(GetData(), 0, GetSize());
}

std::string CKvfLayoutPacket::GetHeaderString(const std::string& separator) const
{
    return GetLayout().GetHeaderString(separator);
}

int CKvfLayoutPacket::GetFieldCount() const { return GetLayout().GetFieldCount(); }

bool CKvfLayoutPacket::GetFieldInfo(int i, int& type, int& count, int& measureKind) const
{
    const CKvfPacketLayout& layout = GetLayout();
    if (!layout.IsValidIndex(i))
        return false;
    const SKvfFieldDescriptor& field = layout.GetField(i);
    type = field.type;
    // A variable field reports -1 instead of the internal marker value.
    count = field.count == kVariableElementCount ? -1 : static_cast<int>(field.count);
    measureKind = field.kind;
    return true;
}

const std::uint8_t* CKvfLayoutPacket::ScalarField(int i, std::uint8_t type) const
{
    const CKvfPacketLayout& layout = GetLayout();
    if (!layout.IsValidIndex(i))
        return nullptr;
    const SKvfFieldDescriptor& field = layout.GetField(i);
    // Only a single-element field of exactly the requested type qualifies. An array or a type
    // mismatch yields null, so every typed scalar accessor refuses it.
    if (field.type != type || field.count != 1)
        return nullptr;
    const std::uint32_t offset = layout.GetOffset(i);
    // The field must lie wholly inside the current payload. In a payload shorter than the layout's
    // size, the tail fields are unreachable rather than read out of bounds.
    if (offset + FieldTypeWidth(type) > GetSize())
        return nullptr;
    return GetData() + offset;
}

std::uint8_t* CKvfLayoutPacket::ScalarField(int i, std::uint8_t type)
{
    // Reuses the const version's checks and returns the same address as writable, which holds
    // because this object itself is not const.
    return const_cast<std::uint8_t*>(static_cast<const CKvfLayoutPacket*>(this)->ScalarField(i, type));
}

const std::uint8_t* CKvfLayoutPacket::ArrayElement(int i, int j, std::uint8_t type) const
{
    const CKvfPacketLayout& layout = GetLayout();
    if (!layout.IsValidIndex(i) || j < 0)
        return nullptr;
    const SKvfFieldDescriptor& field = layout.GetField(i);
    // Arrays only: the field needs the requested type, a fixed count above 1, and j below that
    // count. A single-element field is refused here.
    if (field.type != type || field.count <= 1 || field.count == kVariableElementCount ||
        static_cast<std::uint32_t>(j) >= field.count)
        return nullptr;
    // Element j sits j widths past the field's offset. For a field at offset 4 with width 4,
    // element 2 starts at 12 and needs a payload of at least 16 bytes.
    const std::uint32_t offset = layout.GetOffset(i) + static_cast<std::uint32_t>(j) * FieldTypeWidth(type);
    if (offset + FieldTypeWidth(type) > GetSize())
        return nullptr;
    return GetData() + offset;
}

bool CKvfLayoutPacket::GetDoubleValue(int i, double& value) const
{
    const CKvfPacketLayout& layout = GetLayout();
    if (!layout.IsValidIndex(i))
        return false;
    // The field's own type goes to ScalarField, so only the index, count and bounds checks can
    // fail; the switch then widens the value.
    const std::uint8_t type = layout.GetField(i).type;
    const std::uint8_t* p = ScalarField(i, type);
    if (p == nullptr)
        return false;
    switch (type)
    {
    // A date gives its raw tick count, not seconds.
    case E_kvfFieldDate: value = static_cast<double>(GetI64(p)); return true;
    case E_kvfFieldF64: value = GetF64(p); return true;
    case E_kvfFieldF32: value = GetF32(p); return true;
    case E_kvfFieldI32: value = GetI32(p); return true;
    case E_kvfFieldI16: value = GetI16(p); return true;
    case E_kvfFieldU32: value = GetU32(p); return true;
    case E_kvfFieldU16: value = GetU16(p); return true;
    case E_kvfFieldU8: value = GetU8(p); return true;
    // Character fields, and any type not listed, are not widened to double.
    default: return false;
    }
}

// Each expansion defines a getter and a setter that accept only a scalar field of exactly that
// type code, with no conversion between types.
#define KVF_SCALAR_ACCESSORS(Name, CType, Code, Getter, Putter)        \
    bool CKvfLayoutPacket::Get##Name##Value(int i, CType& value) const \
    {                                                                  \
        const std::uint8_t* p = ScalarField(i, Code);                  \
        if (p == nullptr)                                              \
            return false;                                              \
        value = static_cast<CType>(Getter(p));                         \
        return true;                                                   \
    }                                                                  \
    bool CKvfLayoutPacket::Set##Name##Value(int i, CType value)        \
    {                                                                  \
        std::uint8_t* p = ScalarField(i, Code);                        \
        if (p == nullptr)                                              \
            return false;                                              \
        Putter(p, value);                                              \
        return true;                                                   \
    }

KVF_SCALAR_ACCESSORS(Float, float, E_kvfFieldF32, GetF32, PutF32)
KVF_SCALAR_ACCESSORS(Long, std::int32_t, E_kvfFieldI32, GetI32, PutI32)
KVF_SCALAR_ACCESSORS(Short, std::int16_t, E_kvfFieldI16, GetI16, PutI16)
KVF_SCALAR_ACCESSORS(ULong, std::uint32_t, E_kvfFieldU32, GetU32, PutU32)
KVF_SCALAR_ACCESSORS(UShort, std::uint16_t, E_kvfFieldU16, GetU16, PutU16)
KVF_SCALAR_ACCESSORS(UChar, std::uint8_t, E_kvfFieldU8, GetU8, PutU8)
#undef KVF_SCALAR_ACCESSORS

namespace
{
// Adapters in the getter and putter shape that the macros expect, treating a char field as one raw
// byte.
std::uint8_t CharGetter(const std::uint8_t* p) { return p[0]; }
void CharPutter(std::uint8_t* p, char c) { p[0] = static_cast<std::uint8_t>(c); }
}  // namespace

bool CKvfLayoutPacket::GetCharValue(int i, char& value) const
{
    const std::uint8_t* p = ScalarField(i, E_kvfFieldChar);
    if (p == nullptr)
        return false;
    value = static_cast<char>(CharGetter(p));
    return true;
}

bool CKvfLayoutPacket::SetCharValue(int i, char value)
{
    std::uint8_t* p = ScalarField(i, E_kvfFieldChar);
    if (p == nullptr)
        return false;
    CharPutter(p, value);
    return true;
}

// Unlike GetDoubleValue, which widens any numeric scalar, the setter accepts only an E_kvfFieldF64
// field.
bool CKvfLayoutPacket::SetDoubleValue(int i, double value)
{
    std::uint8_t* p = ScalarField(i, E_kvfFieldF64);
    if (p == nullptr)
        return false;
    PutF64(p, value);
    return true;
}

#define KVF_ELEMENT_GETTER(Name, CType, Code, Getter)                           \
    bool CKvfLayoutPacket::Get##Name##Element(int i, int j, CType& value) const \
    {                                                                           \
        const std::uint8_t* p = ArrayElement(i, j, Code);                       \
        if (p == nullptr)                                                       \
            return false;                                                       \
        value = static_cast<CType>(Getter(p));                                  \
        return true;                                                            \
    }

KVF_ELEMENT_GETTER(Double, double, E_kvfFieldF64, GetF64)
KVF_ELEMENT_GETTER(Float, float, E_kvfFieldF32, GetF32)
KVF_ELEMENT_GETTER(Long, std::int32_t, E_kvfFieldI32, GetI32)
KVF_ELEMENT_GETTER(Short, std::int16_t, E_kvfFieldI16, GetI16)
KVF_ELEMENT_GETTER(Char, char, E_kvfFieldChar, CharGetter)
KVF_ELEMENT_GETTER(ULong, std::uint32_t, E_kvfFieldU32, GetU32)
KVF_ELEMENT_GETTER(UShort, std::uint16_t, E_kvfFieldU16, GetU16)
KVF_ELEMENT_GETTER(UChar, std::uint8_t, E_kvfFieldU8, GetU8)
#undef KVF_ELEMENT_GETTER

bool CKvfLayoutPacket::GetDateElement(int i, int j, CDateTimeSpan& value) const
{
    const std::uint8_t* p = ArrayElement(i, j, E_kvfFieldDate);
    if (p == nullptr)
        return false;
    value = CDateTimeSpan(GetI64(p));
    return true;
}

std::string CKvfLayoutPacket::GetText(int i) const
{
    const CKvfPacketLayout& layout = GetLayout();
    if (!layout.IsValidIndex(i))
        return {};
    const SKvfFieldDescriptor& field = layout.GetField(i);
    const std::uint32_t offset = layout.GetOffset(i);
    // Text access applies only to fixed-count char fields inside the payload. The count is the
    // field's byte length, so a char field of count 1 also qualifies.
    if (field.type != E_kvfFieldChar || field.count == kVariableElementCount || offset + field.count > GetSize())
        return {};
    return FixedText(reinterpret_cast<const char*>(GetData() + offset), field.count);
}

bool CKvfLayoutPacket::SetText(int i, const std::string& text)
{
    const CKvfPacketLayout& layout = GetLayout();
    if (!layout.IsValidIndex(i))
        return false;
    const SKvfFieldDescriptor& field = layout.GetField(i);
    const std::uint32_t offset = layout.GetOffset(i);
    if (field.type != E_kvfFieldChar || field.count == kVariableElementCount || offset + field.count > GetSize())
        return false;
    // The text is written through CopyFixedText into exactly field.count bytes of the payload.
    CopyFixedText(reinterpret_cast<char*>(GetData() + offset), field.count, text, true);
    return true;
}

namespace
{
void AppendElement(std::string& out, const std::uint8_t* p, std::uint8_t type, int decimals)
{
    switch (type)
    {
    case E_kvfFieldDate: out += CKvfDatedPacket::DateToString(CDateTimeSpan(GetI64(p))); break;
    // A negative decimal count in the descriptor selects 6 decimals.
    case E_kvfFieldF64: AppendFixed(out, GetF64(p), decimals < 0 ? 6 : decimals); break;
    case E_kvfFieldF32: AppendFixed(out, GetF32(p), decimals < 0 ? 6 : decimals); break;
    case E_kvfFieldI32: AppendInteger(out, GetI32(p)); break;
    case E_kvfFieldI16: AppendInteger(out, GetI16(p)); break;
    case E_kvfFieldU32: AppendUnsigned(out, GetU32(p)); break;
    case E_kvfFieldU16: AppendUnsigned(out, GetU16(p)); break;
    case E_kvfFieldU8: AppendUnsigned(out, GetU8(p)); break;
    // A single char element is printed as its signed numeric value, not as a character.
    case E_kvfFieldChar: AppendInteger(out, static_cast<signed char>(p[0])); break;
    default: break;
    }
}
}  // namespace

void CKvfLayoutPacket::AppendFieldText(std::string& out, int i) const
{
    const CKvfPacketLayout& layout = GetLayout();
    // There is no index check here, so callers must pass an index below GetFieldCount(), as
    // ToString does.
    const SKvfFieldDescriptor& field = layout.GetField(i);
    const std::uint32_t width = FieldTypeWidth(field.type);
    const std::uint32_t offset = layout.GetOffset(i);
    // A variable field, or one running past the payload, appends nothing. ToString still writes
    // its separator, so that column is empty but keeps its place.
    if (field.count == kVariableElementCount || offset + field.count * width > GetSize())
        return;
    const std::uint8_t* p = GetData() + offset;
    // A char array is shown as text. Other arrays are shown as bracketed, comma-separated
    // elements: three I16 values 1, 2 and 3 give "[1, 2, 3]".
    if (field.type == E_kvfFieldChar && field.count > 1)
    {
        out += FixedText(reinterpret_cast<const char*>(p), field.count);
        return;
    }
    if (field.count == 1)
    {
        AppendElement(out, p, field.type, field.decimals);
        return;
    }
    out += '[';
    for (std::uint32_t j = 0; j < field.count; ++j)
    {
        if (j > 0)
            out += ", ";
        AppendElement(out, p + j * width, field.type, field.decimals);
    }
    out += ']';
}

std::string CKvfLayoutPacket::ToString(const std::string& separator) const
{
    std::string text;
    text.reserve(256);
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += separator;
        AppendFieldText(text, i);
    }
    return text;
}

}  // namespace Persistance_Kvf
