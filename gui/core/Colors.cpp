/*
 * Converts colours between the eight hex digits AARRGGBB and the 32-bit ARGB word, first digit
 * most significant.
 */
#include "gui/core/Colors.h"

namespace Presentation {

bool ArgbFromHexText(const std::string& text, Argb& argb)
{
    if (text.size() != 8)
        return false;
    Argb value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Each digit shifts the earlier ones up a nibble: "FF78" builds 0xF, 0xFF, 0xFF7, then
        // 0xFF78.
        value = (value << 4) | Argb(digit);
    }
    // Written only after all eight digits passed, so a refused text leaves argb as it was.
    argb = value;
    return true;
}

std::string HexTextFromArgb(Argb argb)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // Fills from the last character backwards, one low nibble at a time, so leading zeros stay:
    // 0xA gives "0000000A".
    for (int i = 7; i >= 0; --i, argb >>= 4)
        text[i] = kDigits[argb & 0xF];
    return text;
}

} // namespace Presentation
