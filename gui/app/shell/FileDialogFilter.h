#pragma once

#include <string>

namespace Application_Velmar {

// A file dialog's filter in the program's form, "Text files (*.txt)|*.txt|All files|*.*||",
// in Qt's form: "Text files (*.txt);;All files (*)". Each description shows its patterns once,
// in parentheses, in place of any it ends with; a pattern given twice is kept once, and "*.*"
// becomes "*", which matches every file name here.
std::string QtFileDialogFilter(const std::string& filter);

} // namespace Application_Velmar
