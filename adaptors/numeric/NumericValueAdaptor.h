#pragma once

#include "common/types/ObjetMetier.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Metier_UserInterface_Text {

// Prints and reads plain numbers in the user's notation: decimals, decimal separator,
// plus sign and zero-padded width.
class CNumericValueAdaptor : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CNumericValueAdaptor)
public:
    CNumericValueAdaptor() = default;

    void Serialize(Persistance::CArchive& ar) override;

    virtual bool Format(double value, std::string& text) const;
    // Without stop the whole text must be the number; with stop, stop receives the byte
    // offset in text where the number ended. value is written only on success.
    virtual bool Parse(std::string_view text, double& value, std::size_t* stop = nullptr) const;

    int GetPrecision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    char16_t GetDecimalSeparator() const { return m_decimalSeparator; }
    void SetDecimalSeparator(char16_t separator) { m_decimalSeparator = separator; }
    // Always '.': numbers are printed and read independently of the process locale.
    char16_t GetLocaleDecimalPoint() const { return m_localeDecimalPoint; }
    bool GetPlusSign() const { return m_plusSign; }
    void SetPlusSign(bool plusSign) { m_plusSign = plusSign; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }

protected:
    // The plain number text with the separator in place of the point.
    std::string FormatPlain(double value) const;

    int m_precision = 3;
    char16_t m_decimalSeparator = u'.';
    char16_t m_localeDecimalPoint = u'.';
    bool m_plusSign = false;
    int m_width = -1;
};

} // namespace Metier_UserInterface_Text
