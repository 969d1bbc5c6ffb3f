/*
 * Tests the configuration file's load and save cycle through the configuration store. It covers
 * the exact bytes of a fresh save, keeping unknown entries, reporting and replacing bad values,
 * word-coded settings, moving unreadable files aside, failed saves, and choosing where the file
 * lives. The expected fresh file is rebuilt independently from kFileTable with pugixml. Any change
 * to section names, element names, defaults or order in the configuration classes must therefore
 * be copied into the table. Load returns report lines and leaves an unreadable file where it is;
 * Save moves such a file aside, writes the configuration and returns any error lines.
 */
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/ConfigurationStore.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

using namespace Application_Velmar_Configuration;

namespace {

// The file's vocabulary, written out independently of the classes: S a section (depth 0
// top level), E an element value, A an attribute value.
struct Entry {
    // Nesting below the root: 0 is a top-level section, and every row is one level deeper than the
    // section it belongs to.
    int depth;
    // 'S', 'E' or 'A'; ExpectedFile treats any other letter as 'E'.
    char kind;
    const char* name;
    // Empty for sections. For elements, empty means the saved element has no text at all.
    const char* defaultText;
};

// Rows follow the exact order a fresh save writes them. ExpectedFile needs each section row to
// come before its children, since a child attaches to the most recent section one level up.
const std::vector<Entry> kFileTable = {
    {0, 'S', "general", ""}, {1, 'E', "startMode", "newWizard"}, {1, 'E', "appearance", "blue"},
    {1, 'E', "expertMode", "false"}, {1, 'E', "gpsAltitudeMode", "meanSeaLevel"},
    {1, 'E', "userGuide", "Marvo INS 2.2 User Guide.pdf"}, {1, 'E', "rawImuData", "false"},
    {0, 'S', "simulation", ""}, {1, 'E', "useTempFileName", "true"}, {1, 'E', "fixedFileName", "KALFUS.dat"},
    {0, 'S', "simpleExporter", ""}, {1, 'E', "width", "602"}, {1, 'E', "height", "458"},
    {1, 'E', "firstColumnWidth", "190"},
    {1, 'S', "general", ""}, {2, 'E', "idxSource", "0"}, {2, 'E', "targetFolder", ""}, {2, 'E', "idxFormat", "0"},
    {2, 'E', "openAtEnd", "true"}, {2, 'E', "closeAtEnd", "true"},
    {1, 'S', "txt", ""}, {2, 'E', "printHeader", "true"}, {2, 'E', "outputImuFrames", "false"},
    {1, 'S', "kml", ""}, {2, 'E', "idxChannel", "0"}, {2, 'E', "showTime", "true"}, {2, 'E', "fileTimeRefence", "true"},
    {2, 'E', "drawTrack", "false"}, {2, 'E', "trackColor", "ffffffff"}, {2, 'E', "automaticPointColor", "true"},
    {2, 'E', "pointColor", "ffffaa55"}, {2, 'E', "leverArm", "0"}, {2, 'E', "clampToGround", "true"},
    {2, 'E', "altitudeScaleFactor", "1.0"}, {2, 'E', "altitudeOffset", "0.0"}, {2, 'E', "decimate", "false"},
    {2, 'E', "value", "100"},
    {1, 'S', "geo", ""}, {2, 'E', "idxChannel", "0"}, {2, 'E', "idxFileFormat", "0"}, {2, 'E', "leverArm", "0"},
    {2, 'E', "fileTimeRefence", "true"}, {2, 'E', "decimate", "false"}, {2, 'E', "value", "100"},
    {1, 'S', "udt", ""}, {2, 'E', "templatePath", ""},
    {1, 'S', "sbet", ""}, {2, 'E', "leverArm", "0"}, {2, 'E', "decimate", "false"}, {2, 'E', "value", "100"},
    {1, 'S', "period", ""}, {2, 'E', "from", ""}, {2, 'E', "to", ""},
    {0, 'S', "simpleImporter", ""}, {1, 'E', "width", "489"}, {1, 'E', "height", "273"},
    {1, 'E', "firstColumnWidth", "180"},
    {1, 'S', "vexa", ""}, {2, 'E', "beaconNumber", "1"},
    {1, 'S', "postproTavix", ""}, {2, 'E', "skip", "0"}, {2, 'E', "stopAt", "0"}, {2, 'E', "date", ""},
    {2, 'E', "decipher", "true"},
    {1, 'S', "nmea", ""}, {2, 'E', "verifyChecksum", "yes"},
    {1, 'S', "decodedTavix", ""}, {2, 'E', "equipmentType", "9"}, {2, 'E', "date", ""}, {2, 'E', "clockCycle", "86400"},
    {0, 'S', "velinRenew", ""}, {1, 'E', "backup", "true"}, {1, 'E', "width", "489"}, {1, 'E', "height", "273"},
    {1, 'E', "firstColumnWidth", "180"},
    {0, 'S', "process", ""}, {1, 'E', "velin2Txt", "Velin2Txt"}, {1, 'E', "velin2Kml", "Velin2Kml"},
    {1, 'E', "velin2Geo", "Velin2Geo"}, {1, 'E', "velout2Txt", "Velout2Txt"}, {1, 'E', "velout2Kml", "Velout2Kml"},
    {1, 'E', "velout2Geo", "Velout2Geo"}, {1, 'E', "velout2Sbet", "Velout2Sbet"}, {1, 'E', "kalfus", "Kalfus"},
    {1, 'E', "nmea2Velin", "Nmea2Velin"}, {1, 'E', "vexa2Velin", "Vexa2Velin"},
    {1, 'E', "novatel2Velin", "Novatel2Velin"}, {1, 'E', "postProTavixDecode", "PostProTavixDecode"},
    {1, 'E', "Kvf2Template", "Kvf2Template"}, {1, 'E', "pd6Rdi2Velin", "PD6Rdi2Velin"},
    {1, 'E', "velinRenew", "VelinRenew"}, {1, 'E', "decodedTavix2Velin", "DecodedTavix2Velin"},
    {1, 'E', "synchro2Velin", "Synchro2Velin"}, {1, 'E', "range2Velin", "Range2Velin"},
    {1, 'E', "usbl2Velin", "Usbl2Velin"}, {1, 'E', "platform2Velin", "Platform2Velin"},
    {0, 'S', "view1D", ""}, {1, 'E', "subSamplingRatio", "1.0"}, {1, 'E', "collectExtremum", "true"},
    {1, 'E', "drawCurve", "false"}, {1, 'E', "extremumTransparency", "200"},
    {1, 'E', "horizontalZoomScaleFactor", "0.5"}, {1, 'E', "horizontalUnzoomScaleFactor", "2"},
    {1, 'E', "horizontalScrollFactor", "0.25"}, {1, 'E', "verticalZoomScaleFactor", "0.5"},
    {1, 'E', "verticalUnzoomScaleFactor", "2"}, {1, 'E', "verticalScrollFactor", "0.25"},
    {1, 'E', "showGraphLegends", "true"}, {1, 'A', "displayAutoRefresh", "true"},
    {1, 'S', "cursor", ""}, {2, 'E', "color", "FFFF0000"}, {2, 'E', "width", "1.0"},
    {1, 'S', "echo", ""}, {2, 'E', "color", "FFFF0000"}, {2, 'E', "width", "1.0"}, {2, 'E', "size", "5.0"},
    {0, 'S', "viewValue", ""}, {1, 'E', "inputFileColor", "FF33E566"}, {1, 'E', "outputFileColor", "FFCC993F"},
    {1, 'E', "externalFileColor", "FF3399D8"}, {1, 'E', "echoToGraph", "true"},
    {1, 'E', "translateChannelLabel", "true"}, {1, 'E', "displayChannelLabel", "false"},
    {1, 'E', "firstColumnWidth", "170"},
    {0, 'S', "viewMetadata", ""}, {1, 'E', "translateChannelLabel", "true"}, {1, 'E', "displayChannelLabel", "false"},
    {0, 'S', "viewProcessing", ""}, {1, 'E', "badParameterColor", "FF780000"}, {1, 'E', "firstColumnWidth", "170"},
    {0, 'S', "adaptors", ""}, {1, 'E', "decimalSeparator", "."},
    {1, 'S', "rate", ""}, {2, 'A', "precision", "2"}, {2, 'A', "unit", "m"},
    {1, 'S', "simulationTime", ""}, {2, 'A', "mode", "elapsedTime"},
    {1, 'S', "dateTime", ""}, {2, 'A', "dateNotation", "dayMonthYear"}, {2, 'A', "precision", "3"},
    {2, 'E', "dateSeparator", "/"}, {2, 'E', "hourSeparator", ":"},
    {1, 'S', "dateTimeSpan", ""}, {2, 'A', "spanNotation", "dayHourMinuteSecond"}, {2, 'A', "precision", "3"},
    {2, 'A', "unit", "m"},
    {1, 'S', "geographicPosition", ""}, {2, 'A', "notation", "degreesMinutes"}, {2, 'A', "precision", "3"},
    {2, 'A', "useMathematicalSign", "false"}, {2, 'A', "degreesSeparator", "°"}, {2, 'A', "minutesSeparator", "'"},
    {2, 'A', "decimalSeparator", "."},
    {1, 'S', "altitude", ""}, {2, 'A', "precision", "3"}, {2, 'A', "unit", "m"},
    {1, 'S', "misalignment", ""}, {2, 'A', "precision", "3"}, {2, 'A', "unit", "°"},
    {1, 'S', "leverArm", ""}, {2, 'A', "precision", "3"}, {2, 'A', "unit", "m"},
    {1, 'S', "scaleFactor", ""}, {2, 'A', "precision", "2"}, {2, 'A', "unit", "%"},
    {1, 'S', "currentSpeed", ""}, {2, 'A', "precision", "2"}, {2, 'A', "unit", "m/s"},
    {1, 'S', "currentTime", ""}, {2, 'A', "precision", "0"}, {2, 'A', "unit", "s"},
    {1, 'S', "linearSpeed", ""}, {2, 'A', "precision", "2"}, {2, 'A', "unit", "m/s"},
    {1, 'S', "linearAcceleration", ""}, {2, 'A', "precision", "2"}, {2, 'A', "unit", "m/s2"},
    {1, 'S', "angularSpeed", ""}, {2, 'A', "precision", "1"}, {2, 'A', "unit", "°/h"},
    {1, 'S', "distance", ""}, {2, 'A', "precision", "2"}, {2, 'A', "unit", "m"},
    {1, 'S', "attitude", ""}, {2, 'A', "precision", "3"}, {2, 'A', "unit", "°"},
    {1, 'S', "crossvariance", ""}, {2, 'A', "precision", "2"}, {2, 'A', "unit", "m²"},
    {1, 'S', "timeDrift", ""}, {2, 'A', "precision", "3"}, {2, 'A', "unit", "ms"},
    {1, 'S', "rawFogMeasurement", ""}, {2, 'A', "precision", "3"}, {2, 'A', "unit", "µrad"},
    {1, 'S', "rawAccMeasurement", ""}, {2, 'A', "precision", "3"}, {2, 'A', "unit", "mm/s"},
    {0, 'S', "settingsDialog", ""}, {1, 'E', "width", "535"}, {1, 'E', "height", "600"},
    {1, 'E', "firstColumnWidth", "190"},
    {0, 'S', "printing", ""}, {1, 'E', "verticalSpacing", "0.5"},
    {1, 'S', "margins", ""}, {2, 'E', "left", "2.0"}, {2, 'E', "right", "2.0"}, {2, 'E', "top", "2.0"},
    {2, 'E', "bottom", "2.0"},
};

// The file as the table describes it, serialised the way configuration files are saved.
std::string ExpectedFile()
{
    // The declaration carries standalone="yes", unlike the input files from Body, so the byte
    // comparison also checks the declaration the store writes.
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    // A stack of open nodes indexed by depth: open[d] is the parent for rows of depth d, and
    // open[0] is the root element.
    std::vector<pugi::xml_node> open{document.append_child("configuration")};
    for (const Entry& entry : kFileTable) {
        // Cutting the stack to depth+1 closes any deeper sections. For example, the cursor row at
        // depth 1 after view1D's elements leaves [root, view1D]. Pushing cursor then gives [root,
        // view1D, cursor] for the depth-2 rows that follow.
        open.resize(static_cast<std::size_t>(entry.depth) + 1);
        pugi::xml_node parent = open.back();
        if (entry.kind == 'S') {
            open.push_back(parent.append_child(entry.name));
        } else if (entry.kind == 'A') {
            // In pugixml, attributes sit on the start tag no matter how many children came before,
            // so displayAutoRefresh still lands on view1D's tag.
            parent.append_attribute(entry.name) = entry.defaultText;
        } else {
            pugi::xml_node element = parent.append_child(entry.name);
            // An empty default gets no pcdata child, so pugixml writes that element as an empty
            // tag.
            if (*entry.defaultText)
                element.append_child(pugi::node_pcdata).set_value(entry.defaultText);
        }
    }
    std::ostringstream out;
    // Indentation and encoding must match the store's save exactly, because the fresh-save test
    // compares raw bytes.
    document.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

std::string Body(const std::string& body)
{
    // Input files get a declaration without standalone and no indentation, and the loader must
    // accept them.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>" + body + "</configuration>\n";
}

} // namespace

// A missing file loads silently with defaults, and the first save writes every section in table
// order.
TEST(ConfigFileTest, FreshSaveHoldsEverySectionWithItsDefaultsInOrder)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "MarvoINS.conf.xml").string();
    CVlmCnfConfigFile configuration;
    CVlmConfigurationStore store(path);
    EXPECT_TRUE(store.Load(configuration).empty()); // missing file: silent
    EXPECT_TRUE(store.Save(configuration).empty());
    EXPECT_EQ(testsupport::ReadFileBytes(path), ExpectedFile());
    // 13 is the number of depth-0 'S' rows in kFileTable.
    EXPECT_EQ(configuration.GetSections().size(), 13u);
}

