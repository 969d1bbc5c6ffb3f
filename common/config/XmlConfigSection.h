#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

namespace Application {

class CXmlConfigFile;
class CXmlConfigValue;

// An element of a configuration document: a child of the root ("top-level", no parent) or of
// another section, holding values and child sections. Constructing it binds it: its element is
// the first child of its parent's element with its name, created when missing. A subclass
// declares its values and child sections in its constructor (see XmlConfigFile.h).
class CXmlConfigSection {
public:
    CXmlConfigSection(const std::string& name, CXmlConfigFile& file, CXmlConfigSection* parent = nullptr);
    virtual ~CXmlConfigSection();
    CXmlConfigSection(const CXmlConfigSection&) = delete;
    CXmlConfigSection& operator=(const CXmlConfigSection&) = delete;

    // Finds or creates the element in the file's current document, then binds the values
    // and child sections in declaration order.
    void Bind();

    pugi::xml_node GetElement() const { return m_element; }
    const std::string& GetName() const { return m_name; }
    CXmlConfigFile& GetFile() const { return m_file; }
    CXmlConfigSection* GetParent() const { return m_parent; }

protected:
    // Declares a value stored as a child element (attribute false) or as an attribute of this
    // section's element; the section owns it.
    CXmlConfigValue* AddValue(const std::string& name, bool attribute, const std::string& defaultText);
    // Declares a value of a class derived from CXmlConfigValue (constructed with this section).
    template <class T>
    T* AddValue(std::unique_ptr<T> value)
    {
        static_assert(std::is_base_of_v<CXmlConfigValue, T>);
        T* raw = value.get();
        m_values.push_back(std::move(value));
        m_bindOrder.push_back({raw, nullptr});
        return raw;
    }

    // Declares a child section (constructed with this section as parent); the section owns it.
    template <class T>
    T* AddSection(std::unique_ptr<T> section)
    {
        static_assert(std::is_base_of_v<CXmlConfigSection, T>);
        T* raw = section.get();
        m_sections.push_back(std::move(section));
        m_bindOrder.push_back({nullptr, raw});
        return raw;
    }

private:
    struct BindEntry {
        CXmlConfigValue* value;
        CXmlConfigSection* section;
    };

    std::string m_name;
    CXmlConfigFile& m_file;
    CXmlConfigSection* m_parent;
    // Values are declared before the child sections so that the child sections go first.
    std::vector<std::unique_ptr<CXmlConfigValue>> m_values;
    std::vector<std::unique_ptr<CXmlConfigSection>> m_sections;
    // Values and child sections in declaration order: binding to a loaded document appends
    // the missing ones in that order.
    std::vector<BindEntry> m_bindOrder;
    pugi::xml_node m_element;
};

} // namespace Application
