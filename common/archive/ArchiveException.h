#pragma once

#include <exception>
#include <string>

namespace Persistance {

// Failure of an archive stream. Thrown by CArchive and by the Serialize members; caught by
// whoever reads or writes a whole file.
class CArchiveException : public std::exception {
public:
    enum Cause {
        none,
        genericException, // nesting deeper than the archive allows
        readOnly,         // a value written to a loading archive
        endOfFile,        // the stream ends before the data does
        writeOnly,        // a value read from a storing archive
        badIndex,         // a reference to an index not assigned yet, or of the wrong kind
        badClass,         // unknown class name, or an object of an unexpected class
        badSchema,        // a class version or schema the reader does not know
    };

    CArchiveException(Cause cause, std::string fileName = {}, std::string detail = {});

    Cause m_cause;
    std::string m_strFileName;
    std::string m_detail;

    // Short English name of the cause ("bad schema", "end of file", ...).
    static const char* CauseName(Cause cause);

    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace Persistance
