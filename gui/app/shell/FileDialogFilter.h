#pragma once

#include <string>

namespace Application_Velmar {

// A file dialog's filter in the program's form, "Text files (*.txt)|*.txt|All files|*.*||",
// in Qt's form: "Text files (*.txt) (*.txt);;All files (*.*)". Each description gets its
// patterns in parentheses (Qt reads the last pair); ';' between patterns becomes a blank.
std::string QtFileDialogFilter(const std::string& filter);

} // namespace Application_Velmar
