#pragma once

#include <string>
#include <vector>

namespace Application {

// Cuts a command line into words. Words are separated by blanks or tabs; a word opened by a
// double quote runs to the next quote that is not doubled, and each run of quotes inside it
// stands for one quote; an empty quoted word adds nothing; a quote inside an unquoted word is
// an ordinary character. A closing quote followed by anything but a blank or tab is a syntax
// error: the result is then false and `words` is empty.
bool SplitCommandLine(const std::string& line, std::vector<std::string>& words);

} // namespace Application
