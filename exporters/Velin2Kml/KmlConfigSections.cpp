/*
 * Builds the KML style sections of the configuration. Each constructor registers its values with
 * their defaults. Reading a section turns the configured text into style data. A colour that is
 * not eight hexadecimal digits falls back to its default and is reported.
 */
#include "exporters/Velin2Kml/KmlConfigSections.h"

#include "exporters/Velin2Kml/KmlText.h"

namespace Application_Velin2Kml_Configuration
{
namespace
{
// A configured colour that is no KML colour reads as its default, and is reported.
std::string ColorOf(const Application::CXmlConfigValue& value)
{
    // The trimmed text is what must be a KML colour, while the untrimmed text is what gets
    // reported as unreadable.
    const std::string color = value.ReadTrimmedText();
    if (Application_Velin2Kml::IsKmlColor(color))
        return color;
    value.ReportUnreadable(value.ReadText(), "a colour of eight hexadecimal digits");
    return value.GetDefaultText();
}
}  // namespace

CKmlIconStyleSection::CKmlIconStyleSection(const std::string& name, Application::CXmlConfigFile& file,
                                           Application::CXmlConfigSection* parent, const char* defaultColor)
    : CXmlConfigSection(name, file, parent)
{
    // A null defaultColor registers no colour value at all; Style then gives an empty colour
    // unless the caller passes one.
    if (defaultColor)
        m_color = AddValue("color", false, defaultColor);
    m_scale = AddValue("scale", false, "0.2");
    m_icon = AddValue("icon", false, Application_Velin2Kml::DefaultIconReference());
}

Application_Velin2Kml::SKmlIconStyle CKmlIconStyleSection::Style(const std::string& id,
                                                                 const std::string* color) const
{
    Application_Velin2Kml::SKmlIconStyle style;
    style.id = id;
    // A colour passed in is used as it is, without the ColorOf check applied to the configured
    // one.
    style.color = color ? *color : (m_color ? ColorOf(*m_color) : std::string());
    style.scale = m_scale->GetDouble();
    // IconContent reduces the configured text to an href element, so arbitrary markup never
    // reaches the Icon element.
    style.icon = Application_Velin2Kml::IconContent(m_icon->ReadText());
    return style;
}

CKmlTrackLineStyleSection::CKmlTrackLineStyleSection(Application::CXmlConfigFile& file,
                                                     Application::CXmlConfigSection* parent)
    : CXmlConfigSection("trackLineStyle", file, parent)
{
    m_color = AddValue("color", false, "ffffffff");
    m_width = AddValue("width", false, "1.0");
}

std::string CKmlTrackLineStyleSection::Color() const { return ColorOf(*m_color); }

}  // namespace Application_Velin2Kml_Configuration
