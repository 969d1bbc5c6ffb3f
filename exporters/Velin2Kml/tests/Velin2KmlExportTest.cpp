/*
 * End-to-end tests of the export job. Each test writes a synthetic Velin file of GPS, navigation
 * and UTC packets into a temporary directory, then runs CVelin2KmlExport on it with the given
 * settings. It checks the result, the recorded messages and progress, and the KML text. That text
 * is also validated against the KML schema whenever a file was written. The cases cover the exact
 * document, track splitting, styles per option and channel, the UTC origin, a missing channel,
 * stopping, escaping of outside text, configuration files, and non-finite coordinates. A last test
 * covers the KmlText formatting helpers.
 */
#include "exporters/Velin2Kml/Velin2KmlExport.h"

#include "common/kvf/velin/VelinPackets.h"
#include "exporters/Velin2Kml/KmlText.h"
#include "exporters/Velin2Kml/tests/KmlTestSupport.h"
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace Application_Velin2Kml;
using namespace Persistance_Kvf_Velin;
using Application::EJobResult;
using kmltest::Count;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;
using velintest::SPacket;

namespace
{
// File times count ticks: 10,000,000 per second. For example, 12.5 s becomes 125,000,000 ticks.
constexpr std::int64_t kSecond = 10'000'000;

// A GPS fix; rejection is the stored byte (1 process, 2 do not process, 3 automatic).
SPacket Gps(E_velinChannel channel, double seconds, double latitude, double longitude, float altitude,
            std::uint8_t rejection = 1)
{
    // The cast truncates to whole ticks. The returned fill sets the packet fields when the fixture
    // writes the file.
    return {channel, static_cast<std::int64_t>(seconds * kSecond), [=](Persistance_Kvf::CKvfPacket& p) {
                // The stored rejection byte selects the point style: in the golden test 1 gives
                // "#on", 2 gives "#of" and 3 gives "#au".
                p.SetUCharValue(CKvfVelinGpsPacketV2::E_horizontalRejection, rejection);
                p.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, latitude);
                p.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, longitude);
                p.SetFloatValue(CKvfVelinGpsPacketV2::E_altitude, altitude);
            }};
}

SPacket Nav(double seconds, double latitude, double longitude, float altitude)
{
    return {E_velinTavixNav, static_cast<std::int64_t>(seconds * kSecond), [=](Persistance_Kvf::CKvfPacket& p) {
                p.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus1, 7);
                p.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_latitude, latitude);
                p.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_longitude, longitude);
                p.SetFloatValue(CKvfVelinTavixNavPacketV2::E_altitude, altitude);
            }};
}

// UTC 2009-05-12 10:00:00 at this file time.
SPacket Utc(double seconds)
{
    // Every field of the date is set. Overwriting the month, as the invalid-origin test does,
    // makes the packet give no valid date.
    return {E_velinUtc, static_cast<std::int64_t>(seconds * kSecond), [](Persistance_Kvf::CKvfPacket& p) {
                p.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, 2009);
                p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, 5);
                p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcDay, 12);
                p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcHour, 10);
                p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMinute, 0);
                p.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, 0.0f);
            }};
}

struct SRun
{
    EJobResult result = EJobResult::none;
    std::vector<std::string> messages;
    std::vector<float> progress;
    std::string kml;
    bool exists = false;
    bool valid = false;
    std::string validation;
};

class Velin2KmlExportTest : public ::testing::Test
{
protected:
    // Each call writes a fresh input file under inputName and uses a fresh recorder. It shares the
    // fixture's configuration, so a configuration loaded by the test applies to the run.
    SRun Export(const std::vector<SPacket>& packets, SVelin2KmlSettings settings, std::function<bool()> stop = {},
                const std::string& inputName = "mission.velin")
    {
        settings.inputPath = (m_dir / inputName).string();
        settings.outputPath = (m_dir / "out.kml").string();
        // Any earlier output is removed, so exists and kml reflect this run only.
        std::filesystem::remove(settings.outputPath);
        EXPECT_TRUE(velintest::WriteVelinFile(settings.inputPath, packets));
        kmltest::CRecorder recorder;
        SRun run;
        run.result = CVelin2KmlExport(settings, m_configuration, recorder, std::move(stop)).Run();
        run.messages = recorder.messages;
        run.progress = recorder.progress;
        run.exists = std::filesystem::exists(settings.outputPath);
        run.kml = testsupport::ReadFileBytes(settings.outputPath);
        // Schema validation runs only when a file exists. Otherwise valid stays false.
        if (run.exists)
        {
            const auto check = kmltest::ValidatesAgainstKmlSchema(settings.outputPath);
            run.valid = static_cast<bool>(check);
            run.validation = check.message();
        }
        return run;
    }

