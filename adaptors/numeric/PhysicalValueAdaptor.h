#pragma once

#include "adaptors/numeric/NumericValueAdaptor.h"
#include "adaptors/numeric/PhysicalUnit.h"

#include <map>
#include <string>

namespace Metier_UserInterface_Text {

// A numeric adaptor for a physical quantity held in one base unit, shown in the current
// unit among those registered.
class CPhysicalValueAdaptor : public CNumericValueAdaptor {
    DECLARE_SERIAL_CLASS(CPhysicalValueAdaptor)
public:
    using UnitTable = std::map<std::string, CPhysicalUnit>;

    CPhysicalValueAdaptor() = default;

    // Refused when the symbol is empty or known, or a factor is 0. The first unit added
    // becomes current.
    bool AddUnit(const std::string& symbol, double divisor, double multiplier, double offset,
                 const std::string& name);
    bool SetUnit(const std::string& symbol);

    void Serialize(Persistance::CArchive& ar) override;

    bool Format(double value, std::string& text) const override;
    // The number may be followed by a registered unit symbol; stop is ignored.
    bool Parse(std::string_view text, double& value, std::size_t* stop = nullptr) const override;

    const UnitTable& GetUnits() const { return m_units; }
    const CPhysicalUnit& GetCurrentUnit() const { return m_current; }
    bool GetShowUnit() const { return m_showUnit; }
    void SetShowUnit(bool show) { m_showUnit = show; }

protected:
    UnitTable m_units;
    CPhysicalUnit m_current;
    bool m_showUnit = true;
};

} // namespace Metier_UserInterface_Text
