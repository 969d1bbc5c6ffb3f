/*
 * Checks the helpers that choose an export's file name and extension, and the reader for export
 * template files. A name takes its folder from the previous target first, then from the chosen
 * export folder, then from the source's own folder. The format extension is appended to the whole
 * source file name and does not replace the source's extension. Template reading falls back to a
 * ".txt" extension and an empty channel when the file is missing, is not XML, has another root, or
 * names a folder as its extension.
 */
#include "gui/tools/ExportTarget.h"
#include "gui/tools/ExportTemplate.h"
#include "gui/tools/ExporterOptions.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Application_Velmar;

TEST(ExportTarget, NameFromTheSourceAndFolderByPriority)
{
    // With no previous target and no folder, the result sits beside the source. The full name
    // "mission.velin" keeps its own extension, and ".kml" is appended after it.
    EXPECT_EQ(MakeExportTargetName("", "", "/d/mission.velin", ".kml"), "/d/mission.velin.kml");
    EXPECT_EQ(MakeExportTargetName("", "/exports", "/d/mission.velin", ".txt"), "/exports/mission.velin.txt");
    // A previous target beats the folder, but only its directory "/t" is kept. Its name "old.kml"
    // gives way to the source name.
    EXPECT_EQ(MakeExportTargetName("/t/old.kml", "/exports", "/d/mission.velin", ".shp"), "/t/mission.velin.shp");
    // Spaces and double quotes in the path pass through unchanged, with no quoting or escaping.
    EXPECT_EQ(MakeExportTargetName("", "", "/d d/a \"b\".velout", ".out"), "/d d/a \"b\".velout.out");

    // Only the last extension is swapped, so ".velin" inside the name survives. A name with no
    // extension gets one appended, and an empty target stays empty.
    EXPECT_EQ(ReplaceExportTargetExtension("/t/mission.velin.kml", ".gml"), "/t/mission.velin.gml");
    EXPECT_EQ(ReplaceExportTargetExtension("/t/noext", ".txt"), "/t/noext.txt");
    EXPECT_EQ(ReplaceExportTargetExtension("", ".txt"), "");
}

TEST(ExportTarget, ExtensionOfEachFormat)
{
    EXPECT_EQ(ExportFormatExtension(kExportText, 0, ".x"), ".txt");
    EXPECT_EQ(ExportFormatExtension(kExportKml, 0, ".x"), ".kml");
    EXPECT_EQ(ExportFormatExtension(kExportGeographic, 0, ".x"), ".shp");
    // For the geographic format, the second argument picks the extension: 0 gives ".shp", 1 gives
    // ".kml" and 2 gives ".gml". The third argument is used only by the template format, as the
    // ".csv" case shows.
    EXPECT_EQ(ExportFormatExtension(kExportGeographic, 1, ".x"), ".kml");
    EXPECT_EQ(ExportFormatExtension(kExportGeographic, 2, ".x"), ".gml");
    EXPECT_EQ(ExportFormatExtension(kExportTemplate, 0, ".csv"), ".csv");
    EXPECT_EQ(ExportFormatExtension(kExportSbet, 0, ".x"), ".out");
    // An index past the known channels, or a negative one, falls back to "TAVIX_NAV".
    EXPECT_EQ(ExportChannelName(0), std::string("GPS_1"));
    EXPECT_EQ(ExportChannelName(5), std::string("USBL_3"));
    EXPECT_EQ(ExportChannelName(6), std::string("TAVIX_NAV"));
    EXPECT_EQ(ExportChannelName(-1), std::string("TAVIX_NAV"));
}

TEST(ExportTemplate, ExtensionAndPrimaryChannel)
{
    struct Case {
        std::string name;
        std::string xml;
        std::string extension;
        std::string channel;
    };
    // A recommended extension that holds folder separators is rejected, and the default ".txt" is
    // kept.
    const std::vector<Case> cases = {
        {"complete",
         "<exportTemplate><recommendedExtension>.csv</recommendedExtension>"
         "<primaryInput primaryChannel=\"GPS_2\"/></exportTemplate>",
         ".csv", "GPS_2"},
        {"no extension", "<exportTemplate><primaryInput primaryChannel=\"USBL_1\"/></exportTemplate>", ".txt",
         "USBL_1"},
        {"no primary input", "<exportTemplate><recommendedExtension>_nav.dat</recommendedExtension></exportTemplate>",
         "_nav.dat", ""},
        {"other root", "<template><recommendedExtension>.csv</recommendedExtension></template>", ".txt", ""},
        {"not xml", "recommendedExtension .csv", ".txt", ""},
        {"folder in the extension", "<exportTemplate><recommendedExtension>/../../x</recommendedExtension></exportTemplate>",
         ".txt", ""},
    };
    // The same file is rewritten for every case, so each read sees only that case's XML.
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "t.vludt", c.xml));
        const SExportTemplate read = ReadExportTemplate((dir / "t.vludt").string());
        EXPECT_EQ(read.extension, c.extension) << c.name;
        EXPECT_EQ(read.primaryChannel, c.channel) << c.name;
    }
    // A file that does not exist gives the same defaults as an unreadable one, not an error.
    const SExportTemplate missing = ReadExportTemplate((dir / "missing.vludt").string());
    EXPECT_EQ(missing.extension, ".txt");
    EXPECT_EQ(missing.primaryChannel, "");
}

} // namespace
