/*
 * Runs the same input text through the numeric, latitude/longitude, date and time-span text
 * parsers and ignores every result.
 */
#include "adaptors/coordinates/LatitudeLongitudeAdaptor.h"
#include "adaptors/numeric/NumericValueAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"
#include "fuzz/FuzzInput.h"

using namespace Metier_UserInterface_Text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input so that a read past its end is caught.
    std::vector<char> bytes(data, data + size);
    std::string_view text(bytes.data(), bytes.size());
    double value = 0;
    std::size_t stop = 0;
    CNumericValueAdaptor().Parse(text, value, &stop);
    // The same text is parsed under both values of the constructor flag.
    CLatitudeLongitudeAdaptor(true).ParseCoordinate(text, value);
    CLatitudeLongitudeAdaptor(false).ParseCoordinate(text, value);
    Outils_Temps::CDateTime date;
    CDateTimeAdaptor().Parse(text, date);
    Outils_Temps::CDateTimeSpan span;
    // One span adaptor serves both parse forms, and both write into the same span.
    CDateTimeSpanAdaptor span1;
    span1.Parse(text, span);
    span1.ParseDayHourMinuteSecond(text, span);
    return 0;
}