    testsupport::TempDir m_dir;
    Application_Velin2Kml_Configuration::CVelin2KmlCnfConfigFile m_configuration;
};

SVelin2KmlSettings Channel(const std::string& name)
{
    SVelin2KmlSettings settings;
    settings.channel = name;
    return settings;
}
}  // namespace

// The time offset of 10 s applies only to the description. The packet at 12.5 s shows 22.5000000,
// yet its UTC stamp is 10:00:12, because the UTC packet puts 10:00:00 at file time 0 and the
// fraction of the second is dropped. The packet at 3600.9 s shows 3610.9000000 and 11:00:00.
TEST_F(Velin2KmlExportTest, GoldenDocumentWithStylesTimesAndStamps)
{
    SVelin2KmlSettings settings = Channel("GPS_1");
    settings.timeOffset = CDateTimeSpan(10 * kSecond);
    const SRun run = Export({Utc(0.0), Gps(E_velinGps1, 12.5, 48.5, -4.25, 7.5f, 1),
                             Gps(E_velinGps1, 3600.9, 48.25, 2.125, 0.0f, 2), Gps(E_velinGps1, 3601.0, -1.0, 0.5, 1.0f, 3)},
                            settings);
    ASSERT_EQ(run.result, EJobResult::completed);
    EXPECT_TRUE(run.messages.empty());
    const std::string icon = std::string("<Icon><href>") + kShadedDotUrl + "</href></Icon>";
    // The six styles are always written: "na", "on", "of", "au" and "fi" for points and "li" for
    // the track line. This holds even when the track is off. Coordinates are longitude first.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "<Document>\n"
        "<name>mission.velin - GPS_1</name>\n"
        "<open>1</open>\n"
        "<description><![CDATA[This file has been automatically generated by the Marvo INS Velin2Kml module\n"
        "Source filename: " + (m_dir / "mission.velin").string() + "\n"
        "Target filename: " + (m_dir / "out.kml").string() + "\n"
        "]]></description>\n"
        "<Style id=\"na\"><IconStyle><color>ffff00aa</color><scale>0.1</scale>" + icon + "</IconStyle></Style>\n"
        "<Style id=\"on\"><IconStyle><color>ff7fff55</color><scale>0.2</scale>" + icon + "</IconStyle></Style>\n"
        "<Style id=\"of\"><IconStyle><color>ff00aaff</color><scale>0.2</scale>" + icon + "</IconStyle></Style>\n"
        "<Style id=\"au\"><IconStyle><color>ffffaa55</color><scale>0.2</scale>" + icon + "</IconStyle></Style>\n"
        "<Style id=\"fi\"><IconStyle><color>fff0f0f0</color><scale>0.2</scale>" + icon + "</IconStyle></Style>\n"
        "<Style id=\"li\"><LineStyle><color>ffffffff</color><width>1</width></LineStyle></Style>\n"
        "<Folder>\n<name>Points</name>\n"
        "<Style><ListStyle><listItemType>checkHideChildren</listItemType></ListStyle></Style>\n"
        "<Placemark><description>22.5000000</description><TimeStamp><when>2009-05-12T10:00:12Z</when></TimeStamp>"
        "<styleUrl>#on</styleUrl><Point><coordinates>-4.250000000,48.500000000,7.500</coordinates></Point></Placemark>\n"
        "<Placemark><description>3610.9000000</description><TimeStamp><when>2009-05-12T11:00:00Z</when></TimeStamp>"
        "<styleUrl>#of</styleUrl><Point><coordinates>2.125000000,48.250000000,0.000</coordinates></Point></Placemark>\n"
        "<Placemark><description>3611.0000000</description><TimeStamp><when>2009-05-12T11:00:01Z</when></TimeStamp>"
        "<styleUrl>#au</styleUrl><Point><coordinates>0.500000000,-1.000000000,1.000</coordinates></Point></Placemark>\n"
        "</Folder>\n"
        "</Document>\n"
        "</kml>\n";
    EXPECT_EQ(run.kml, expected);
    EXPECT_TRUE(run.valid) << run.validation;
}

