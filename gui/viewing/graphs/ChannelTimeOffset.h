#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>

namespace Metier_Velmar {
class CVlmDataFile;
}

namespace Metier_Velmar_Graphics {

// Project time minus file time for a channel of a data file: the data file's time offset plus
// the offset of the first sensor of its parameters bound to that channel. 0 without a data
// file; the data file's offset alone without such a sensor. Read on the user-interface thread.
Outils_Temps::CDateTimeSpan ChannelTimeOffset(const Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId);

} // namespace Metier_Velmar_Graphics
