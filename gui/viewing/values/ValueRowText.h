#pragma once

#include "gui/viewing/graphs/MeasureKindTable.h"

#include <string>
#include <vector>

namespace Metier_UserInterface_Text {
class CNumericValueAdaptor;
}
namespace Persistance_Kvf {
class CKvfPacket;
}

namespace Application_Velmar {

// The value text of a measure row: the packet's field as a double, times the kind's factor,
// written by the kind's adaptor or, for a kind without one, as "%f". Empty without a packet,
// when the packet does not give the field as a double, or when the adaptor refuses the value.
std::string MeasureValueText(const Persistance_Kvf::CKvfPacket* packet, int fieldIndex,
                             const SMeasureKindFormat& format,
                             const Metier_UserInterface_Text::CNumericValueAdaptor* adaptor);

// The value text of an enum row: the name of the literal that the packet's status value
// selects. Empty without a packet, when the packet has no such status item, or when the value
// names no literal.
std::string EnumValueText(const Persistance_Kvf::CKvfPacket* packet, int statusItem,
                          const std::vector<std::string>& literalNames);

} // namespace Application_Velmar
