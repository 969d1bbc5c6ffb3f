/*
 * Tests small application services that work on plain inputs: choosing the start file, splitting
 * the command line, mapping an equipment code to menu ids, translating channel names, and building
 * the user-guide path and the support mail link. It also checks reading graph pen styles from the
 * configuration. File-system checks are passed in as lambdas over a fixed set of paths, so no real
 * file is touched.
 */
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/core/GraphStyleSettings.h"
#include "gui/app/core/HelpLinks.h"
#include "gui/app/core/ProductMode.h"
#include "gui/app/core/StartFile.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "model/parameters/SimulationParameters.h"

#include <gtest/gtest.h>

#include <set>

using namespace Application_Velmar;

TEST(StartFileTest, ChoiceByCommandLineModeAndRecentList)
{
    const std::set<std::string> onDisk = {"/p/last.vlprj", "/p/cmd.vlprj"};
    // The existence check is injected, so onDisk alone decides which paths count as present.
    const auto exists = [&](const std::string& path) { return onDisk.count(path) > 0; };
    // The rows show the rules. A command-line file wins over every start mode even when it is
    // missing. Otherwise only kStartOpenLast picks the first recent file, and only if it exists;
    // every other case gives an empty result.
    struct Case {
        const char* commandLine;
        int startMode;
        const char* firstRecent;
        const char* expected;
    } cases[] = {
        {"/p/cmd.vlprj", kStartNewWizard, "/p/last.vlprj", "/p/cmd.vlprj"},
        {"/p/missing.vlprj", kStartOpenLast, "/p/last.vlprj", "/p/missing.vlprj"}, // the open reports it
        {"", kStartOpenLast, "/p/last.vlprj", "/p/last.vlprj"},
        {"", kStartOpenLast, "/p/gone.vlprj", ""},
        {"", kStartOpenLast, "", ""},
        {"", kStartNewEmpty, "/p/last.vlprj", ""},
        {"", kStartNewWizard, "/p/last.vlprj", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartFile(c.commandLine, c.startMode, c.firstRecent, exists), c.expected)
            << c.commandLine << " " << c.startMode << " " << c.firstRecent;
}

TEST(StartFileTest, CommandLineFileAndIgnoredArguments)
{
    // -proj.vlprj exists, so its leading dash does not turn it into an option.
    const std::set<std::string> onDisk = {"-proj.vlprj", "b.vlprj"};
    const auto exists = [&](const std::string& path) { return onDisk.count(path) > 0; };
    using Words = std::vector<std::string>;
    // The rows show the rules. The first argument that exists, or is non-empty and does not start
    // with '-', becomes the file. Other dash words, later names and empty strings go to ignored.
    // After "--", the next word is the file whether or not it exists, even if it is another "--".
    struct Case {
        Words arguments;
        std::string file;
        Words ignored;
    } cases[] = {
        {{}, "", {}},
        {{"a.vlprj"}, "a.vlprj", {}},
        {{"-proj.vlprj"}, "-proj.vlprj", {}},           // an existing file
        {{"-other.vlprj"}, "", {"-other.vlprj"}},       // an option of no use
        {{"--", "-other.vlprj"}, "-other.vlprj", {}},   // after "--" a file, even missing
        {{"--", "--"}, "--", {}},
        {{"-style", "a.vlprj", "b.vlprj", "-x"}, "a.vlprj", {"-style", "b.vlprj", "-x"}},
        {{"", "a.vlprj"}, "a.vlprj", {""}},
    };
    for (const Case& c : cases) {
        const SCommandLine parsed = ParseCommandLine(c.arguments, exists);
        EXPECT_EQ(parsed.file, c.file) << testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.ignored, c.ignored) << testing::PrintToString(c.arguments);
    }
}

TEST(ProductModeTest, MenusByEquipmentCode)
{
    // Codes 1 and 2 give 1053, 13 and 15 give 1052, and 14 gives 1051. Every other value tried,
    // including 0 and a negative one, falls to 1050.
    struct Case {
        int equipment;
        int menu;
    } cases[] = {{1, 1053}, {2, 1053}, {13, 1052}, {15, 1052}, {14, 1051}, {9, 1050}, {16, 1050}, {0, 1050}, {-3, 1050}};
    for (const Case& c : cases) {
        Metier_Velmar::CVlmSimulationParameters parameters;
        parameters.m_insConfiguration->m_insType->m_equipment = c.equipment;
        EXPECT_EQ(MainMenuOfProductMode(ProductModeOf(&parameters)), c.menu) << c.equipment;
        // For each mode, the processing menu id is the main menu id plus 30.
        EXPECT_EQ(ProcessingMenuOfProductMode(ProductModeOf(&parameters)), c.menu + 30) << c.equipment;
    }
    // A null parameter set is accepted and yields mode 0.
    EXPECT_EQ(ProductModeOf(nullptr), 0);
}

