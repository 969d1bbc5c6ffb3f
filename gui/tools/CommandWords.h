#pragma once

#include <string>
#include <vector>

namespace Communication_Processus {

// Cuts one line a child wrote into words. Blanks and tabs separate words. A word opened by a
// double quote runs to the first quote not followed by another one, and inside it each pair
// of quotes stands for one quote; without its closing quote it runs to the end of the line.
// An empty quoted word adds nothing. A quote inside an unquoted word is an ordinary
// character. Text glued to a closing quote makes the whole line void: the result is false
// and `words` is empty.
bool CutCommandWords(const std::string& line, std::vector<std::string>& words);

} // namespace Communication_Processus
