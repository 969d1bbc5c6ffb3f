#pragma once

#include <cstdint>

namespace Metier_Velmar_DataModel {

class CVlmDataLayer;

// Enum definitions of the packets' status items, with the label and tip of each value,
// appended to a layer in item order. The field index of each is its status-item index.
void AddRejectionEnumDef(CVlmDataLayer& layer);
void AddGpsEnumDefs(CVlmDataLayer& layer);
void AddUsblEnumDefs(CVlmDataLayer& layer);
void AddNavigationStatusEnumDefs(CVlmDataLayer& layer);
// Those of an input-file layer by its packet type (none for the IMU, temperature and
// platform-orientation packets).
void AddVelinEnumDefs(std::uint16_t packetType, CVlmDataLayer& layer);

} // namespace Metier_Velmar_DataModel
