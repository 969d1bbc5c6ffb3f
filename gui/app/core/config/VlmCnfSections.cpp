/*
 * Builds every section of the windowed program's configuration except "adaptors". Each constructor
 * registers its values with default texts through Element, Attribute and Word, and nests
 * sub-sections with Child. Sections built from the file alone are top-level; those given a parent
 * become child elements of it, so names such as "general" and "leverArm" can repeat under
 * different parents. CVlmCnfProcess also offers a lookup of its program values by name. Within
 * each constructor, the order of the calls is the order in which values are added to that section.
 */
#include "gui/app/core/config/VlmCnfSections.h"

namespace Application_Velmar_Configuration {

CVlmCnfGeneral::CVlmCnfGeneral(CXmlConfigFile& file) : CVlmCnfSection("general", file)
{
    // Word values and plain values are mixed here. Passing false stores every value of "general"
    // as a child element; none is an attribute.
    m_startMode = Word<CXmlConfigValuestartMode>("startMode", false, "newWizard");
    m_appearance = Word<CXmlConfigValueappearance>("appearance", false, "blue");
    // Flags are stored as the text "true" or "false"; conversion happens in whatever reads them.
    m_expertMode = Element("expertMode", "false");
    m_gpsAltitudeMode = Word<CXmlConfigValuegpsAltitudeMode>("gpsAltitudeMode", false, "meanSeaLevel");
    m_userGuide = Element("userGuide", "Marvo INS 2.2 User Guide.pdf");
    m_rawImuData = Element("rawImuData", "false");
}

CVlmCnfSimulation::CVlmCnfSimulation(CXmlConfigFile& file) : CVlmCnfSection("simulation", file)
{
    m_useTempFileName = Element("useTempFileName", "true");
    m_fixedFileName = Element("fixedFileName", "KALFUS.dat");
}

// Named "general" like the top-level section, but built with simpleExporter as parent, so it is a
// separate element nested inside "simpleExporter".
CVlmCnfSimpleExporterGeneral::CVlmCnfSimpleExporterGeneral(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("general", file, parent)
{
    // Indices are kept as text, defaulting to "0" here and in idxFormat.
    m_idxSource = Element("idxSource", "0");
    m_targetFolder = Element("targetFolder", "");
    m_idxFormat = Element("idxFormat", "0");
    m_openAtEnd = Element("openAtEnd", "true");
    m_closeAtEnd = Element("closeAtEnd", "true");
}

CVlmCnfSimpleExporterTxt::CVlmCnfSimpleExporterTxt(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("txt", file, parent)
{
    m_printHeader = Element("printHeader", "true");
    m_outputImuFrames = Element("outputImuFrames", "false");
}

// Holds thirteen elements, all plain values with text defaults.
CVlmCnfSimpleExporterKml::CVlmCnfSimpleExporterKml(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("kml", file, parent)
{
    m_idxChannel = Element("idxChannel", "0");
    m_showTime = Element("showTime", "true");
    m_fileTimeRefence = Element("fileTimeRefence", "true");
    m_drawTrack = Element("drawTrack", "false");
    m_trackColor = Element("trackColor", "ffffffff");
    m_automaticPointColor = Element("automaticPointColor", "true");
    m_pointColor = Element("pointColor", "ffffaa55");
    // leverArm, decimate and value appear again in "geo" and "sbet". Each is its own value in its
    // own section, so changing one default leaves the others unchanged.
    m_leverArm = Element("leverArm", "0");
    m_clampToGround = Element("clampToGround", "true");
    m_altitudeScaleFactor = Element("altitudeScaleFactor", "1.0");
    m_altitudeOffset = Element("altitudeOffset", "0.0");
    m_decimate = Element("decimate", "false");
    m_value = Element("value", "100");
}

CVlmCnfSimpleExporterGeo::CVlmCnfSimpleExporterGeo(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("geo", file, parent)
{
    m_idxChannel = Element("idxChannel", "0");
    m_idxFileFormat = Element("idxFileFormat", "0");
    m_leverArm = Element("leverArm", "0");
    m_fileTimeRefence = Element("fileTimeRefence", "true");
    m_decimate = Element("decimate", "false");
    m_value = Element("value", "100");
}

CVlmCnfSimpleExporterUdt::CVlmCnfSimpleExporterUdt(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("udt", file, parent)
{
    m_templatePath = Element("templatePath", "");
}

CVlmCnfSimpleExporterSbet::CVlmCnfSimpleExporterSbet(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("sbet", file, parent)
{
    m_leverArm = Element("leverArm", "0");
    m_decimate = Element("decimate", "false");
    m_value = Element("value", "100");
}

// Nested in simpleExporter as "period", holding the from and to elements.
CVlmCnfPeriod::CVlmCnfPeriod(CXmlConfigFile& file, CXmlConfigSection* parent) : CVlmCnfSection("period", file, parent)
{
    m_from = Element("from", "");
    m_to = Element("to", "");
}

// Registers three size values first, then seven sub-sections, each built by Child with this
// section as parent.
CVlmCnfSimpleExporter::CVlmCnfSimpleExporter(CXmlConfigFile& file) : CVlmCnfSection("simpleExporter", file)
{
    m_width = Element("width", "602");
    m_height = Element("height", "458");
    m_firstColumnWidth = Element("firstColumnWidth", "190");
    m_general = Child<CVlmCnfSimpleExporterGeneral>();
    m_txt = Child<CVlmCnfSimpleExporterTxt>();
    m_kml = Child<CVlmCnfSimpleExporterKml>();
    m_geo = Child<CVlmCnfSimpleExporterGeo>();
    m_udt = Child<CVlmCnfSimpleExporterUdt>();
    m_sbet = Child<CVlmCnfSimpleExporterSbet>();
    m_period = Child<CVlmCnfPeriod>();
}

CVlmCnfVexa::CVlmCnfVexa(CXmlConfigFile& file, CXmlConfigSection* parent) : CVlmCnfSection("vexa", file, parent)
{
    m_beaconNumber = Element("beaconNumber", "1");
}

CVlmCnfPostproTavix::CVlmCnfPostproTavix(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("postproTavix", file, parent)
{
    m_skip = Element("skip", "0");
    m_stopAt = Element("stopAt", "0");
    m_date = Element("date", "");
    m_decipher = Element("decipher", "true");
}

CVlmCnfNmea::CVlmCnfNmea(CXmlConfigFile& file, CXmlConfigSection* parent) : CVlmCnfSection("nmea", file, parent)
{
    m_verifyChecksum = Element("verifyChecksum", "yes");
}

CVlmCnfDecodedTavix::CVlmCnfDecodedTavix(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("decodedTavix", file, parent)
{
    m_equipmentType = Element("equipmentType", "9");
    m_date = Element("date", "");
    m_clockCycle = Element("clockCycle", "86400");
}

// Same shape as simpleExporter: sizes first, then four child sections.
CVlmCnfSimpleImporter::CVlmCnfSimpleImporter(CXmlConfigFile& file) : CVlmCnfSection("simpleImporter", file)
{
    m_width = Element("width", "489");
    m_height = Element("height", "273");
    m_firstColumnWidth = Element("firstColumnWidth", "180");
    m_vexa = Child<CVlmCnfVexa>();
    m_postproTavix = Child<CVlmCnfPostproTavix>();
    m_nmea = Child<CVlmCnfNmea>();
    m_decodedTavix = Child<CVlmCnfDecodedTavix>();
}

// Holds a backup flag and the same size defaults as simpleImporter, with no sub-sections.
CVlmCnfVelinRenew::CVlmCnfVelinRenew(CXmlConfigFile& file) : CVlmCnfSection("velinRenew", file)
{
    m_backup = Element("backup", "true");
    m_width = Element("width", "489");
    m_height = Element("height", "273");
    m_firstColumnWidth = Element("firstColumnWidth", "180");
}

// The console programs are installed without an extension here.
CVlmCnfProcess::CVlmCnfProcess(CXmlConfigFile& file) : CVlmCnfSection("process", file)
{
    // Each key is the element name, and its default is the program's file name. The two mostly
    // differ in the case of the first letter: "nmea2Velin" defaults to "Nmea2Velin", and
    // "Kvf2Template" is the same in both.
    m_velin2Txt = Element("velin2Txt", "Velin2Txt");
    m_velin2Kml = Element("velin2Kml", "Velin2Kml");
    m_velin2Geo = Element("velin2Geo", "Velin2Geo");
    m_velout2Txt = Element("velout2Txt", "Velout2Txt");
    m_velout2Kml = Element("velout2Kml", "Velout2Kml");
    m_velout2Geo = Element("velout2Geo", "Velout2Geo");
    m_velout2Sbet = Element("velout2Sbet", "Velout2Sbet");
    m_kalfus = Element("kalfus", "Kalfus");
    m_nmea2Velin = Element("nmea2Velin", "Nmea2Velin");
    m_vexa2Velin = Element("vexa2Velin", "Vexa2Velin");
    m_novatel2Velin = Element("novatel2Velin", "Novatel2Velin");
    m_postProTavixDecode = Element("postProTavixDecode", "PostProTavixDecode");
    m_Kvf2Template = Element("Kvf2Template", "Kvf2Template");
    m_pd6Rdi2Velin = Element("pd6Rdi2Velin", "PD6Rdi2Velin");
    m_velinRenew = Element("velinRenew", "VelinRenew");
    m_decodedTavix2Velin = Element("decodedTavix2Velin", "DecodedTavix2Velin");
    m_synchro2Velin = Element("synchro2Velin", "Synchro2Velin");
    m_range2Velin = Element("range2Velin", "Range2Velin");
    m_usbl2Velin = Element("usbl2Velin", "Usbl2Velin");
    m_platform2Velin = Element("platform2Velin", "Platform2Velin");
}

// Finds a program value by its element name. It puts all twenty program pointers in an array,
// compares each one's GetName() with key, and returns the first match. A program added to the
// constructor must also be added to this array, or lookups for it return null.
CXmlConfigValue* CVlmCnfProcess::FindProgram(const std::string& key) const
{
    // Relies on the constructor having set every pointer, since GetName is called on each entry
    // without a null check.
    CXmlConfigValue* const programs[] = {
        m_velin2Txt,      m_velin2Kml,     m_velin2Geo,          m_velout2Txt,   m_velout2Kml,
        m_velout2Geo,     m_velout2Sbet,   m_kalfus,             m_nmea2Velin,   m_vexa2Velin,
        m_novatel2Velin,  m_postProTavixDecode, m_Kvf2Template,  m_pd6Rdi2Velin, m_velinRenew,
        m_decodedTavix2Velin, m_synchro2Velin, m_range2Velin,    m_usbl2Velin,   m_platform2Velin};
    for (CXmlConfigValue* value : programs) {
        // The comparison is exact and case-sensitive, so "Kvf2Template" matches only with its
        // capital K.
        if (value->GetName() == key)
            return value;
    }
    // A key that names no program, or differs from one only in case (such as "Nmea2Velin"), ends
    // here with null.
    return nullptr;
}

// Nested in view1D as "cursor"; "echo" below has the same two values plus a size.
CVlmCnfCursor::CVlmCnfCursor(CXmlConfigFile& file, CXmlConfigSection* parent) : CVlmCnfSection("cursor", file, parent)
{
    m_color = Element("color", "FFFF0000");
    m_width = Element("width", "1.0");
}

CVlmCnfEcho::CVlmCnfEcho(CXmlConfigFile& file, CXmlConfigSection* parent) : CVlmCnfSection("echo", file, parent)
{
    m_color = Element("color", "FFFF0000");
    m_width = Element("width", "1.0");
    m_size = Element("size", "5.0");
}

// Every value here is an element except displayAutoRefresh, which goes through Attribute. The
// cursor and echo sub-sections follow as children.
CVlmCnfView1D::CVlmCnfView1D(CXmlConfigFile& file) : CVlmCnfSection("view1D", file)
{
    m_subSamplingRatio = Element("subSamplingRatio", "1.0");
    m_collectExtremum = Element("collectExtremum", "true");
    m_drawCurve = Element("drawCurve", "false");
    m_extremumTransparency = Element("extremumTransparency", "200");
    m_horizontalZoomScaleFactor = Element("horizontalZoomScaleFactor", "0.5");
    m_horizontalUnzoomScaleFactor = Element("horizontalUnzoomScaleFactor", "2");
    m_horizontalScrollFactor = Element("horizontalScrollFactor", "0.25");
    m_verticalZoomScaleFactor = Element("verticalZoomScaleFactor", "0.5");
    m_verticalUnzoomScaleFactor = Element("verticalUnzoomScaleFactor", "2");
    m_verticalScrollFactor = Element("verticalScrollFactor", "0.25");
    m_showGraphLegends = Element("showGraphLegends", "true");
    m_displayAutoRefresh = Attribute("displayAutoRefresh", "true");
    m_cursor = Child<CVlmCnfCursor>();
    m_echo = Child<CVlmCnfEcho>();
}

// Holds three colour texts, plus label flags and a column width, all stored as elements.
CVlmCnfViewValue::CVlmCnfViewValue(CXmlConfigFile& file) : CVlmCnfSection("viewValue", file)
{
    m_inputFileColor = Element("inputFileColor", "FF33E566");
    m_outputFileColor = Element("outputFileColor", "FFCC993F");
    m_externalFileColor = Element("externalFileColor", "FF3399D8");
    m_echoToGraph = Element("echoToGraph", "true");
    m_translateChannelLabel = Element("translateChannelLabel", "true");
    m_displayChannelLabel = Element("displayChannelLabel", "false");
    m_firstColumnWidth = Element("firstColumnWidth", "170");
}

CVlmCnfViewMetadata::CVlmCnfViewMetadata(CXmlConfigFile& file) : CVlmCnfSection("viewMetadata", file)
{
    m_translateChannelLabel = Element("translateChannelLabel", "true");
    m_displayChannelLabel = Element("displayChannelLabel", "false");
}

CVlmCnfViewProcessing::CVlmCnfViewProcessing(CXmlConfigFile& file) : CVlmCnfSection("viewProcessing", file)
{
    m_badParameterColor = Element("badParameterColor", "FF780000");
    m_firstColumnWidth = Element("firstColumnWidth", "170");
}

CVlmCnfSettingsDialog::CVlmCnfSettingsDialog(CXmlConfigFile& file) : CVlmCnfSection("settingsDialog", file)
{
    m_width = Element("width", "535");
    m_height = Element("height", "600");
    m_firstColumnWidth = Element("firstColumnWidth", "190");
}

// Four margins, each defaulting to the text "2.0", nested in "printing".
CVlmCnfMargins::CVlmCnfMargins(CXmlConfigFile& file, CXmlConfigSection* parent)
    : CVlmCnfSection("margins", file, parent)
{
    m_left = Element("left", "2.0");
    m_right = Element("right", "2.0");
    m_top = Element("top", "2.0");
    m_bottom = Element("bottom", "2.0");
}

// Holds one spacing value, then the margins child built with this section as parent.
CVlmCnfPrinting::CVlmCnfPrinting(CXmlConfigFile& file) : CVlmCnfSection("printing", file)
{
    m_verticalSpacing = Element("verticalSpacing", "0.5");
    m_margins = Child<CVlmCnfMargins>();
}

} // namespace Application_Velmar_Configuration
