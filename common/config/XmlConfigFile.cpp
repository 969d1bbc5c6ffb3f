/*
 * Holds the current pugixml document and the top-level sections whose nodes point into it. Load
 * parses a file into a fresh document, swaps it in only when it parsed and has a root element,
 * then rebinds every section so values read the new tree. Unreadable-value reports go to an
 * optional handler, filtered so each one arrives once.
 */
#include "common/config/XmlConfigFile.h"

#include "common/config/XmlConfigSection.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>

namespace Application {

namespace {

// Larger files are no configuration file of ours.
constexpr long long kMaxFileSize = 64LL * 1024 * 1024;

// Whole content of a regular file; false for folders, devices and unreadable files.
bool ReadRegularFile(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat info{};
    // fstat on the opened file checks the same file that is then read, refusing non-regular files
    // and ones over 64 MiB before any allocation.
    bool ok = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode)
              && info.st_size <= kMaxFileSize;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

} // namespace

CXmlConfigFile::CXmlConfigFile() : m_document(std::make_unique<pugi::xml_document>())
{
    pugi::xml_node declaration = m_document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "ISO-8859-1";
    m_document->append_child("configuration");
}

CXmlConfigFile::~CXmlConfigFile() = default;

bool CXmlConfigFile::Load(const std::string& path)
{
    std::string bytes;
    if (!ReadRegularFile(path, bytes))
        return false;
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
    if (!result || !document->document_element())
        return false;
    m_document = std::move(document);
    // Rebinding must follow the swap: the move frees the old document, and sections still hold its
    // nodes until they bind again.
    for (auto& section : m_sections)
        section->Bind();
    return true;
}

void CXmlConfigFile::ReportUnreadableValue(const std::string& key, const std::string& text, const std::string& message)
{
    // Key and text are joined, so a value is reported again after its text changes, but the same
    // bad text only once.
    if (m_problemHandler && m_reported.insert(key + '\n' + text).second)
        m_problemHandler(message);
}

pugi::xml_node CXmlConfigFile::GetDocumentElement() const
{
    return m_document->document_element();
}

} // namespace Application
