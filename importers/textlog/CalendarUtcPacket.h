#pragma once

#include "common/kvf/velin/VelinPackets.h"
#include "common/time/DateTime.h"

namespace Importers_Text
{

// The UTC packet at "Date" 0 that ties a file's time origin to a calendar date and time
// (year 0xFFFF and 0xFF fields when the date cannot be converted).
void FillOriginUtcPacket(const Outils_Temps::CDateTime& date, Persistance_Kvf_Velin::CKvfVelinUtcPacketV2& packet);

}  // namespace Importers_Text
