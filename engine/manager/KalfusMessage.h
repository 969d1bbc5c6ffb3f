#pragma once

#include <string>

namespace Communication_Interfaces {

// A message of the manager: a code and a text from the program's string table.
class CKalfusMessage {
public:
    // The string-table entry unchanged.
    CKalfusMessage(int code, int stringId);
    // The string-table entry with "%1" replaced by the reason of a file failure.
    CKalfusMessage(const std::string& reason, int code, int stringId);

    int GetCode() const { return m_code; }
    const std::string& GetText() const { return m_text; }

private:
    int m_code;
    std::string m_text;
};

} // namespace Communication_Interfaces
