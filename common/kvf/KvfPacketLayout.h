#pragma once

#include "common/kvf/KvfPacket.h"
#include "common/kvf/KvfRecords.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace Persistance_Kvf
{

// One field of a packet type: what its definition entry stores and how ToString prints it.
struct SKvfFieldDescriptor
{
    const char* name;
    std::uint8_t type;      // E_kvfFieldType
    std::uint32_t count;    // element count, kVariableElementCount for a variable field
    std::uint8_t kind;      // E_kvfMeasureKind
    int decimals;           // digits after the point for real numbers, -1 otherwise
    const char* description;
};

// The layout of one packet type, built once from its field table: it drives the accessors,
// the text forms and the definition written into new files.
class CKvfPacketLayout
{
public:
    CKvfPacketLayout(std::uint16_t packetType, std::uint32_t version, std::initializer_list<SKvfFieldDescriptor> fields);

    std::uint16_t GetPacketType() const { return m_packetType; }
    std::uint32_t GetVersion() const { return m_version; }
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    const SKvfFieldDescriptor& GetField(int i) const { return m_fields[static_cast<std::size_t>(i)]; }
    std::uint32_t GetOffset(int i) const { return m_offsets[static_cast<std::size_t>(i)]; }
    // Sum of the fixed fields' widths (the payload size of a fixed-size type).
    std::uint32_t GetSize() const { return m_size; }
    bool IsValidIndex(int i) const { return i >= 0 && i < GetFieldCount(); }

    // Appends the 8-byte definition head and the 100-byte field entries.
    void AppendDefinition(std::vector<std::uint8_t>& block) const;
    std::string GetHeaderString(const std::string& separator) const;

private:
    std::uint16_t m_packetType;
    std::uint32_t m_version;
    std::vector<SKvfFieldDescriptor> m_fields;
    std::vector<std::uint32_t> m_offsets;
    std::uint32_t m_size = 0;
};

// Generic accessors over a payload laid out as a CKvfPacketLayout says.
class CKvfLayoutPacket : public CKvfDatedPacket
{
public:
    virtual const CKvfPacketLayout& GetLayout() const = 0;

    void Clear() override;
    std::string ToString(const std::string& separator) const override;
    std::string GetHeaderString(const std::string& separator) const override;
    int GetFieldCount() const override;
    bool GetFieldInfo(int i, int& type, int& count, int& measureKind) const override;
    bool IsFixedSize() const override { return true; }

    bool GetDoubleValue(int i, double& value) const override;
    bool GetFloatValue(int i, float& value) const override;
    bool GetLongValue(int i, std::int32_t& value) const override;
    bool GetShortValue(int i, std::int16_t& value) const override;
    bool GetCharValue(int i, char& value) const override;
    bool GetULongValue(int i, std::uint32_t& value) const override;
    bool GetUShortValue(int i, std::uint16_t& value) const override;
    bool GetUCharValue(int i, std::uint8_t& value) const override;

    bool SetDoubleValue(int i, double value) override;
    bool SetFloatValue(int i, float value) override;
    bool SetLongValue(int i, std::int32_t value) override;
    bool SetShortValue(int i, std::int16_t value) override;
    bool SetCharValue(int i, char value) override;
    bool SetULongValue(int i, std::uint32_t value) override;
    bool SetUShortValue(int i, std::uint16_t value) override;
    bool SetUCharValue(int i, std::uint8_t value) override;

    bool GetDateElement(int i, int j, Outils_Temps::CDateTimeSpan& value) const override;
    bool GetDoubleElement(int i, int j, double& value) const override;
    bool GetFloatElement(int i, int j, float& value) const override;
    bool GetLongElement(int i, int j, std::int32_t& value) const override;
    bool GetShortElement(int i, int j, std::int16_t& value) const override;
    bool GetCharElement(int i, int j, char& value) const override;
    bool GetULongElement(int i, int j, std::uint32_t& value) const override;
    bool GetUShortElement(int i, int j, std::uint16_t& value) const override;
    bool GetUCharElement(int i, int j, std::uint8_t& value) const override;

    // Text of a char-array field up to its first NUL; empty for another field.
    std::string GetText(int i) const;
    // Stores text into a char-array field, cut so that a NUL always ends it.
    bool SetText(int i, const std::string& text);

protected:
    // Address of field i when it has the given type and is a scalar (or an array holding
    // element j when array is true); null otherwise.
    const std::uint8_t* ScalarField(int i, std::uint8_t type) const;
    std::uint8_t* ScalarField(int i, std::uint8_t type);
    const std::uint8_t* ArrayElement(int i, int j, std::uint8_t type) const;
    void AppendFieldText(std::string& out, int i) const;
};

// A layout packet whose N payload bytes live inside the object.
template <std::size_t N>
class CKvfFixedPacket : public CKvfLayoutPacket
{
public:
    static constexpr std::uint32_t kSize = static_cast<std::uint32_t>(N);

    std::uint8_t* GetData() override { return m_payload.data(); }
    const std::uint8_t* GetData() const override { return m_payload.data(); }
    std::uint32_t GetSize() const override { return kSize; }

private:
    std::array<std::uint8_t, N> m_payload{};
};

}  // namespace Persistance_Kvf
