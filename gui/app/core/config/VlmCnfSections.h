/*
 * Declares the sections built in VlmCnfSections.cpp, each a CVlmCnfSection subclass with one
 * public pointer per value or child section. Classes whose constructor takes only the file are
 * top-level sections added by CVlmCnfConfigFile. Classes that also take a parent are nested and
 * are built by their parent's Child call. Callers reach values through these pointers but do not
 * own what they point at.
 */
#pragma once

#include "gui/app/core/config/VlmCnfSection.h"

// Sections of the windowed program's configuration file, other than the adaptors'. Every
// member is named after its key or sub-section; values are read and written with the typed
// accessors of the configuration classes (XmlConfigAdditions.h).
namespace Application_Velmar_Configuration {

// Top-level "general": three word values and three plain values, all stored as child elements.
class CVlmCnfGeneral : public CVlmCnfSection {
public:
    explicit CVlmCnfGeneral(CXmlConfigFile& file);
    // A word-valued setting whose class comes from ConfigValueWords.h.
    CXmlConfigValuestartMode* m_startMode;
    CXmlConfigValueappearance* m_appearance;
    CXmlConfigValue* m_expertMode;
    CXmlConfigValuegpsAltitudeMode* m_gpsAltitudeMode;
    CXmlConfigValue* m_userGuide;
    CXmlConfigValue* m_rawImuData;
};

class CVlmCnfSimulation : public CVlmCnfSection {
public:
    explicit CVlmCnfSimulation(CXmlConfigFile& file);
    CXmlConfigValue* m_useTempFileName;
    CXmlConfigValue* m_fixedFileName;
};

// Nested in simpleExporter under the name "general"; distinct from CVlmCnfGeneral, although the
// element names match.
class CVlmCnfSimpleExporterGeneral : public CVlmCnfSection {
public:
    CVlmCnfSimpleExporterGeneral(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_idxSource;
    CXmlConfigValue* m_targetFolder;
    CXmlConfigValue* m_idxFormat;
    CXmlConfigValue* m_openAtEnd;
    CXmlConfigValue* m_closeAtEnd;
};

class CVlmCnfSimpleExporterTxt : public CVlmCnfSection {
public:
    CVlmCnfSimpleExporterTxt(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_printHeader;
    CXmlConfigValue* m_outputImuFrames;
};

// Section "kml", with thirteen plain values and no sub-sections.
class CVlmCnfSimpleExporterKml : public CVlmCnfSection {
public:
    CVlmCnfSimpleExporterKml(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_idxChannel;
    CXmlConfigValue* m_showTime;
    CXmlConfigValue* m_fileTimeRefence;
    CXmlConfigValue* m_drawTrack;
    CXmlConfigValue* m_trackColor;
    CXmlConfigValue* m_automaticPointColor;
    CXmlConfigValue* m_pointColor;
    // Also declared in the "geo" and "sbet" sections. Each is a separate value with its own
    // default.
    CXmlConfigValue* m_leverArm;
    CXmlConfigValue* m_clampToGround;
    CXmlConfigValue* m_altitudeScaleFactor;
    CXmlConfigValue* m_altitudeOffset;
    CXmlConfigValue* m_decimate;
    CXmlConfigValue* m_value;
};

class CVlmCnfSimpleExporterGeo : public CVlmCnfSection {
public:
    CVlmCnfSimpleExporterGeo(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_idxChannel;
    CXmlConfigValue* m_idxFileFormat;
    CXmlConfigValue* m_leverArm;
    CXmlConfigValue* m_fileTimeRefence;
    CXmlConfigValue* m_decimate;
    CXmlConfigValue* m_value;
};

class CVlmCnfSimpleExporterUdt : public CVlmCnfSection {
public:
    CVlmCnfSimpleExporterUdt(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_templatePath;
};

class CVlmCnfSimpleExporterSbet : public CVlmCnfSection {
public:
    CVlmCnfSimpleExporterSbet(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_leverArm;
    CXmlConfigValue* m_decimate;
    CXmlConfigValue* m_value;
};

// Built only by CVlmCnfSimpleExporter, as its last child.
class CVlmCnfPeriod : public CVlmCnfSection {
public:
    CVlmCnfPeriod(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_from;
    CXmlConfigValue* m_to;
};

// Top-level section with three sizes and seven children; the pointers follow the constructor's
// order.
class CVlmCnfSimpleExporter : public CVlmCnfSection {
public:
    explicit CVlmCnfSimpleExporter(CXmlConfigFile& file);
    CXmlConfigValue* m_width;
    CXmlConfigValue* m_height;
    CXmlConfigValue* m_firstColumnWidth;
    CVlmCnfSimpleExporterGeneral* m_general;
    CVlmCnfSimpleExporterTxt* m_txt;
    CVlmCnfSimpleExporterKml* m_kml;
    CVlmCnfSimpleExporterGeo* m_geo;
    CVlmCnfSimpleExporterUdt* m_udt;
    CVlmCnfSimpleExporterSbet* m_sbet;
    CVlmCnfPeriod* m_period;
};

class CVlmCnfVexa : public CVlmCnfSection {
public:
    CVlmCnfVexa(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_beaconNumber;
};

class CVlmCnfPostproTavix : public CVlmCnfSection {
public:
    CVlmCnfPostproTavix(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_skip;
    CXmlConfigValue* m_stopAt;
    CXmlConfigValue* m_date;
    CXmlConfigValue* m_decipher;
};

class CVlmCnfNmea : public CVlmCnfSection {
public:
    CVlmCnfNmea(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_verifyChecksum;
};

class CVlmCnfDecodedTavix : public CVlmCnfSection {
public:
    CVlmCnfDecodedTavix(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_equipmentType;
    CXmlConfigValue* m_date;
    CXmlConfigValue* m_clockCycle;
};

// Top-level section with three sizes and four importer children.
class CVlmCnfSimpleImporter : public CVlmCnfSection {
public:
    explicit CVlmCnfSimpleImporter(CXmlConfigFile& file);
    CXmlConfigValue* m_width;
    CXmlConfigValue* m_height;
    CXmlConfigValue* m_firstColumnWidth;
    CVlmCnfVexa* m_vexa;
    CVlmCnfPostproTavix* m_postproTavix;
    CVlmCnfNmea* m_nmea;
    CVlmCnfDecodedTavix* m_decodedTavix;
};

class CVlmCnfVelinRenew : public CVlmCnfSection {
public:
    explicit CVlmCnfVelinRenew(CXmlConfigFile& file);
    CXmlConfigValue* m_backup;
    CXmlConfigValue* m_width;
    CXmlConfigValue* m_height;
    CXmlConfigValue* m_firstColumnWidth;
};

// Executable of each console program started by the windowed program, found beside it.
class CVlmCnfProcess : public CVlmCnfSection {
public:
    explicit CVlmCnfProcess(CXmlConfigFile& file);
    // The value of a program key ("nmea2Velin"); null for a key the section does not hold.
    CXmlConfigValue* FindProgram(const std::string& key) const;
    // Every pointer from here on is also listed in FindProgram's array; a new one must be added
    // there to be found by key.
    CXmlConfigValue* m_velin2Txt;
    CXmlConfigValue* m_velin2Kml;
    CXmlConfigValue* m_velin2Geo;
    CXmlConfigValue* m_velout2Txt;
    CXmlConfigValue* m_velout2Kml;
    CXmlConfigValue* m_velout2Geo;
    CXmlConfigValue* m_velout2Sbet;
    CXmlConfigValue* m_kalfus;
    CXmlConfigValue* m_nmea2Velin;
    CXmlConfigValue* m_vexa2Velin;
    CXmlConfigValue* m_novatel2Velin;
    CXmlConfigValue* m_postProTavixDecode;
    CXmlConfigValue* m_Kvf2Template;
    CXmlConfigValue* m_pd6Rdi2Velin;
    CXmlConfigValue* m_velinRenew;
    CXmlConfigValue* m_decodedTavix2Velin;
    CXmlConfigValue* m_synchro2Velin;
    CXmlConfigValue* m_range2Velin;
    CXmlConfigValue* m_usbl2Velin;
    CXmlConfigValue* m_platform2Velin;
};

// Built only by CVlmCnfView1D, as a child of "view1D".
class CVlmCnfCursor : public CVlmCnfSection {
public:
    CVlmCnfCursor(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_color;
    CXmlConfigValue* m_width;
};

class CVlmCnfEcho : public CVlmCnfSection {
public:
    CVlmCnfEcho(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_color;
    CXmlConfigValue* m_width;
    CXmlConfigValue* m_size;
};

// Top-level section. All of its values are elements except displayAutoRefresh; cursor and echo are
// its children.
class CVlmCnfView1D : public CVlmCnfSection {
public:
    explicit CVlmCnfView1D(CXmlConfigFile& file);
    CXmlConfigValue* m_subSamplingRatio;
    CXmlConfigValue* m_collectExtremum;
    CXmlConfigValue* m_drawCurve;
    CXmlConfigValue* m_extremumTransparency;
    CXmlConfigValue* m_horizontalZoomScaleFactor;
    CXmlConfigValue* m_horizontalUnzoomScaleFactor;
    CXmlConfigValue* m_horizontalScrollFactor;
    CXmlConfigValue* m_verticalZoomScaleFactor;
    CXmlConfigValue* m_verticalUnzoomScaleFactor;
    CXmlConfigValue* m_verticalScrollFactor;
    CXmlConfigValue* m_showGraphLegends;
    CXmlConfigValue* m_displayAutoRefresh; // attribute
    CVlmCnfCursor* m_cursor;
    CVlmCnfEcho* m_echo;
};

class CVlmCnfViewValue : public CVlmCnfSection {
public:
    explicit CVlmCnfViewValue(CXmlConfigFile& file);
    CXmlConfigValue* m_inputFileColor;
    CXmlConfigValue* m_outputFileColor;
    CXmlConfigValue* m_externalFileColor;
    CXmlConfigValue* m_echoToGraph;
    CXmlConfigValue* m_translateChannelLabel;
    CXmlConfigValue* m_displayChannelLabel;
    CXmlConfigValue* m_firstColumnWidth;
};

class CVlmCnfViewMetadata : public CVlmCnfSection {
public:
    explicit CVlmCnfViewMetadata(CXmlConfigFile& file);
    CXmlConfigValue* m_translateChannelLabel;
    CXmlConfigValue* m_displayChannelLabel;
};

class CVlmCnfViewProcessing : public CVlmCnfSection {
public:
    explicit CVlmCnfViewProcessing(CXmlConfigFile& file);
    CXmlConfigValue* m_badParameterColor;
    CXmlConfigValue* m_firstColumnWidth;
};

class CVlmCnfSettingsDialog : public CVlmCnfSection {
public:
    explicit CVlmCnfSettingsDialog(CXmlConfigFile& file);
    CXmlConfigValue* m_width;
    CXmlConfigValue* m_height;
    CXmlConfigValue* m_firstColumnWidth;
};

// Built only by CVlmCnfPrinting, as its "margins" child.
class CVlmCnfMargins : public CVlmCnfSection {
public:
    CVlmCnfMargins(CXmlConfigFile& file, CXmlConfigSection* parent);
    CXmlConfigValue* m_left;
    CXmlConfigValue* m_right;
    CXmlConfigValue* m_top;
    CXmlConfigValue* m_bottom;
};

// Top-level section with one value and the margins child.
class CVlmCnfPrinting : public CVlmCnfSection {
public:
    explicit CVlmCnfPrinting(CXmlConfigFile& file);
    CXmlConfigValue* m_verticalSpacing;
    CVlmCnfMargins* m_margins;
};

} // namespace Application_Velmar_Configuration
