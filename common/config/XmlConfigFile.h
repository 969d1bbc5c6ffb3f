#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

namespace Application {

class CXmlConfigSection;

// A program's XML configuration document (root "configuration"), usually the file beside
// the executable (platform::ConfigFilePath()). A program derives from it and declares its
// sections in the constructor; each section declares its values with default texts:
//
//     class CEngineSection : public CXmlConfigSection {
//     public:
//         explicit CEngineSection(CXmlConfigFile& file) : CXmlConfigSection("engine", file) {
//             m_rate = AddValue("rate", false, "10");
//         }
//         CXmlConfigValue* m_rate;
//     };
//     class CEngineConfig : public CXmlConfigFile {
//     public:
//         CEngineConfig() { m_engine = AddSection(std::make_unique<CEngineSection>(*this)); }
//         CEngineSection* m_engine;
//     };
//
//     CEngineConfig config;
//     config.Load(platform::ConfigFilePath()); // false: defaults stay in effect
//     int rate = config.m_engine->m_rate->GetLong();
//
// Every declared section and value exists in the current document: missing ones are created
// with their default texts; entries nobody declares are kept and ignored. Nothing is written
// to disk. One thread uses a configuration tree.
class CXmlConfigFile {
public:
    // A default document: the declaration and an empty root element "configuration".
    CXmlConfigFile();
    virtual ~CXmlConfigFile();
    CXmlConfigFile(const CXmlConfigFile&) = delete;
    CXmlConfigFile& operator=(const CXmlConfigFile&) = delete;

    // Loads the file at `path`. On success it becomes the current document and every section
    // and value is bound to it again. A missing, unreadable or malformed file returns false and
    // changes nothing: the values keep reading what they read before.
    bool Load(const std::string& path);

    // The root element of the current document.
    pugi::xml_node GetDocumentElement() const;
    const pugi::xml_document& GetDocument() const { return *m_document; }

    const std::vector<std::unique_ptr<CXmlConfigSection>>& GetSections() const { return m_sections; }

    // Receives one message for each value whose text a typed read cannot take (a number, a
    // boolean word), white space around it left aside: that value reads as its default. A
    // program forwards the messages as warnings; without a handler nothing is reported.
    void SetProblemHandler(std::function<void(const std::string&)> handler) { m_problemHandler = std::move(handler); }
    // Called by the values; each value and text is reported once.
    void ReportUnreadableValue(const std::string& key, const std::string& text, const std::string& message);

protected:
    // Appends a top-level section, which the file then owns.
    template <class T>
    T* AddSection(std::unique_ptr<T> section)
    {
        static_assert(std::is_base_of_v<CXmlConfigSection, T>);
        T* raw = section.get();
        m_sections.push_back(std::move(section));
        return raw;
    }

private:
    // Declared first so that the sections go before the document.
    std::unique_ptr<pugi::xml_document> m_document;
    std::vector<std::unique_ptr<CXmlConfigSection>> m_sections;
    std::function<void(const std::string&)> m_problemHandler;
    std::set<std::string> m_reported;
};

} // namespace Application