TEST(ConfigFileTest, LoadedFileKeepsItsValuesAndUnknownEntriesAndGainsTheRest)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "MarvoINS.conf.xml").string();
    // The input has a word in capitals, an unknown word, a boolean in a nonstandard spelling, an
    // unknown element, an attribute where an element is expected, and an unknown section with its
    // own attribute and child.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, Body("<general><startMode>OPENLAST</startMode><appearance>green</appearance>"
                   "<expertMode>oui</expertMode><legacy>1</legacy></general>"
                   "<adaptors><dateTime dateSeparator=\"-\"/></adaptors><plugins a=\"1\"><x>y</x></plugins>")));
    CVlmCnfConfigFile configuration;
    CVlmConfigurationStore store(path);
    EXPECT_TRUE(store.Load(configuration).empty());

    // OPENLAST, written in capitals, is recognised and gives code 0.
    EXPECT_EQ(configuration.m_general->m_startMode->GetCode(), 0);
    EXPECT_EQ(configuration.m_general->m_appearance->GetCode(), 1); // "green": the default's code
    // The text "oui" is read as true.
    EXPECT_TRUE(configuration.m_general->m_expertMode->GetBool());
    // The separators of dateTime are elements: the attribute is not read.
    EXPECT_EQ(Application::GetChar(*configuration.m_adaptors->m_dateTime->m_dateSeparator), U'/');

    // The loaded values are written back. reread then loads the raw document so the test can
    // inspect what was kept.
    ASSERT_TRUE(store.Save(configuration).empty());
    CVlmCnfConfigFile reread;
    ASSERT_TRUE(reread.Load(path));
    const pugi::xml_node root = reread.GetDocumentElement();
    EXPECT_STREQ(root.child("general").child_value("legacy"), "1");
    EXPECT_STREQ(root.child("plugins").child_value("x"), "y");
    // The stray attribute survives beside the element that the save adds with its default "/".
    EXPECT_STREQ(root.child("adaptors").child("dateTime").attribute("dateSeparator").value(), "-");
    EXPECT_STREQ(root.child("adaptors").child("dateTime").child_value("dateSeparator"), "/");
    EXPECT_STREQ(root.child("printing").child("margins").child_value("left"), "2.0");
    // A recognised word is saved as the file spelled it, not rewritten in the table's spelling.
    EXPECT_STREQ(root.child("general").child_value("startMode"), "OPENLAST");
    // The sections the file lacked follow the ones it had, in declaration order.
    std::string order;
    for (pugi::xml_node section : root.children())
        order += std::string(section.name()) + " ";
    // Sections the file already had keep their place, including the unknown plugins section.
    EXPECT_EQ(order, "general adaptors plugins simulation simpleExporter simpleImporter velinRenew process view1D "
                     "viewValue viewMetadata viewProcessing settingsDialog printing ");
}