// With 129 coordinates per line string and shared ends, 300 points split into 0..128, 128..256 and
// 256..299. That is 129 + 129 + 44 coordinates in three strings. Their time spans run from 0 s to
// 128 s (10:00:00 to 10:02:08) and from 256 s to 299 s (10:04:16 to 10:04:59).
TEST_F(Velin2KmlExportTest, TrackOfThreeHundredPointsMakesThreeLineStrings)
{
    std::vector<SPacket> packets{Utc(0.0)};
    for (int i = 0; i < 300; ++i)
        packets.push_back(Gps(E_velinGps2, i, 45.0 + i * 1e-4, 5.0, 1.0f));
    SVelin2KmlSettings settings = Channel("GPS_2");
    settings.track = true;
    settings.trackColor = "ff0000ff";
    settings.clampToGround = false;
    const SRun run = Export(packets, settings);
    ASSERT_EQ(run.result, EJobResult::completed);
    EXPECT_TRUE(run.valid) << run.validation;
    EXPECT_EQ(Count(run.kml, "<LineString>"), 3u);
    // With clampToGround off, every geometry gets an absolute altitude mode: 300 points plus 3
    // line strings give 303.
    EXPECT_EQ(Count(run.kml, "<altitudeMode>absolute</altitudeMode>"), 303u);
    EXPECT_NE(run.kml.find("<LineStyle><color>ff0000ff</color>"), std::string::npos);
    // 129 + 129 + 44 points: the ends are shared.
    const std::size_t first = run.kml.find("<LineString>");
    const std::string firstLine = run.kml.substr(first, run.kml.find("</LineString>", first) - first);
    // Each coordinate holds two commas, so 258 commas mean 129 coordinates.
    EXPECT_EQ(Count(firstLine, ","), 2u * 129u);
    EXPECT_NE(run.kml.find("<TimeSpan><begin>2009-05-12T10:00:00Z</begin><end>2009-05-12T10:02:08Z</end></TimeSpan>"),
              std::string::npos);
    EXPECT_NE(run.kml.find("<TimeSpan><begin>2009-05-12T10:04:16Z</begin><end>2009-05-12T10:04:59Z</end></TimeSpan>"),
              std::string::npos);
    ASSERT_FALSE(run.progress.empty());
    // A completed run reports 100 as its last progress value.
    EXPECT_EQ(run.progress.back(), 100.0f);
}

