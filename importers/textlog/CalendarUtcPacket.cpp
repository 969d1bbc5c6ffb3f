/*
 * Fills the UTC packet that marks a file's time origin. The relative date, the delay and the drift
 * are set to zero, and the calendar fields come from the date's ticks. The year is 0xFFFF and the
 * other calendar fields 0xFF when the date is invalid or its ticks cannot be converted.
 */
#include "importers/textlog/CalendarUtcPacket.h"

#include "common/time/Calendar.h"

namespace Importers_Text
{
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;

void FillOriginUtcPacket(const Outils_Temps::CDateTime& date, CKvfVelinUtcPacketV2& packet)
{
    // Clearing first leaves no field from an earlier use of the packet.
    packet.Clear();
    packet.SetDateValue(CKvfVelinUtcPacketV2::E_date, Outils_Temps::CDateTimeSpan(0));
    packet.SetFloatValue(CKvfVelinUtcPacketV2::E_delay, 0.0f);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_rejection, 3);
    Outils_Temps::SCalendarFields fields;
    // fields is read only when both checks pass; otherwise the marker values are written.
    const bool valid = date.IsValid() && Outils_Temps::TicksToCalendar(date.GetTicks(), fields);
    packet.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, valid ? fields.year : 0xFFFF);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, valid ? static_cast<std::uint8_t>(fields.month) : 0xFF);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcDay, valid ? static_cast<std::uint8_t>(fields.day) : 0xFF);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcHour, valid ? static_cast<std::uint8_t>(fields.hour) : 0xFF);
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMinute, valid ? static_cast<std::uint8_t>(fields.minute) : 0xFF);
    // The second comes straight from date, without the validity check used for the other fields.
    packet.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, static_cast<float>(date.GetSecond()));
    packet.SetDoubleValue(CKvfVelinUtcPacketV2::E_realtimeDrift, 0.0);
}

}  // namespace Importers_Text
