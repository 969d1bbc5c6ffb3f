/*
 * Adds units to the numeric adaptor: values are held in a base unit and shown in the current unit.
 * AddUnit fills a table keyed by symbol and makes the first unit current, and SetUnit copies a
 * unit from the table into the current slot. Format converts from the base before printing and may
 * append the symbol. Parse reads a number and then an optional symbol, and converts back to the
 * base. Serialize stores the table and the current unit separately.
 */
#include "adaptors/numeric/PhysicalValueAdaptor.h"

#include "adaptors/text/NumberText.h"

namespace Metier_UserInterface_Text {

bool CPhysicalValueAdaptor::AddUnit(const std::string& symbol, double divisor, double multiplier,
                                    double offset, const std::string& name)
{
    // Zero factors are refused because FromBase and ToBase divide by them. A repeated symbol is
    // refused rather than replacing the first unit.
    if (symbol.empty() || divisor == 0.0 || multiplier == 0.0 || m_units.count(symbol))
        return false;
    m_units.emplace(symbol, CPhysicalUnit{symbol, divisor, multiplier, offset, name});
    // The first unit added becomes current only while the current unit has no symbol.
    if (m_current.symbol.empty())
        m_current = m_units.at(symbol);
    return true;
}

bool CPhysicalValueAdaptor::SetUnit(const std::string& symbol)
{
    if (symbol.empty())
        return false;
    const auto it = m_units.find(symbol);
    if (it == m_units.end())
        return false;
    m_current = it->second;
    return true;
}

bool CPhysicalValueAdaptor::Format(double value, std::string& text) const
{
    // With units m (1, 1) and km (divisor 1000, multiplier 1) and km current, a base value of 1500
    // prints "1.500 km" at the default three decimals.
    text = FormatPlain(m_current.FromBase(value));
    if (!m_current.symbol.empty() && m_showUnit) {
        text += ' ';
        text += m_current.symbol;
    }
    return true;
}

// The stop argument is ignored: the whole text must be a number followed by an optional symbol.
bool CPhysicalValueAdaptor::Parse(std::string_view text, double& value, std::size_t*) const
{
    double number = 0.0;
    std::size_t stop = 0;
    if (!CNumericValueAdaptor::Parse(text, number, &stop))
        return false;
    // Whatever follows the number, with blanks trimmed, is the symbol. No symbol means the current
    // unit; otherwise the symbol must be in the table, so "1.5 km" reads back as 1500 whatever
    // unit is current.
    const std::string_view symbol = TrimBlanks(text.substr(stop));
    if (symbol.empty()) {
        value = m_current.ToBase(number);
        return true;
    }
    const auto it = m_units.find(std::string(symbol));
    if (it == m_units.end())
        return false;
    value = it->second.ToBase(number);
    return true;
}

} // namespace Metier_UserInterface_Text

namespace Metier_UserInterface_Text {

IMPLEMENT_SERIAL_CLASS(CPhysicalValueAdaptor, CNumericValueAdaptor, 1)

namespace {

void WriteUnit(Persistance::CArchive& ar, const CPhysicalUnit& unit)
{
    ar.WriteString(unit.symbol);
    ar.WriteDouble(unit.divisor);
    ar.WriteDouble(unit.multiplier);
    ar.WriteDouble(unit.offset);
    ar.WriteString(unit.name);
}

// Versions before 3 stored no offset.
CPhysicalUnit ReadUnit(Persistance::CArchive& ar, std::int32_t version)
{
    CPhysicalUnit unit;
    unit.symbol = ar.ReadString();
    unit.divisor = ar.ReadDouble();
    unit.multiplier = ar.ReadDouble();
    unit.offset = version >= 3 ? ar.ReadDouble() : 0.0;
    unit.name = ar.ReadString();
    return unit;
}

} // namespace

// The current unit is written apart from the table, so it comes back even when its symbol is not
// in the table.
void CPhysicalValueAdaptor::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(3);
        CNumericValueAdaptor::Serialize(ar);
        ar.WriteDWord(static_cast<std::uint32_t>(m_units.size()));
        for (const auto& [symbol, unit] : m_units)
            WriteUnit(ar, unit);
        WriteUnit(ar, m_current);
        ar.WriteBool(m_showUnit);
        return;
    }
    const std::int32_t version = ar.ReadInt();
    CNumericValueAdaptor::Serialize(ar);
    Metier::CheckVersion(ar, version, 1, 3, "CPhysicalValueAdaptor");
    // Two strings of at least one byte and two or three doubles per unit.
    const std::uint32_t count = ar.ReadCount(version >= 3 ? 26 : 18);
    m_units.clear();
    const CPhysicalUnit previous = m_current;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CPhysicalUnit unit = ReadUnit(ar, version);
        // Loaded units go through AddUnit's checks, so an empty symbol, a zero factor or a
        // repeated symbol is dropped without an error.
        AddUnit(unit.symbol, unit.divisor, unit.multiplier, unit.offset, unit.name);
    }
    const CPhysicalUnit current = ReadUnit(ar, version);
    // A zero factor would make every conversion infinite or NaN.
    if (current.divisor == 0.0 || current.multiplier == 0.0) {
        m_current = previous;
        ar.Fail(Persistance::CArchiveException::genericException, "CPhysicalValueAdaptor unit factor 0");
    }
    m_current = current;
    // Data from before version 2 always shows the unit.
    m_showUnit = version >= 2 ? ar.ReadBool() : true;
}

} // namespace Metier_UserInterface_Text