TEST(ConfigFileTest, OutOfRangeValuesTakeTheirDefaultsAndAreReported)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "MarvoINS.conf.xml").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, Body("<simpleExporter><kml><idxChannel>7</idxChannel><leverArm>3</leverArm><value>0</value>"
                   "<altitudeScaleFactor>abc</altitudeScaleFactor><altitudeOffset>-12.5</altitudeOffset></kml>"
                   "<geo><idxFileFormat>-1</idxFileFormat></geo></simpleExporter>"
                   "<simpleImporter><vexa><beaconNumber>0</beaconNumber></vexa><decodedTavix>"
                   "<equipmentType> 99 </equipmentType><clockCycle>60</clockCycle></decodedTavix></simpleImporter>"
                   "<view1D><extremumTransparency>255</extremumTransparency><cursor><width>1e300</width></cursor>"
                   "</view1D>")));
    CVlmCnfConfigFile configuration;
    CVlmConfigurationStore store(path);
    const std::vector<std::string> lines = store.Load(configuration);
    // Reports follow declaration order, not file order: value comes before altitudeScaleFactor in
    // the file but after it in the table. Surrounding spaces are trimmed before the check, so " 99
    // " is quoted as "99". 1e300 parses as a number but exceeds the limit of 100. Valid neighbours
    // such as leverArm 3, altitudeOffset -12.5, clockCycle 60 and transparency 255 produce no
    // line.
    const std::vector<std::string> expected = {
        "Configuration value simpleExporter/kml/idxChannel \"7\" is out of range (0 to 6); its default \"0\" is used",
        "Configuration value simpleExporter/kml/altitudeScaleFactor \"abc\" is not a number; its default \"1.0\" is used",
        "Configuration value simpleExporter/kml/value \"0\" is out of range (1 to 2147483647); its default \"100\" is used",
        "Configuration value simpleExporter/geo/idxFileFormat \"-1\" is out of range (0 to 2); its default \"0\" is used",
        "Configuration value simpleImporter/vexa/beaconNumber \"0\" is out of range (1 to 127); its default \"1\" is used",
        "Configuration value simpleImporter/decodedTavix/equipmentType \"99\" is out of range (1 to 16); its default \"9\" "
        "is used",
        "Configuration value view1D/cursor/width \"1e300\" is out of range (0 to 100); its default \"1.0\" is used",
    };
    EXPECT_EQ(lines, expected);
    const auto& importer = *configuration.m_simpleImporter;
    // Rejected values hold their defaults, while accepted neighbours keep the file's value.
    EXPECT_EQ(importer.m_decodedTavix->m_equipmentType->GetLong(), 9);
    EXPECT_EQ(importer.m_decodedTavix->m_clockCycle->GetLong(), 60);
    EXPECT_EQ(importer.m_vexa->m_beaconNumber->GetLong(), 1);
    EXPECT_EQ(configuration.m_simpleExporter->m_kml->m_value->GetLong(), 100);
    EXPECT_EQ(configuration.m_simpleExporter->m_kml->m_leverArm->GetLong(), 3);
    EXPECT_EQ(configuration.m_simpleExporter->m_kml->m_altitudeOffset->GetDouble(), -12.5);
    EXPECT_EQ(configuration.m_view1D->m_extremumTransparency->GetLong(), 255);
    EXPECT_EQ(Application::GetFloat(*configuration.m_view1D->m_cursor->m_width), 1.0f);
    // The file written at exit holds the defaults in their place.
    ASSERT_TRUE(store.Save(configuration).empty());
    CVlmCnfConfigFile reread;
    CVlmConfigurationStore again(path);
    // A reload with no messages shows that the rejected values were replaced on disk by their
    // defaults.
    EXPECT_TRUE(again.Load(reread).empty());
}

