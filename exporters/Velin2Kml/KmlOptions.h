#pragma once

#include "importers/framework/converter/ConverterCommandLine.h"

#include <iosfwd>
#include <string>

namespace Application_Velin2Kml
{

// Options both KML exporters read. Each removes what it accepts; on failure it writes its
// message and a line break on err and answers false; an absent option leaves the value.

// "/trackColor" and "/pointColor": a colour of eight hexadecimal digits (aabbggrr), anything
// else is a syntax error; the point colour also fixes the style.
bool TakeColorOption(Application::CConverterCommandLine& line, const char* name, std::string& color, std::ostream& err);
// "/asf" and "/ao": a number as the C library reads it (no number gives 0).
bool TakeFloatOption(Application::CConverterCommandLine& line, const char* name, float& value,
                     const char* missingText, std::ostream& err);
// "/showTime", "/track", "/clampToGround": on or off in any case.
bool TakeSwitchOption(Application::CConverterCommandLine& line, const char* name, bool& flag, std::ostream& err);

// The leading number of a text, with '.' whatever the locale; 0 when there is none.
float TextToFloat(const std::string& text);

}  // namespace Application_Velin2Kml
