/*
 * Builds a manager message by looking up its string-table text and, for file failures,
 * substituting the reason for %1.
 */
#include "engine/manager/KalfusMessage.h"

#include "engine/manager/KalfusStrings.h"

namespace Communication_Interfaces {

CKalfusMessage::CKalfusMessage(int code, int stringId)
    : m_code(code), m_text(Application_Kalfus::LoadKalfusString(stringId))
{
}

CKalfusMessage::CKalfusMessage(const std::string& reason, int code, int stringId)
    : m_code(code),
      m_text(Application_Kalfus::FormatString1(Application_Kalfus::LoadKalfusString(stringId), reason))
{
}

} // namespace Communication_Interfaces
