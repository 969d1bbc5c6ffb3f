#include "adaptors/numeric/PhysicalValueAdaptor.h"

#include "adaptors/text/NumberText.h"

namespace Metier_UserInterface_Text {

bool CPhysicalValueAdaptor::AddUnit(const std::string& symbol, double divisor, double multiplier,
                                    double offset, const std::string& name)
{
    if (symbol.empty() || divisor == 0.0 || multiplier == 0.0 || m_units.count(symbol))
        return false;
    m_units.emplace(symbol, CPhysicalUnit{symbol, divisor, multiplier, offset, name});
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
    text = FormatPlain(m_current.FromBase(value));
    if (!m_current.symbol.empty() && m_showUnit) {
        text += ' ';
        text += m_current.symbol;
    }
    return true;
}

bool CPhysicalValueAdaptor::Parse(std::string_view text, double& value, std::size_t*) const
{
    double number = 0.0;
    std::size_t stop = 0;
    if (!CNumericValueAdaptor::Parse(text, number, &stop))
        return false;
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
