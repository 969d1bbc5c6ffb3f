/*
 * Fuzzes the XML configuration loader. Each input is written to a temporary .xml file and loaded
 * into a configuration that holds one "engine" section with two values, and both values are then
 * read through the long, double and bool getters. The section has to be added in the
 * configuration's constructor so that Load can fill it. The section keeps the value pointers that
 * AddValue returns, and Read uses them after loading.
 */
#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigSection.h"
#include "common/config/XmlConfigValue.h"
#include "fuzz/FuzzInput.h"

#include <memory>

namespace
{
class CFuzzSection : public Application::CXmlConfigSection
{
public:
    explicit CFuzzSection(Application::CXmlConfigFile& file) : CXmlConfigSection("engine", file)
    {
        m_attribute = AddValue("rate", true, "10");
        m_element = AddValue("name", false, "x");
    }
    void Read() const
    {
        (void)m_attribute->GetLong();
        (void)m_attribute->GetDouble();
        (void)m_element->GetBool();
        (void)m_element->GetLong();
    }

private:
    Application::CXmlConfigValue* m_attribute;
    Application::CXmlConfigValue* m_element;
};

class CFuzzConfig : public Application::CXmlConfigFile
{
public:
    CFuzzConfig() { m_section = AddSection(std::make_unique<CFuzzSection>(*this)); }
    CFuzzSection* m_section;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CTempInput input(data, size, ".xml");
    // When the temporary input is not valid, nothing is loaded and the input counts as handled.
    if (!input.IsValid())
        return 0;
    CFuzzConfig config;
    config.Load(input.Path());
    // The values are read whatever Load did, because its result is not checked, so the getters
    // also run on whatever state a failed load leaves.
    config.m_section->Read();
    return 0;
}