TEST_F(Velin2KmlExportTest, StylesFollowTheOptionsAndTheChannel)
{
    struct SCase
    {
        const char* name;
        std::string channel;
        bool fixed;
        std::vector<SPacket> packets;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // A fixed colour replaces the styles chosen by rejection mode, so every point uses "#fi". The
    // navigation channel carries no rejection mode, so its points use "#na". Its packet at 0,0,0
    // is dropped, which leaves two points in both cases.
    const SCase cases[] = {
        {"fixed point colour",
         "gps_1",
         true,
         {Gps(E_velinGps1, 1, 1, 1, 0, 1), Gps(E_velinGps1, 2, 1, 1, 0, 2)},
         {"<Style id=\"fi\"><IconStyle><color>ff0000ff</color>"},
         {"#on", "#of"}},
        {"navigation points",
         "TAVIX_NAV",
         false,
         {Nav(1, 10, 20, 3), Nav(2, 0, 0, 0), Nav(3, 11, 21, 4)},
         {"<name>mission.velin - TAVIX_NAV</name>", "<coordinates>20.000000000,10.000000000,3.000</coordinates>"},
         {"#on", "#of", "#au", "0.000000000,0.000000000"}},
    };
    for (const SCase& c : cases)
    {
        SVelin2KmlSettings settings = Channel(c.channel);
        settings.fixedPointColor = c.fixed;
        if (c.fixed)
            settings.pointColor = "ff0000ff";
        const SRun run = Export(c.packets, settings);
        ASSERT_EQ(run.result, EJobResult::completed) << c.name;
        EXPECT_TRUE(run.valid) << c.name << run.validation;
        EXPECT_EQ(Count(run.kml, c.fixed ? "<styleUrl>#fi</styleUrl>" : "<styleUrl>#na</styleUrl>"), 2u) << c.name;
        for (const std::string& text : c.present)
            EXPECT_NE(run.kml.find(text), std::string::npos) << c.name << ": " << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(run.kml.find(text), std::string::npos) << c.name << ": " << text;
    }
}

// Without a UTC packet and without an origin from the settings, the job reports one level-0
// message and writes no time elements. With showTime off, no description carries the file time.
TEST_F(Velin2KmlExportTest, WithoutUtcThereAreNoTimesAndAMessage)
{
    SVelin2KmlSettings settings = Channel("GPS_1");
    settings.showTime = false;
    settings.clampToGround = false;
    settings.altitudeScale = 2.0f;
    settings.altitudeOffset = 10.0f;
    settings.track = true;
    const SRun run = Export({Gps(E_velinGps1, 1, 1, 2, 5.0f), Gps(E_velinGps1, 2, 1, 2, 5.0f)}, settings);
    ASSERT_EQ(run.result, EJobResult::completed);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], std::string("0 ") + kNoUtcText);
    EXPECT_EQ(run.kml.find("<TimeStamp>"), std::string::npos);
    EXPECT_EQ(run.kml.find("<TimeSpan>"), std::string::npos);
    EXPECT_EQ(run.kml.find("<description>1"), std::string::npos);
    // Unclamped altitude is scaled, then offset: 5 × 2 + 10 gives 20.000.
    EXPECT_NE(run.kml.find("2.000000000,1.000000000,20.000"), std::string::npos);
    EXPECT_TRUE(run.valid) << run.validation;
}

// An origin from the settings places 10:00:00 at file time 0, so 3600.9 s gives 11:00:00 without
// any UTC packet and without a message.
TEST_F(Velin2KmlExportTest, UtcOptionGivesTheOriginAtFileTimeZero)
{
    SVelin2KmlSettings settings = Channel("GPS_1");
    settings.utcOrigin.SetDateTime(2009, 5, 12, 10, 0, 0);
    const SRun run = Export({Gps(E_velinGps1, 3600.9, 1, 2, 5.0f)}, settings);
    EXPECT_NE(run.kml.find("<when>2009-05-12T11:00:00Z</when>"), std::string::npos);
    EXPECT_TRUE(run.messages.empty());
}

// An unknown channel fails the job with one level-2 message and writes no output file.
TEST_F(Velin2KmlExportTest, MissingChannelCreatesNothing)
{
    // Every channel name of the command line is in the test files' table: ask for another.
    const SRun run = Export({Gps(E_velinGps1, 1, 1, 2, 5.0f)}, Channel("GPS_4"));
    EXPECT_EQ(run.result, EJobResult::failed);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0],
              "2 The channel 'GPS_4' does not exists in the input file or is not a regular channel.");
    EXPECT_FALSE(run.exists);
}

TEST_F(Velin2KmlExportTest, StopDuringThePointsLeavesACompleteDocumentWithoutTrack)
{
    std::vector<SPacket> packets;
    for (int i = 0; i < 20; ++i)
        packets.push_back(Gps(E_velinGps1, i, 1, 2, 0.0f));
    SVelin2KmlSettings settings = Channel("GPS_1");
    settings.track = true;
    int calls = 0;
    // The predicate answers true from its sixth call, and the test expects five placemarks before
    // the stop.
    const SRun run = Export(packets, settings, [&calls] { return ++calls > 5; });
    EXPECT_EQ(run.result, EJobResult::stopped);
    EXPECT_EQ(Count(run.kml, "<Placemark>"), 5u);
    EXPECT_EQ(run.kml.find("<name>Track</name>"), std::string::npos);
    EXPECT_NE(run.kml.find("</Document>\n</kml>\n"), std::string::npos);
    ASSERT_FALSE(run.progress.empty());
    // The document is still closed and schema-valid, the track is left out, and the last progress
    // reported is 50.
    EXPECT_EQ(run.progress.back(), 50.0f);
    EXPECT_TRUE(run.valid) << run.validation;
}

