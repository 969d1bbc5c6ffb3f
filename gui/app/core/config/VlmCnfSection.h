#pragma once

#include "common/config/XmlConfigSection.h"
#include "common/config/XmlConfigValue.h"
#include "gui/app/core/config/ConfigValueWords.h"

#include <memory>
#include <string>

namespace Application_Velmar_Configuration {

using Application::CXmlConfigFile;
using Application::CXmlConfigSection;
using Application::CXmlConfigValue;

// Base of the windowed program's configuration sections: shorthands for declaring values.
class CVlmCnfSection : public CXmlConfigSection {
public:
    using CXmlConfigSection::CXmlConfigSection;

protected:
    // A value stored as a child element.
    CXmlConfigValue* Element(const std::string& name, const std::string& defaultText)
    {
        return AddValue(name, false, defaultText);
    }
    // A value stored as an attribute of the section's element.
    CXmlConfigValue* Attribute(const std::string& name, const std::string& defaultText)
    {
        return AddValue(name, true, defaultText);
    }
    // A word-valued setting.
    template <class W>
    W* Word(const std::string& name, bool attribute, const std::string& defaultText)
    {
        return AddValue(std::make_unique<W>(name, *this, attribute, defaultText));
    }
    // A child section of class S, built with (file, this).
    template <class S>
    S* Child()
    {
        return AddSection(std::make_unique<S>(GetFile(), this));
    }
};

} // namespace Application_Velmar_Configuration