TEST(ConfigFileTest, WordCodesAndTheirWords)
{
    CVlmCnfConfigFile configuration;
    auto& general = *configuration.m_general;
    auto& dateTime = *configuration.m_adaptors->m_dateTime;
    // Text set on a word value is matched regardless of case, as SILVER, Ellipsoid and unixtime
    // show. Empty text yields 2, the code of startMode's default newWizard. An unknown word such
    // as green yields the default's code.
    struct Case {
        CXmlConfigWordValue* value;
        const char* text;
        int code;
    } cases[] = {
        {general.m_startMode, "newEmpty", 1},        {general.m_startMode, "", 2},
        {general.m_appearance, "SILVER", 3},         {general.m_gpsAltitudeMode, "Ellipsoid", 1},
        {general.m_gpsAltitudeMode, "geoid", 0},     {dateTime.m_dateNotation, "unixtime", 3},
        {configuration.m_adaptors->m_simulationTime->m_mode, "utcTime", 1},
        {configuration.m_adaptors->m_dateTimeSpan->m_spanNotation, "totalElapsedTime", 1},
        {configuration.m_adaptors->m_geographicPosition->m_notation, "nmea", 3},
        {configuration.m_adaptors->m_geographicPosition->m_notation, "degree", 1},
    };
    for (const Case& c : cases) {
        Application::SetString(*c.value, c.text);
        EXPECT_EQ(c.value->GetCode(), c.code) << c.value->GetName() << " " << c.text;
    }
    // SetCode replaces the text with the word for the code, so 2 gives "black".
    general.m_appearance->SetCode(2);
    EXPECT_EQ(Application::GetString(*general.m_appearance), "black");
    // Codes outside the range, 7 here and -1 below, still write a word rather than empty text.
    general.m_appearance->SetCode(7);
    EXPECT_EQ(Application::GetString(*general.m_appearance), "standard");
    dateTime.m_dateNotation->SetCode(-1);
    EXPECT_EQ(Application::GetString(*dateTime.m_dateNotation), "dayMonthYear");
}