// The input name carries &, <, >, "]]>" and the byte 0xFF, which is not valid UTF-8. The name
// element escapes them and shows U+FFFD. The CDATA description splits "]]>" across two sections.
// The track colour from the settings is not checked here and comes out escaped.
TEST_F(Velin2KmlExportTest, OutsideTextIsEscapedAndTheDocumentStaysValid)
{
    SVelin2KmlSettings settings = Channel("GPS_1");
    settings.trackColor = "ff<&>00";
    const SRun run = Export({Gps(E_velinGps1, 1, 1, 2, 0.0f)}, settings, {}, "a&b<c>]]>\xff.velin");
    ASSERT_EQ(run.result, EJobResult::completed);
    EXPECT_NE(run.kml.find("<name>a&amp;b&lt;c&gt;]]&gt;\xEF\xBF\xBD.velin - GPS_1</name>"), std::string::npos);
    EXPECT_NE(run.kml.find("a&b<c>]]]]><![CDATA[>\xEF\xBF\xBD.velin"), std::string::npos);
    EXPECT_NE(run.kml.find("<color>ff&lt;&amp;&gt;00</color>"), std::string::npos);
}

TEST_F(Velin2KmlExportTest, ConfigurationChangesStylesAndKeepsTheDocumentValid)
{
    const auto path = m_dir / "Velin2Kml.conf.xml";
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, "<?xml version=\"1.0\"?><configuration><general>"
              "<alwaysTrueIconStyle><color>ff112233</color><scale>1.50</scale>"
              "<icon>&lt;href&gt;http://example.org/a.png?x=1&amp;amp;y=2&lt;/href&gt;</icon></alwaysTrueIconStyle>"
              "<alwaysFalseIconStyle><icon>http://example.org/b.png</icon></alwaysFalseIconStyle>"
              "<trackLineStyle><color>ff445566</color><width>2.5</width></trackLineStyle>"
              "</general></configuration>"));
    // Loading replaces the fixture's defaults. A scale of 1.50 is printed as 1.5.
    ASSERT_TRUE(m_configuration.Load(path.string()));
    const SRun run = Export({Gps(E_velinGps1, 1, 1, 2, 0.0f)}, Channel("GPS_1"));
    // The configured icon text is markup whose href holds "&" after the file is parsed. Only that
    // href is kept, and its "&" is escaped again on output.
    EXPECT_NE(run.kml.find("<Style id=\"on\"><IconStyle><color>ff112233</color><scale>1.5</scale>"
                           "<Icon><href>http://example.org/a.png?x=1&amp;y=2</href></Icon>"),
              std::string::npos)
        << run.kml;
    // Plain text with no markup is taken as the icon reference itself.
    EXPECT_NE(run.kml.find("<Icon><href>http://example.org/b.png</href></Icon>"), std::string::npos);
    EXPECT_NE(run.kml.find("<LineStyle><color>ff445566</color><width>2.5</width>"), std::string::npos);
    EXPECT_TRUE(run.valid) << run.validation;
}

