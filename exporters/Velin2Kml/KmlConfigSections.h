#pragma once

#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigSection.h"
#include "common/config/XmlConfigValue.h"
#include "exporters/Velin2Kml/KmlDocument.h"

#include <string>

namespace Application_Velin2Kml_Configuration
{

// A point style section: "color" (when it has one), "scale" and "icon".
class CKmlIconStyleSection : public Application::CXmlConfigSection
{
public:
    CKmlIconStyleSection(const std::string& name, Application::CXmlConfigFile& file,
                         Application::CXmlConfigSection* parent, const char* defaultColor);

    // The style with this id; color is the configured one unless given.
    Application_Velin2Kml::SKmlIconStyle Style(const std::string& id, const std::string* color = nullptr) const;

private:
    Application::CXmlConfigValue* m_color = nullptr;
    Application::CXmlConfigValue* m_scale = nullptr;
    Application::CXmlConfigValue* m_icon = nullptr;
};

// "trackLineStyle": "color" and "width".
class CKmlTrackLineStyleSection : public Application::CXmlConfigSection
{
public:
    CKmlTrackLineStyleSection(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent);

    // The configured colour, or the default one when it is no KML colour.
    std::string Color() const;
    double Width() const { return m_width->GetDouble(); }

private:
    Application::CXmlConfigValue* m_color = nullptr;
    Application::CXmlConfigValue* m_width = nullptr;
};

}  // namespace Application_Velin2Kml_Configuration