TEST(ChannelLabelsTest, KnownNamesOnly)
{
    CVlmChannelLabels labels;
    // Fill loads the table, which holds 26 names afterwards.
    labels.Fill();
    EXPECT_EQ(labels.Size(), 26u);
    std::string label = "unchanged";
    // A failed lookup returns false and leaves the output string as it was, so the caller still
    // holds its original text.
    EXPECT_FALSE(labels.TranslateChannelLabel("gps_1", label));
    EXPECT_EQ(label, "unchanged");
    const std::pair<const char*, const char*> known[] = {
        {"GPS_3", "Gps #3"}, {"EM_LOG_2", "EM Log #2"}, {"SYNCHRO_4", "External synchro #4"},
        {"PLATFORM_ORIENT", "Gyro stabilized mount"}, {"KALFUS_STA", "Post-processing internal states"},
    };
    for (const auto& [name, expected] : known) {
        ASSERT_TRUE(labels.TranslateChannelLabel(name, label)) << name;
        EXPECT_EQ(label, expected);
    }
}

TEST(HelpLinksTest, UserGuideBesideTheExecutable)
{
    // The guide name is resolved against the executable's folder, with "." and ".." collapsed. An
    // empty executable path gives an empty result instead of a relative path.
    EXPECT_EQ(UserGuidePath("/opt/marvo/bin/MarvoINS", "Marvo INS 2.2 User Guide.pdf"),
              "/opt/marvo/bin/Marvo INS 2.2 User Guide.pdf");
    EXPECT_EQ(UserGuidePath("/opt/marvo/bin/MarvoINS", "../doc/./guide.pdf"), "/opt/marvo/doc/guide.pdf");
    EXPECT_EQ(UserGuidePath("", "guide.pdf"), "");
}

TEST(HelpLinksTest, SupportMailLink)
{
    // The version and build number are percent-encoded like the fixed text: spaces become %20 and
    // each line ends with %0d%0a. The company, contact and comment fields are left blank for the
    // user to fill in.
    EXPECT_EQ(SupportMailLink("2.2.0 beta", "1 234"),
              std::string("mailto:") + kSupportAddress
                  + "?subject=MARVO%20INS%20support%20request&body="
                    "Product%20name:%20MARVO%20INS%0d%0a"
                    "Version:%202.2.0%20beta%0d%0a"
                    "Build%20number:%201%20234%0d%0a"
                    "Owning%20company:%20%0d%0a"
                    "Operating%20company:%20%0d%0a"
                    "Your%20contact%20details:%20%0d%0a"
                    "Comments:%20%0d%0a");
}

TEST(GraphStyleSettingsTest, CursorAndEchoPens)
{
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    // A fresh configuration gives cursor colour 0xFFFF0000 and echo marker size 5.
    Presentation::SGraphDrawingStyles styles = ReadGraphDrawingStyles(configuration);
    EXPECT_EQ(styles.cursorColor, 0xFFFF0000u);
    EXPECT_EQ(styles.echoMarkerSize, 5.0F);
    // Hex text is read as the same 32-bit value, so "8000FF00" gives 0x8000FF00.
    Application::SetString(*configuration.m_view1D->m_cursor->m_color, "8000FF00");
    Application::SetString(*configuration.m_view1D->m_cursor->m_width, "2.5");
    // Colour text that cannot be parsed leaves the echo colour at its default.
    Application::SetString(*configuration.m_view1D->m_echo->m_color, "not a colour");
    Application::SetString(*configuration.m_view1D->m_echo->m_size, "7");
    styles = ReadGraphDrawingStyles(configuration);
    EXPECT_EQ(styles.cursorColor, 0x8000FF00u);
    EXPECT_EQ(styles.cursorWidth, 2.5F);
    EXPECT_EQ(styles.echoColor, 0xFFFF0000u);
    EXPECT_EQ(styles.echoMarkerSize, 7.0F);
    // The styles are stored outside this object and read back through GetGraphDrawingStyles; this
    // test does not restore them afterwards.
    Presentation::SetGraphDrawingStyles(styles);
    EXPECT_EQ(Presentation::GetGraphDrawingStyles().cursorWidth, 2.5F);
}
