#include "common/config/XmlConfigFile.h"

#include "common/config/XmlConfigSection.h"

namespace Application {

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
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_file(
        path.c_str(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
    if (!result || !document->document_element())
        return false;
    m_document = std::move(document);
    for (auto& section : m_sections)
        section->Bind();
    return true;
}

pugi::xml_node CXmlConfigFile::GetDocumentElement() const
{
    return m_document->document_element();
}

} // namespace Application