TEST(ConfigFileTest, UnreadableFileKeepsDefaultsIsReportedOnceAndMovedAsideWhole)
{
    // The length 20 is given explicitly so the embedded zero byte does not end the string early.
    const std::string junk("\x00\x01\xff\xfe<configuration>\x80", 20);
    // Three unreadable inputs: a truncated document, bytes that are not XML, and an empty file.
    // Unlike a missing file, the empty file is reported.
    for (const std::string& bytes : {std::string("<configuration><general>"), junk, std::string()}) {
        testsupport::TempDir dir;
        const std::string path = (dir / "MarvoINS.conf.xml").string();
        ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
        CVlmCnfConfigFile configuration;
        CVlmConfigurationStore store(path);
        const auto loadMessages = store.Load(configuration);
        ASSERT_EQ(loadMessages.size(), 1u);
        // The single message names the path the file will be moved to.
        EXPECT_NE(loadMessages[0].find(path + ".unreadable"), std::string::npos) << loadMessages[0];
        // Defaults stay in place, and 2 is the code of startMode's default.
        EXPECT_EQ(configuration.m_general->m_startMode->GetCode(), 2);
        EXPECT_EQ(testsupport::ReadFileBytes(path), bytes); // untouched until the exit save

        // Only Save moves the bad file aside, with its bytes intact, and then writes the same file
        // a fresh save would.
        EXPECT_TRUE(store.Save(configuration).empty());
        EXPECT_EQ(testsupport::ReadFileBytes(path + ".unreadable"), bytes);
        EXPECT_EQ(testsupport::ReadFileBytes(path), ExpectedFile());
    }
}

