#pragma once

#include "common/time/DateTime.h"

#include <string>
#include <string_view>

namespace Application_Velin2Kml
{

// Text made safe for XML character data: invalid UTF-8 becomes U+FFFD, characters XML does
// not allow are dropped, and & < > " ' are escaped.
std::string KmlEscape(std::string_view text);
// Valid UTF-8 with only XML characters, for a CDATA section ("]]>" is split).
std::string KmlCdata(std::string_view text);

// "%.9f,%.9f,%.3f" of longitude, latitude and altitude, with '.' whatever the locale.
std::string FormatCoordinates(double longitude, double latitude, float altitude);
// A double as a stream prints it by default: six significant digits, no trailing zeros.
std::string FormatShortNumber(double value);
// "yyyy-mm-ddThh:mm:ssZ", the fraction of the second dropped; empty for an invalid date.
std::string FormatUtcTime(const Outils_Temps::CDateTime& utc);

// Hour and minute of a date's time of day; -1 when the date is invalid.
int HourOf(const Outils_Temps::CDateTime& date);
int MinuteOf(const Outils_Temps::CDateTime& date);

// The icon reference of the map-icon server.
extern const char* const kShadedDotUrl;
// Default content of an icon element: "<href>", the URL, "</href>".
std::string DefaultIconReference();
// Content of an icon element from a configured text: of well-formed markup only the first
// "href" element is kept (markup without one gives the default reference); any other text is
// taken as the reference itself.
std::string IconContent(const std::string& configured);

// True for a KML colour: eight hexadecimal digits, aabbggrr.
bool IsKmlColor(std::string_view text);

}  // namespace Application_Velin2Kml
