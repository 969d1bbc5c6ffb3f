/*
 * Binds a section's element under its parent's element or the root, then rebinds its values and
 * child sections in declaration order, so a reload re-attaches the whole subtree from the top
 * down.
 */
#include "common/config/XmlConfigSection.h"

#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigValue.h"

namespace Application {

CXmlConfigSection::CXmlConfigSection(const std::string& name, CXmlConfigFile& file, CXmlConfigSection* parent)
    : m_name(name), m_file(file), m_parent(parent)
{
    Bind();
}

CXmlConfigSection::~CXmlConfigSection()
{
    m_sections.clear();
    m_values.clear();
}

void CXmlConfigSection::Bind()
{
    // A child section needs its parent already bound; the parent's Bind does that before it
    // recurses.
    pugi::xml_node parent = m_parent != nullptr ? m_parent->GetElement() : m_file.GetDocumentElement();
    m_element = parent.child(m_name.c_str());
    // Only the first child with the name is used; later duplicates stay in the document untouched.
    if (!m_element)
        m_element = parent.append_child(m_name.c_str());
    for (const BindEntry& entry : m_bindOrder) {
        if (entry.value != nullptr)
            entry.value->Bind();
        else
            entry.section->Bind();
    }
}

CXmlConfigValue* CXmlConfigSection::AddValue(const std::string& name, bool attribute,
                                             const std::string& defaultText)
{
    return AddValue(std::make_unique<CXmlConfigValue>(name, *this, attribute, defaultText));
}

} // namespace Application
