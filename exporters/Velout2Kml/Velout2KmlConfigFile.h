/*
 * Describes the Velout2Kml XML configuration file: one "general" section that holds four
 * icon-style sections and a track-line style section. The initial alignment, fine alignment and
 * navigation icon styles get default colors in the aabbggrr form, while the fixed icon style
 * passes nullptr as its default. CVelout2KmlCnfGeneral keeps a pointer to each child returned by
 * AddSection, and the file keeps one to the general section, so readers reach values through
 * General() without searching by name.
 */
#pragma once

#include "exporters/Velin2Kml/KmlConfigSections.h"

namespace Application_Velout2Kml_Configuration
{
using Application_Velin2Kml_Configuration::CKmlIconStyleSection;

class CVelout2KmlCnfInitialAlignmentIconStyle : public CKmlIconStyleSection
{
public:
    CVelout2KmlCnfInitialAlignmentIconStyle(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("initialAlignmentIconStyle", file, parent, "ff0055ff")
    {
    }
};

class CVelout2KmlCnfFineAlignmentIconStyle : public CKmlIconStyleSection
{
public:
    CVelout2KmlCnfFineAlignmentIconStyle(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("fineAlignmentIconStyle", file, parent, "ff00aaff")
    {
    }
};

class CVelout2KmlCnfNavigationIconStyle : public CKmlIconStyleSection
{
public:
    CVelout2KmlCnfNavigationIconStyle(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("navigationIconStyle", file, parent, "ffffaa55")
    {
    }
};

class CVelout2KmlCnfFixedIconStyle : public CKmlIconStyleSection
{
public:
    CVelout2KmlCnfFixedIconStyle(Application::CXmlConfigFile& file, Application::CXmlConfigSection* parent)
        : CKmlIconStyleSection("fixedIconStyle", file, parent, nullptr)
    {
    }
};

using CVelout2KmlCnfTrackLineStyle = Application_Velin2Kml_Configuration::CKmlTrackLineStyleSection;

class CVelout2KmlCnfGeneral : public Application::CXmlConfigSection
{
public:
    explicit CVelout2KmlCnfGeneral(Application::CXmlConfigFile& file) : CXmlConfigSection("general", file)
    {
        initialAlignment = AddSection(std::make_unique<CVelout2KmlCnfInitialAlignmentIconStyle>(file, this));
        fineAlignment = AddSection(std::make_unique<CVelout2KmlCnfFineAlignmentIconStyle>(file, this));
        navigation = AddSection(std::make_unique<CVelout2KmlCnfNavigationIconStyle>(file, this));
        fixed = AddSection(std::make_unique<CVelout2KmlCnfFixedIconStyle>(file, this));
        trackLine = AddSection(std::make_unique<CVelout2KmlCnfTrackLineStyle>(file, this));
    }

    // Non-owning pointers: each unique_ptr is moved into AddSection, and the returned pointer is
    // only a handle to the section the parent now holds.
    CVelout2KmlCnfInitialAlignmentIconStyle* initialAlignment = nullptr;
    CVelout2KmlCnfFineAlignmentIconStyle* fineAlignment = nullptr;
    CVelout2KmlCnfNavigationIconStyle* navigation = nullptr;
    CVelout2KmlCnfFixedIconStyle* fixed = nullptr;
    CVelout2KmlCnfTrackLineStyle* trackLine = nullptr;
};

class CVelout2KmlCnfConfigFile : public Application::CXmlConfigFile
{
public:
    // General() dereferences m_general unchecked; it is set in this constructor, so it is non-null
    // for any constructed file.
    CVelout2KmlCnfConfigFile() { m_general = AddSection(std::make_unique<CVelout2KmlCnfGeneral>(*this)); }
    const CVelout2KmlCnfGeneral& General() const { return *m_general; }

private:
    CVelout2KmlCnfGeneral* m_general = nullptr;
};

}  // namespace Application_Velout2Kml_Configuration