// A line string of one coordinate is no line: a track never ends with one.
TEST_F(Velin2KmlExportTest, TrackNeverEndsWithALoneCoordinate)
{
    // Each case pairs a number of points with the expected count of line strings. 130 points give
    // 0..128 and 128..129, and 258 points give a third string of 256..257. Every string keeps at
    // least two coordinates, and one point gives no string.
    const struct
    {
        int points;
        std::size_t strings;
    } cases[] = {{1, 0}, {2, 1}, {129, 1}, {130, 2}, {257, 2}, {258, 3}};
    for (const auto& c : cases)
    {
        std::vector<SPacket> packets{Utc(0.0)};
        for (int i = 0; i < c.points; ++i)
            packets.push_back(Gps(E_velinGps1, i, 45.0 + i * 1e-4, 5.0, 1.0f));
        SVelin2KmlSettings settings = Channel("GPS_1");
        settings.track = true;
        const SRun run = Export(packets, settings);
        ASSERT_EQ(run.result, EJobResult::completed) << c.points;
        EXPECT_EQ(Count(run.kml, "<LineString>"), c.strings) << c.points;
        for (std::size_t at = run.kml.find("<LineString>"); at != std::string::npos;
             at = run.kml.find("<LineString>", at + 1))
        {
            const std::size_t begin = run.kml.find("<coordinates>", at);
            const std::string line = run.kml.substr(begin, run.kml.find("</coordinates>", begin) - begin);
            // Two coordinates mean at least four commas.
            EXPECT_GE(Count(line, ","), 4u) << c.points << ": " << line;
        }
        EXPECT_TRUE(run.valid) << c.points << run.validation;
    }
}

// Coordinates that are no finite number are no position: no placemark, no track point.
TEST_F(Velin2KmlExportTest, NonFiniteCoordinatesAreNoPosition)
{
    // Each channel has two good packets among packets with NaN or infinite coordinates. Only the
    // good ones become points and track coordinates, and no "nan" or "inf" text is written.
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const struct
    {
        const char* channel;
        std::vector<SPacket> packets;
    } cases[] = {
        {"GPS_1",
         {Gps(E_velinGps1, 1, 10, 20, 3), Gps(E_velinGps1, 2, nan, 20, 3), Gps(E_velinGps1, 3, 10, -inf, 3),
          Gps(E_velinGps1, 4, 10, 20, static_cast<float>(nan)), Gps(E_velinGps1, 5, 11, 21, 4)}},
        {"TAVIX_NAV",
         {Nav(1, 10, 20, 3), Nav(2, nan, nan, static_cast<float>(nan)), Nav(3, nan, 20, 3), Nav(4, 10, 20, HUGE_VALF),
          Nav(5, 11, 21, 4)}},
    };
    for (const auto& c : cases)
    {
        SVelin2KmlSettings settings = Channel(c.channel);
        settings.track = true;
        const SRun run = Export(c.packets, settings);
        ASSERT_EQ(run.result, EJobResult::completed) << c.channel;
        EXPECT_EQ(Count(run.kml, "<Point>"), 2u) << c.channel;
        EXPECT_EQ(run.kml.find("nan"), std::string::npos) << c.channel;
        EXPECT_EQ(run.kml.find("inf"), std::string::npos) << c.channel;
        EXPECT_NE(run.kml.find("<coordinates>20.000000000,10.000000000,3.000 21.000000000,11.000000000,4.000 "
                               "</coordinates>"),
                  std::string::npos)
            << c.channel;
        EXPECT_TRUE(run.valid) << c.channel << run.validation;
    }

    // A channel without a position has nothing to export.
    const SRun none = Export({Gps(E_velinGps1, 1, nan, 20, 3), Gps(E_velinGps1, 2, 10, inf, 3)}, Channel("GPS_1"));
    // When no packet of the channel holds a position, the job fails with one level-2 message and
    // writes no file.
    EXPECT_EQ(none.result, EJobResult::failed);
    EXPECT_EQ(none.messages, std::vector<std::string>{"2 No record was exported: the channel GPS_1 holds none to "
                                                      "export. No output file was written."});
    EXPECT_FALSE(none.exists);
}

// A UTC packet whose fields make no date is no origin: the job says so and writes no times.
TEST_F(Velin2KmlExportTest, InvalidUtcOriginIsNoOrigin)
{
    SPacket utc = Utc(0.0);
    const auto fill = utc.fill;
    utc.fill = [fill](Persistance_Kvf::CKvfPacket& p) {
        fill(p);
        // Month 13 makes the UTC fields form no date, so the packet gives no origin.
        p.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, 13);
    };
    const SRun run = Export({utc, Gps(E_velinGps1, 1, 1, 2, 5.0f)}, Channel("GPS_1"));
    ASSERT_EQ(run.result, EJobResult::completed);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], std::string("0 ") + kNoUtcText);
    EXPECT_EQ(run.kml.find("<TimeStamp>"), std::string::npos);
}

