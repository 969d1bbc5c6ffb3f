#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <string>

namespace Persistance_Kvf
{

// Uniform interface of every packet: payload bytes, text forms, field description and typed
// access to a field by its index. Accessors answer false and leave their output untouched for a
// field they do not apply to.
class CKvfPacket
{
public:
    virtual ~CKvfPacket() = default;

    virtual std::uint8_t* GetData() = 0;
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint32_t GetSize() const = 0;
    virtual void Clear() = 0;
    virtual std::string ToString(const std::string& separator) const = 0;
    virtual std::string GetHeaderString(const std::string& separator) const = 0;
    virtual int GetFieldCount() const = 0;
    // Type code, element count (-1 for a variable field) and measure kind of field i.
    virtual bool GetFieldInfo(int i, int& type, int& count, int& measureKind) const = 0;
    virtual bool IsFixedSize() const = 0;

    virtual bool GetDateValue(int i, Outils_Temps::CDateTimeSpan& value) const;
    virtual bool GetDoubleValue(int i, double& value) const;
    virtual bool GetFloatValue(int i, float& value) const;
    virtual bool GetLongValue(int i, std::int32_t& value) const;
    virtual bool GetShortValue(int i, std::int16_t& value) const;
    virtual bool GetCharValue(int i, char& value) const;
    virtual bool GetULongValue(int i, std::uint32_t& value) const;
    virtual bool GetUShortValue(int i, std::uint16_t& value) const;
    virtual bool GetUCharValue(int i, std::uint8_t& value) const;

    virtual bool SetDateValue(int i, const Outils_Temps::CDateTimeSpan& value);
    virtual bool SetDoubleValue(int i, double value);
    virtual bool SetFloatValue(int i, float value);
    virtual bool SetLongValue(int i, std::int32_t value);
    virtual bool SetShortValue(int i, std::int16_t value);
    virtual bool SetCharValue(int i, char value);
    virtual bool SetULongValue(int i, std::uint32_t value);
    virtual bool SetUShortValue(int i, std::uint16_t value);
    virtual bool SetUCharValue(int i, std::uint8_t value);

    virtual bool GetDateElement(int i, int j, Outils_Temps::CDateTimeSpan& value) const;
    virtual bool GetDoubleElement(int i, int j, double& value) const;
    virtual bool GetFloatElement(int i, int j, float& value) const;
    virtual bool GetLongElement(int i, int j, std::int32_t& value) const;
    virtual bool GetShortElement(int i, int j, std::int16_t& value) const;
    virtual bool GetCharElement(int i, int j, char& value) const;
    virtual bool GetULongElement(int i, int j, std::uint32_t& value) const;
    virtual bool GetUShortElement(int i, int j, std::uint16_t& value) const;
    virtual bool GetUCharElement(int i, int j, std::uint8_t& value) const;

    virtual bool GetStatusValue(int item, int& value) const;
};

// A packet whose payload begins with its date, a signed 64-bit tick count.
class CKvfDatedPacket : public CKvfPacket
{
public:
    // The payload's first 8 bytes as a valid span (0 ticks for a payload shorter than that).
    virtual Outils_Temps::CDateTimeSpan GetDate() const;

    bool GetDateValue(int i, Outils_Temps::CDateTimeSpan& value) const override;
    bool SetDateValue(int i, const Outils_Temps::CDateTimeSpan& value) override;

    // Seconds with seven decimals: "12.3456789", "-0.0000005".
    static std::string DateToString(const Outils_Temps::CDateTimeSpan& span);
};

}  // namespace Persistance_Kvf
