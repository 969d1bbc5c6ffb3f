#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>

namespace Metier_Velmar {
class CVlmDataFile;
}

namespace Application_Velmar {

// What the value view asks of the graph view: the marker that echoes one measure field's value
// on the curves of that field.
class IVlmGraphEcho {
public:
    // Shows the field's marker at (time, value), or hides it when `show` is false.
    virtual void UpdateEcho(bool show, Metier_Velmar::CVlmDataFile* dataFile, std::uint16_t channelId, int fieldIndex,
                            const Outils_Temps::CDateTimeSpan& time, double value) = 0;

protected:
    ~IVlmGraphEcho() = default;
};

} // namespace Application_Velmar