// Configured colours and icons cannot make the document fail the schema: a colour that is no
// aabbggrr reads as its default (and is reported), and of an icon's markup only href is kept.
TEST_F(Velin2KmlExportTest, ConfiguredColoursAndIconsKeepTheDocumentValid)
{
    // The configured colour "red" and the seven-digit "ff44556" fall back to their defaults. A
    // colour surrounded by blanks and newlines is accepted. An icon whose markup has an href keeps
    // only that href, and markup without one gives the default icon.
    const auto path = m_dir / "Velin2Kml.conf.xml";
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, "<?xml version=\"1.0\"?><configuration><general>"
              "<alwaysTrueIconStyle><color>red</color>"
              "<icon>&lt;href&gt;http://example.org/a.png&lt;/href&gt;&lt;refreshMode&gt;x&lt;/refreshMode&gt;"
              "&lt;b/&gt;</icon></alwaysTrueIconStyle>"
              "<alwaysFalseIconStyle><color>\n  ff00ff00\n</color><icon>&lt;b&gt;c.png&lt;/b&gt;</icon>"
              "</alwaysFalseIconStyle>"
              "<trackLineStyle><color>ff44556</color></trackLineStyle>"
              "</general></configuration>"));
    ASSERT_TRUE(m_configuration.Load(path.string()));
    std::vector<std::string> reported;
    // The handler is set after Load yet receives both reports, so the problems are reported when
    // the values are read during the export.
    m_configuration.SetProblemHandler([&](const std::string& text) { reported.push_back(text); });
    SVelin2KmlSettings settings = Channel("GPS_1");
    settings.track = true;
    const SRun run = Export({Gps(E_velinGps1, 1, 1, 2, 0.0f), Gps(E_velinGps1, 2, 1, 2, 0.0f)}, settings);
    ASSERT_EQ(run.result, EJobResult::completed);
    const std::string icon = std::string("<Icon><href>") + kShadedDotUrl + "</href></Icon>";
    EXPECT_NE(run.kml.find("<Style id=\"on\"><IconStyle><color>ff7fff55</color><scale>0.2</scale>"
                           "<Icon><href>http://example.org/a.png</href></Icon>"),
              std::string::npos)
        << run.kml;
    EXPECT_NE(run.kml.find("<Style id=\"of\"><IconStyle><color>ff00ff00</color><scale>0.2</scale>" + icon),
              std::string::npos)
        << run.kml;
    EXPECT_NE(run.kml.find("<LineStyle><color>ffffffff</color>"), std::string::npos);
    EXPECT_TRUE(run.valid) << run.validation;
    // Two reports are expected: "red" for the icon colour and "ff44556" for the track line colour.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], "Configuration value general/alwaysTrueIconStyle/color \"red\" is not a colour of eight "
                           "hexadecimal digits; its default \"ff7fff55\" is used");
}

// The formatting helpers write '.' as the decimal separator regardless of the locale.
TEST(KmlText, NumbersAndTimesIgnoreTheLocale)
{
    EXPECT_EQ(FormatCoordinates(-0.5, 45.25, 12.3456f), "-0.500000000,45.250000000,12.346");
    EXPECT_EQ(FormatShortNumber(0.2), "0.2");
    EXPECT_EQ(FormatShortNumber(1.0), "1");
    // Six significant digits turn 1234567 into 1.23457e+06. 12.3456 is rounded to three decimals,
    // giving 12.346.
    EXPECT_EQ(FormatShortNumber(1234567.0), "1.23457e+06");
    CDateTime date;
    // 9,999,999 ticks, just under one second, are dropped rather than rounded, so the time stays
    // 23:59:07. An invalid date gives -1 and an empty string.
    date.SetDateTime(2010, 3, 1, 23, 59, 7, 9'999'999);
    EXPECT_EQ(FormatUtcTime(date), "2010-03-01T23:59:07Z");
    EXPECT_EQ(HourOf(date), 23);
    EXPECT_EQ(MinuteOf(date), 59);
    EXPECT_EQ(HourOf(CDateTime()), -1);
    EXPECT_EQ(FormatUtcTime(CDateTime()), "");
}
