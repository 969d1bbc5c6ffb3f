#pragma once

#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"
#include "model/base/VlmObject.h"

#include <cstdint>
#include <string>

namespace Metier_Velmar {

class CVlmSimulationParameters;

// Shows processing times (spans from the mission's time zero) either as elapsed time or,
// when the project has a reference date, as UTC dates. Uses the application's span and date
// adaptors, which it does not own.
class CVlmSimulationTimeAdaptor : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmSimulationTimeAdaptor)
public:
    enum E_mode : std::int32_t { ElapsedTime = 0, UtcTime = 1 };

    CVlmSimulationTimeAdaptor() = default;
    CVlmSimulationTimeAdaptor(Metier_UserInterface_Text::CDateTimeSpanAdaptor* spanAdaptor,
                              Metier_UserInterface_Text::CDateTimeAdaptor* dateAdaptor, std::int32_t mode = ElapsedTime)
        : m_mode(mode), m_spanAdaptor(spanAdaptor), m_dateAdaptor(dateAdaptor)
    {
    }

    // Version 1, the CVlmObject part, the mode.
    void Serialize(CArchive& ar) override;

    // UTC mode with a reference date: the date reference + span; otherwise the span.
    bool Format(const CVlmSimulationParameters& parameters, std::string& text,
                const Outils_Temps::CDateTimeSpan& span) const;
    // An elapsed time in the span adaptor's notations, or (with a reference date) a date,
    // whatever the mode. In UTC mode with a reference date and the Unix-time date notation, a
    // plain number is a Unix time, as Format prints it. `span` is written only on success.
    bool Parse(Outils_Temps::CDateTimeSpan& span, const std::string& text,
               const CVlmSimulationParameters& parameters) const;

    std::int32_t GetMode() const { return m_mode; }
    void SetMode(std::int32_t mode) { m_mode = mode; }
    Metier_UserInterface_Text::CDateTimeSpanAdaptor* GetSpanAdaptor() const { return m_spanAdaptor; }
    Metier_UserInterface_Text::CDateTimeAdaptor* GetDateAdaptor() const { return m_dateAdaptor; }
    void SetAdaptors(Metier_UserInterface_Text::CDateTimeSpanAdaptor* spanAdaptor,
                     Metier_UserInterface_Text::CDateTimeAdaptor* dateAdaptor)
    {
        m_spanAdaptor = spanAdaptor;
        m_dateAdaptor = dateAdaptor;
    }

private:
    std::int32_t m_mode = ElapsedTime;
    Metier_UserInterface_Text::CDateTimeSpanAdaptor* m_spanAdaptor = nullptr;
    Metier_UserInterface_Text::CDateTimeAdaptor* m_dateAdaptor = nullptr;
};

// A Unix time ("[-]seconds[.fraction][e±n]", the fraction after '.' or `decimalSeparator`, up to
// seven digits kept, blanks around) as a date; false for any other text or a date out of range.
bool ParseUnixTime(const std::string& text, char16_t decimalSeparator, Outils_Temps::CDateTime& date);

} // namespace Metier_Velmar
