/*
 * Writes diagnostic text to the standard output and formats single numbers through std::to_chars,
 * which ignores the locale.
 */
#include "estimation/core/Message.h"

#include <charconv>
#include <cstdio>

void ins_message(const char* texte)
{
    // No newline is added.
    std::fputs(texte, stdout);
}

void ins_message(const std::string& texte)
{
    // Writes exactly size() bytes, so embedded null characters are kept.
    std::fwrite(texte.data(), 1, texte.size(), stdout);
}

namespace {
std::string formater(double valeur, std::chars_format format, int decimales)
{
    // Fixed notation of the largest double needs about 310 digits before the point.
    char tampon[512];
    auto r = std::to_chars(tampon, tampon + sizeof(tampon), valeur, format, decimales);
    // A conversion that does not fit the buffer gives "?" instead of a cut-off number.
    if (r.ec != std::errc())
        return "?";
    return std::string(tampon, r.ptr);
}
} // namespace

std::string ins_format_fixe(double valeur, int decimales)
{
    return formater(valeur, std::chars_format::fixed, decimales);
}

std::string ins_format_scientifique(double valeur, int decimales)
{
    return formater(valeur, std::chars_format::scientific, decimales);
}
