/*
 * Turns one field of a KVF packet into a value row's text, either a measure as a scaled double
 * written by its adaptor or an enum status as a literal name. Both return an empty string in place
 * of an error.
 */
#include "gui/viewing/values/ValueRowText.h"

#include "adaptors/numeric/NumericValueAdaptor.h"
#include "adaptors/text/NumberText.h"
#include "common/kvf/KvfPacket.h"

namespace Application_Velmar {

std::string MeasureValueText(const Persistance_Kvf::CKvfPacket* packet, int fieldIndex,
                             const SMeasureKindFormat& format,
                             const Metier_UserInterface_Text::CNumericValueAdaptor* adaptor)
{
    double value = 0.0;
    if (packet == nullptr || !packet->GetDoubleValue(fieldIndex, value))
        return {};
    // The factor applies before formatting: 2.5 with a factor of 1000 is written as 2500.
    value *= format.factor;
    if (adaptor == nullptr)
        return Metier_UserInterface_Text::FormatFixed(value, 6);
    std::string text;
    if (!adaptor->Format(value, text))
        return {};
    return text;
}

std::string EnumValueText(const Persistance_Kvf::CKvfPacket* packet, int statusItem,
                          const std::vector<std::string>& literalNames)
{
    int value = 0;
    if (packet == nullptr || !packet->GetStatusValue(statusItem, value))
        return {};
    // A negative value or one past the last name gives empty text: with three names, 3 is
    // rejected.
    if (value < 0 || static_cast<std::size_t>(value) >= literalNames.size())
        return {};
    return literalNames[static_cast<std::size_t>(value)];
}

} // namespace Application_Velmar
