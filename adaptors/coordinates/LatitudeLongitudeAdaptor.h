#pragma once

#include "adaptors/numeric/NumericValueAdaptor.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Metier_UserInterface_Text {

// Stored as a 32-bit integer; the setting words are "degrees", "degreesMinutes",
// "degreesMinutesSeconds" and "nmea".
enum class CoordinateNotation : std::int32_t {
    Degrees = 0,
    DegreesMinutes = 1,
    DegreesMinutesSeconds = 2,
    Nmea = 3,
};

// One latitude or longitude in signed decimal degrees (north and east positive), written
// in the user's notation with a hemisphere letter or a sign. The last number of the text
// follows the numeric settings of the base.
class CLatitudeLongitudeAdaptor : public CNumericValueAdaptor {
    DECLARE_SERIAL_CLASS(CLatitudeLongitudeAdaptor)
public:
    CLatitudeLongitudeAdaptor();
    explicit CLatitudeLongitudeAdaptor(bool isLatitude);

    void Serialize(Persistance::CArchive& ar) override;

    bool Format(double degrees, std::string& text) const override;
    // Reads the usual ways of typing a coordinate; value is written only on success.
    bool ParseCoordinate(std::string_view text, double& value) const;

    bool IsLatitude() const { return m_isLatitude; }
    void SetLatitude(bool isLatitude) { m_isLatitude = isLatitude; }
    CoordinateNotation GetNotation() const { return m_notation; }
    void SetNotation(CoordinateNotation notation) { m_notation = notation; }
    bool GetMathematicalSign() const { return m_mathematicalSign; }
    void SetMathematicalSign(bool on) { m_mathematicalSign = on; }
    bool GetBlankBeforeHemisphere() const { return m_blankBeforeHemisphere; }
    void SetBlankBeforeHemisphere(bool on) { m_blankBeforeHemisphere = on; }
    char16_t GetDegreeSign() const { return m_degreeSign; }
    void SetDegreeSign(char16_t c) { m_degreeSign = c; }
    char16_t GetMinuteSign() const { return m_minuteSign; }
    void SetMinuteSign(char16_t c) { m_minuteSign = c; }
    char16_t GetSecondSign() const { return m_secondSign; }
    void SetSecondSign(char16_t c) { m_secondSign = c; }

protected:
    bool m_isLatitude = true;
    CoordinateNotation m_notation = CoordinateNotation::DegreesMinutes;
    bool m_mathematicalSign = false;
    bool m_blankBeforeHemisphere = true;
    char16_t m_degreeSign = u'\u00B0';
    char16_t m_minuteSign = u'\'';
    char16_t m_secondSign = u'"';
};

} // namespace Metier_UserInterface_Text
