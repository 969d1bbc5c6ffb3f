#pragma once

#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"

namespace Persistance_Kvf
{
class CKvfFile;
}

namespace Application
{

// The UTC origin of an input packet file: the first UTC packet among the file's first 1001
// packet heads gives the UTC date and time (origin) that holds at its date (originFileTime).
// False when the file has no UTC channel, when no such packet is found there, when its fields
// make no valid date (origin is then invalid), or on a short or damaged read.
bool FindUtcOrigin(Persistance_Kvf::CKvfFile& file, Outils_Temps::CDateTime& origin,
                   Outils_Temps::CDateTimeSpan& originFileTime);

// UTC of a packet date: origin + (date - originFileTime).
Outils_Temps::CDateTime UtcOfFileTime(const Outils_Temps::CDateTime& origin,
                                      const Outils_Temps::CDateTimeSpan& originFileTime,
                                      const Outils_Temps::CDateTimeSpan& date);

}  // namespace Application
