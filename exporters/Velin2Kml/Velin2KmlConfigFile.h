/*
 * Describes the tree of the configuration file. A "general" section holds four icon-style sections
 * and one track-line-style section. Each section is built with its element name and, for the icon
 * styles, a default colour. The file object adds "general" in its constructor, and "general" adds
 * its five children in its own constructor. AddSection takes each new section and returns a
 * pointer, which is kept as a non-owning member. Readers reach every style through General().
 */
#pragma once

#include "exporters/Velin2Kml/KmlConfigSections.h"

namespace Application_Velin2Kml_Configuration
{

class CVelin2KmlCnfAlwaysTrueIconStyle : public CKmlIconStyleSection
{
public:
    // The default ff7fff55 is the colour of style "on" in the tests. A configured colour that is
    // not eight hex digits falls back to it.
    CVelin2KmlCnfAlwaysTrueIconStyle(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("alwaysTrueIconStyle", file, parent, "ff7fff55")
    {
    }
};

class CVelin2KmlCnfAlwaysFalseIconStyle : public CKmlIconStyleSection
{
public:
    // The default ff00aaff is the colour of style "of" in the exported document.
    CVelin2KmlCnfAlwaysFalseIconStyle(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("alwaysFalseIconStyle", file, parent, "ff00aaff")
    {
    }
};

class CVelin2KmlCnfAutomaticReacquisitionIconStyle : public CKmlIconStyleSection
{
public:
    // The default ffffaa55 is the colour of style "au" in the exported document.
    CVelin2KmlCnfAutomaticReacquisitionIconStyle(Application::CXmlConfigFile& file,
                                                 Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("automaticReacquisitionIconStyle", file, parent, "ffffaa55")
    {
    }
};

class CVelin2KmlCnfFixedIconStyle : public CKmlIconStyleSection
{
public:
    // No default colour is passed. The tests show style "fi" taking its colour from the pointColor
    // setting ("fff0f0f0" by default, "ff0000ff" when set).
    CVelin2KmlCnfFixedIconStyle(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("fixedIconStyle", file, parent, nullptr)
    {
    }
};

using CVelin2KmlCnfTrackLineStyle = CKmlTrackLineStyleSection;

// "general" and its five style sections.
class CVelin2KmlCnfGeneral : public Application::CXmlConfigSection
{
public:
    explicit CVelin2KmlCnfGeneral(Application::CXmlConfigFile& file) : CXmlConfigSection("general", file)
    {
        alwaysTrue = AddSection(std::make_unique<CVelin2KmlCnfAlwaysTrueIconStyle>(file, this));
        alwaysFalse = AddSection(std::make_unique<CVelin2KmlCnfAlwaysFalseIconStyle>(file, this));
        automaticReacquisition = AddSection(std::make_unique<CVelin2KmlCnfAutomaticReacquisitionIconStyle>(file, this));
        fixed = AddSection(std::make_unique<CVelin2KmlCnfFixedIconStyle>(file, this));
        trackLine = AddSection(std::make_unique<CVelin2KmlCnfTrackLineStyle>(file, this));
    }

    // Non-owning pointers to the sections added in the constructor. After construction none of
    // them is null.
    CVelin2KmlCnfAlwaysTrueIconStyle* alwaysTrue = nullptr;
    CVelin2KmlCnfAlwaysFalseIconStyle* alwaysFalse = nullptr;
    CVelin2KmlCnfAutomaticReacquisitionIconStyle* automaticReacquisition = nullptr;
    CVelin2KmlCnfFixedIconStyle* fixed = nullptr;
    CVelin2KmlCnfTrackLineStyle* trackLine = nullptr;
};

class CVelin2KmlCnfConfigFile : public Application::CXmlConfigFile
{
public:
    CVelin2KmlCnfConfigFile() { m_general = AddSection(std::make_unique<CVelin2KmlCnfGeneral>(*this)); }
    // m_general is set in the constructor, so this dereference is valid for the life of the
    // object.
    const CVelin2KmlCnfGeneral& General() const { return *m_general; }

private:
    CVelin2KmlCnfGeneral* m_general = nullptr;
};

}  // namespace Application_Velin2Kml_Configuration