TEST(ConfigFileTest, AnEarlierAsideFileIsNotReplaced)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "MarvoINS.conf.xml").string();
    // An aside file from an earlier run keeps its name; the new one gets the suffix .2 instead of
    // overwriting it.
    ASSERT_TRUE(testsupport::WriteFileBytes(path + ".unreadable", "older"));
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "newer"));
    CVlmCnfConfigFile configuration;
    CVlmConfigurationStore store(path);
    EXPECT_EQ(store.Load(configuration).size(), 1u);
    EXPECT_TRUE(store.Save(configuration).empty());
    EXPECT_EQ(testsupport::ReadFileBytes(path + ".unreadable"), "older");
    EXPECT_EQ(testsupport::ReadFileBytes(path + ".unreadable.2"), "newer");
}

TEST(ConfigFileTest, FailedSaveIsReported)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "file", "x"));
    // A regular file sits where the folder should be, so neither creating the folder nor writing
    // the file can succeed.
    const std::string path = (dir / "file" / "MarvoINS.conf.xml").string(); // under a file
    CVlmCnfConfigFile configuration;
    CVlmConfigurationStore store(path);
    // Loading from this path behaves like a missing file and reports nothing.
    EXPECT_TRUE(store.Load(configuration).empty());
    const auto messages = store.Save(configuration);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The configuration could not be saved to " + path + ".");
    // An empty path means no place was found; Save then does nothing and reports nothing.
    EXPECT_TRUE(CVlmConfigurationStore("").Save(configuration).empty()); // no place: nothing to do
}

