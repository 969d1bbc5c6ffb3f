#pragma once
// Diagnostics of the estimation core: dimension faults and debug prints go to the standard
// output and never stop the computation. Numbers are formatted without the C locale, so the
// decimal point is always '.'.

#include <string>

// Writes the text as is on the standard output.
void ins_message(const char* texte);
void ins_message(const std::string& texte);

// printf-like forms of one number, locale-independent:
// "%f" / "%Lf" (fixed, 6 decimals), "%e" / "%Le" with the given number of decimals.
std::string ins_format_fixe(double valeur, int decimales = 6);
std::string ins_format_scientifique(double valeur, int decimales = 6);
