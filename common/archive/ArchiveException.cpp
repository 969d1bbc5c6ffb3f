/*
 * Builds the readable message of an archive failure once, at construction, so what() only returns
 * the stored text; CauseName supplies the fixed English name of each cause.
 */
#include "common/archive/ArchiveException.h"

namespace Persistance {

CArchiveException::CArchiveException(Cause cause, std::string fileName, std::string detail)
    : m_cause(cause), m_strFileName(std::move(fileName)), m_detail(std::move(detail)) {
    // Example: badSchema with detail "v3" and file "a.dat" gives "bad schema: v3 (a.dat)"; an
    // empty detail or file name is left out.
    m_message = CauseName(cause);
    if (!m_detail.empty())
        m_message += ": " + m_detail;
    if (!m_strFileName.empty())
        m_message += " (" + m_strFileName + ")";
}

const char* CArchiveException::CauseName(Cause cause) {
    switch (cause) {
    case none: return "no error";
    case genericException: return "archive error";
    case readOnly: return "read only";
    case endOfFile: return "end of file";
    case writeOnly: return "write only";
    case badIndex: return "bad index";
    case badClass: return "bad class";
    case badSchema: return "bad schema";
    }
    // A value outside the enumeration still gets a name.
    return "archive error";
}

} // namespace Persistance