TEST(ConfigFileTest, PlaceOfTheFile)
{
    // The rows show the rules. The file goes beside the executable, named after it plus .conf.xml,
    // when that folder is writable. Otherwise it goes under an absolute XDG folder, or else under
    // home's .config, in the same fixed subfolder either way. A relative XDG value is skipped, and
    // with neither folder the result is empty. An empty executable path goes straight to the
    // fallback even when the writable check says yes.
    struct Case {
        const char* executable;
        bool writable;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/opt/marvo/MarvoINS", true, "/x", "/home/u", "/opt/marvo/MarvoINS.conf.xml"},
        {"/opt/marvo/MarvoINS", false, "/x", "/home/u", "/x/ELVOR/MarvoINS.conf.xml"},
        {"/opt/marvo/MarvoINS", false, "", "/home/u", "/home/u/.config/ELVOR/MarvoINS.conf.xml"},
        {"/opt/marvo/MarvoINS", false, "relative", "/home/u", "/home/u/.config/ELVOR/MarvoINS.conf.xml"},
        {"", true, "/x", "/home/u", "/x/ELVOR/MarvoINS.conf.xml"},
        {"/opt/marvo/MarvoINS", false, "", "", ""},
    };
    for (const Case& c : cases) {
        ConfigurationPlace place;
        place.executablePath = c.executable;
        place.xdgConfigHome = c.xdg;
        place.home = c.home;
        std::string asked;
        // Records the folder asked about, which must be the executable's folder. The check is only
        // run when an executable path is given.
        place.folderWritable = [&](const std::string& folder) {
            asked = folder;
            return c.writable;
        };
        EXPECT_EQ(ChooseConfigurationPath(place), c.expected) << c.executable << " " << c.writable << " " << c.xdg;
        if (*c.executable) {
            EXPECT_EQ(asked, "/opt/marvo");
        }
    }
}

TEST(ConfigFileTest, SaveCreatesTheFolderOfTheFallbackPlace)
{
    testsupport::TempDir dir;
    ConfigurationPlace place;
    // A nonexistent executable folder and a writable check that always returns false force the
    // fallback place under the temporary folder.
    place.executablePath = "/nonexistent/bin/MarvoINS";
    place.xdgConfigHome = dir.path().string();
    place.folderWritable = [](const std::string&) { return false; };
    const std::string path = ChooseConfigurationPath(place);
    CVlmCnfConfigFile configuration;
    CVlmConfigurationStore store(path);
    EXPECT_TRUE(store.Load(configuration).empty());
    // The fixed subfolder does not exist yet in the temporary folder, so Save must create it
    // before writing.
    EXPECT_TRUE(store.Save(configuration).empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "ELVOR" / "MarvoINS.conf.xml"));
}
