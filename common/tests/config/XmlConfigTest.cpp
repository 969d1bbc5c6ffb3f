/*
 * Tests an XML configuration built from sections that declare values with default texts. A fresh
 * object already holds a full default document, and Load replaces it with a file's contents, then
 * adds any declared entries that are missing. Values are read through GetLong, GetDouble and
 * GetBool, which fall back on the declared default when the text does not parse, and a problem
 * handler reports each such fallback once. The last test switches the process to a decimal-comma
 * locale that it creates and removes itself.
 */
#include "common/config/XmlConfigFile.h"
#include "common/config/XmlConfigSection.h"
#include "common/config/XmlConfigValue.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so that localedef runs with this process's environment.
extern char** environ;

namespace {

using Application::CXmlConfigFile;
using Application::CXmlConfigSection;
using Application::CXmlConfigValue;

// A section nested under engine: the parent pointer places its values at engine/child/..., as the
// reports and document paths below show.
class CChildSection : public CXmlConfigSection {
public:
    CChildSection(CXmlConfigFile& file, CXmlConfigSection* parent) : CXmlConfigSection("child", file, parent)
    {
        // When the second argument is false the value is a child element; mode, declared with
        // true, is stored as an attribute of engine (see the @mode report and attribute("mode")
        // below).
        depth = AddValue("depth", false, "3");
    }
    CXmlConfigValue* depth;
};

class CEngineSection : public CXmlConfigSection {
public:
    explicit CEngineSection(CXmlConfigFile& file) : CXmlConfigSection("engine", file)
    {
        rate = AddValue("rate", false, "10");
        gain = AddValue("gain", false, "0.25");
        verbose = AddValue("verbose", false, "yes");
        quiet = AddValue("quiet", false, "no");
        mode = AddValue("mode", true, "7");
        // Its values are appended after the engine's own values, which fixes "child" as the last
        // name in the declaration-order test.
        child = AddSection(std::make_unique<CChildSection>(file, this));
    }
    CXmlConfigValue* rate;
    CXmlConfigValue* gain;
    CXmlConfigValue* verbose;
    CXmlConfigValue* quiet;
    CXmlConfigValue* mode;
    CChildSection* child;
};

class COutputSection : public CXmlConfigSection {
public:
    explicit COutputSection(CXmlConfigFile& file) : CXmlConfigSection("output", file)
    {
        keep = AddValue("keep", false, "false");
    }
    CXmlConfigValue* keep;
};

// The sections are declared in the order engine, then output, and entries the file lacks are
// appended in that order.
class CTestConfig : public CXmlConfigFile {
public:
    CTestConfig()
    {
        engine = AddSection(std::make_unique<CEngineSection>(*this));
        output = AddSection(std::make_unique<COutputSection>(*this));
    }
    CEngineSection* engine;
    COutputSection* output;
};

// The encoding declaration matters: the Latin-1 test depends on it to have byte 0xE9 read as a
// character and not as malformed UTF-8.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<configuration>" + body + "</configuration>\n";
}

// Loads `body` (the content of the root element) into a fresh configuration.
bool LoadBody(CTestConfig& config, testsupport::TempDir& dir, const std::string& body)
{
    // Each call overwrites the same file name in the directory, so a later load in one test
    // replaces the earlier file's contents.
    const auto path = dir / "program.conf.xml";
    EXPECT_TRUE(testsupport::WriteFileBytes(path, Document(body)));
    return config.Load(path.string());
}

// No Load is called here, so the document reflects only the declared defaults, including the
// declaration node created ahead of the root.
TEST(XmlConfig, DefaultDocumentHoldsEveryDeclaredEntry)
{
    CTestConfig config;
    EXPECT_EQ(config.engine->rate->GetLong(), 10);
    EXPECT_DOUBLE_EQ(config.engine->gain->GetDouble(), 0.25);
    EXPECT_TRUE(config.engine->verbose->GetBool());
    EXPECT_FALSE(config.output->keep->GetBool());
    EXPECT_EQ(config.engine->mode->GetLong(), 7);
    EXPECT_EQ(config.engine->child->depth->GetLong(), 3);

    const pugi::xml_node root = config.GetDocumentElement();
    EXPECT_STREQ(root.name(), "configuration");
    EXPECT_STREQ(root.child("engine").child("rate").child_value(), "10");
    EXPECT_STREQ(root.child("engine").attribute("mode").value(), "7");
    EXPECT_STREQ(root.child("engine").child("child").child_value("depth"), "3");
    const pugi::xml_node declaration = config.GetDocument().first_child();
    EXPECT_EQ(declaration.type(), pugi::node_declaration);
    EXPECT_STREQ(declaration.attribute("encoding").value(), "ISO-8859-1");
}

TEST(XmlConfig, MissingOrMalformedFileKeepsTheDefaults)
{
    testsupport::TempDir dir;
    CTestConfig config;
    EXPECT_FALSE(config.Load((dir / "absent.conf.xml").string()));
    // A directory path cannot be read as a file, so Load fails on it as it does on an absent file.
    EXPECT_FALSE(config.Load(dir.path().string())); // a folder
    // Cases are an empty file, an unclosed root, plain text, and a declaration with no root
    // element; each must fail and leave rate at its default of 10.
    for (const char* bytes : {"", "<configuration><engine><rate>5</rate>", "not xml at all",
                              "<?xml version=\"1.0\"?>"}) {
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "bad.conf.xml", bytes));
        EXPECT_FALSE(config.Load((dir / "bad.conf.xml").string())) << bytes;
        EXPECT_EQ(config.engine->rate->GetLong(), 10) << bytes;
    }
}

TEST(XmlConfig, NumbersFallBackOnTheDefaultsNumber)
{
    struct Case {
        const char* text;
        std::int32_t rate; // default "10"
        double gain;       // default "0.25"
    };
    // Rate needs a whole number and gain accepts decimals. "1.5" therefore keeps rate at 10 but
    // gives gain 1.5. "99999999999" clamps rate to 2147483647, the int32 maximum, while gain keeps
    // the exact value. "\n 1 2\n" fails both because of the inner space.
    const Case cases[] = {
        {"42", 42, 42.0},
        {" \t-3 ", -3, -3.0},
        {"abc", 10, 0.25},
        {"12abc", 10, 0.25},
        {"", 10, 0.25},
        {"1.5", 10, 1.5},
        {"1,5", 10, 0.25},
        {"nan", 10, 0.25},
        {"99999999999", 2147483647, 99999999999.0},
        // Editors put values on lines of their own: white space of every kind around them goes.
        {"\n  200\n", 200, 200.0},
        {"\r\n\t-3\r\n", -3, -3.0},
        {"\v7\f", 7, 7.0},
        {"\n 1 2\n", 10, 0.25},
    };
    for (const auto& c : cases) {
        // A new directory and configuration for each case keep one case's file or value from
        // affecting the next.
        testsupport::TempDir dir;
        CTestConfig config;
        const std::string body = std::string("<engine><rate>") + c.text + "</rate><gain>" + c.text + "</gain></engine>";
        ASSERT_TRUE(LoadBody(config, dir, body)) << c.text;
        EXPECT_EQ(config.engine->rate->GetLong(), c.rate) << c.text;
        EXPECT_DOUBLE_EQ(config.engine->gain->GetDouble(), c.gain) << c.text;
    }
}

// A default that is not a number is never replaced by anything, so its leading digits are used
// ("12abc" gives 12) or, with no digits, zero.
TEST(XmlConfig, DefaultTextThatIsNoNumberGivesItsPrefixOrZero)
{
    class CSection : public CXmlConfigSection {
    public:
        explicit CSection(CXmlConfigFile& file) : CXmlConfigSection("s", file)
        {
            prefixed = AddValue("prefixed", false, "12abc");
            word = AddValue("word", false, "none");
        }
        CXmlConfigValue* prefixed;
        CXmlConfigValue* word;
    };
    class CConfig : public CXmlConfigFile {
    public:
        CConfig() { section = AddSection(std::make_unique<CSection>(*this)); }
        CSection* section;
    } config;
    EXPECT_EQ(config.section->prefixed->GetLong(), 12);
    EXPECT_EQ(config.section->word->GetLong(), 0);
    EXPECT_EQ(config.section->word->GetDouble(), 0.0);
}

TEST(XmlConfig, Booleans)
{
    struct Case {
        const char* text;
        bool withDefaultYes;
        bool withDefaultNo;
    };
    // Accepted words are the English and French true/false words in any letter case, with
    // surrounding white space removed. Anything else, including "", "1" and "maybe", gives the
    // default, so the yes-default and no-default columns differ.
    const Case cases[] = {
        {"true", true, true},   {"YES", true, true},    {"Vrai", true, true},  {"OUI", true, true},
        {"false", false, false}, {"No", false, false},  {"FAUX", false, false}, {"non", false, false},
        {"maybe", true, false}, {" yes", true, true},   {"", true, false},     {"1", true, false},
        {"\n  no\n", false, false},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        CTestConfig config;
        const std::string body = std::string("<engine><verbose>") + c.text + "</verbose><quiet>" + c.text + "</quiet></engine>";
        ASSERT_TRUE(LoadBody(config, dir, body)) << c.text;
        EXPECT_EQ(config.engine->verbose->GetBool(), c.withDefaultYes) << '"' << c.text << '"';
        EXPECT_EQ(config.engine->quiet->GetBool(), c.withDefaultNo) << '"' << c.text << '"';
    }
}

TEST(XmlConfig, ValuesThatDoNotParseAreReportedOnce)
{
    testsupport::TempDir dir;
    CTestConfig config;
    std::vector<std::string> reported;
    // Collects each message so the test can compare the exact texts and their number.
    config.SetProblemHandler([&](const std::string& text) { reported.push_back(text); });
    // Defaults (including a default that is no boolean word) are not reported.
    EXPECT_EQ(config.engine->rate->GetLong(), 10);
    EXPECT_TRUE(config.engine->verbose->GetBool());
    EXPECT_TRUE(reported.empty());
    ASSERT_TRUE(LoadBody(config, dir,
                         "<engine mode=\"seven\"><rate>\n  2OO\n</rate><gain>\n 0.5\n</gain><verbose>sure</verbose>"
                         "<child><depth>1,5</depth></child></engine>"));
    // Reading three times checks that each bad value is reported only on its first read. Gain's
    // "\n 0.5\n" parses after white space is trimmed and produces no report.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(config.engine->rate->GetLong(), 10);
        EXPECT_DOUBLE_EQ(config.engine->gain->GetDouble(), 0.5);
        EXPECT_TRUE(config.engine->verbose->GetBool());
        EXPECT_EQ(config.engine->mode->GetLong(), 7);
        EXPECT_EQ(config.engine->child->depth->GetLong(), 3);
    }
    // Reports appear in the order the values are first read (rate, verbose, mode, depth), and an
    // attribute's path is marked with @.
    const std::vector<std::string> expected = {
        "Configuration value engine/rate \"2OO\" is not a whole number; its default \"10\" is used",
        "Configuration value engine/verbose \"sure\" is not true or false; its default \"yes\" is used",
        "Configuration value engine/@mode \"seven\" is not a whole number; its default \"7\" is used",
        "Configuration value engine/child/depth \"1,5\" is not a whole number; its default \"3\" is used",
    };
    EXPECT_EQ(reported, expected);
}

TEST(XmlConfig, LoadCompletesTheFileWithDefaultsAndKeepsUnknownEntries)
{
    testsupport::TempDir dir;
    CTestConfig config;
    // The extra element inside engine, the root-level rate and the unknown other element are kept
    // in the document, but the root-level rate does not feed engine/rate.
    ASSERT_TRUE(LoadBody(config, dir, "<engine mode=\"2\"><rate>20</rate><extra>x</extra></engine>"
                                      "<rate>99</rate><other a=\"1\"/>"));
    EXPECT_EQ(config.engine->rate->GetLong(), 20);
    EXPECT_EQ(config.engine->mode->GetLong(), 2);
    EXPECT_EQ(config.engine->child->depth->GetLong(), 3);
    EXPECT_FALSE(config.output->keep->GetBool());

    const pugi::xml_node root = config.GetDocumentElement();
    // Output was missing from the file, so Load created the element with its default text.
    EXPECT_STREQ(root.child("output").child_value("keep"), "false"); // missing section created
    EXPECT_STREQ(root.child("engine").child_value("extra"), "x");
    EXPECT_STREQ(root.child("other").attribute("a").value(), "1");
    EXPECT_STREQ(root.child("engine").child("child").child_value("depth"), "3");
}

TEST(XmlConfig, MissingEntriesAreAppendedInDeclarationOrder)
{
    testsupport::TempDir dir;
    CTestConfig config;
    ASSERT_TRUE(LoadBody(config, dir, "<engine><gain>1</gain></engine>"));
    std::string order;
    for (pugi::xml_node child : config.GetDocumentElement().child("engine").children())
        order += std::string(child.name()) + " ";
    // The existing gain element stays first and missing elements follow it. Mode does not appear
    // because it is an attribute, not a child element.
    EXPECT_EQ(order, "gain rate verbose quiet child ");
}

TEST(XmlConfig, FirstMatchingElementIsTheOneRead)
{
    testsupport::TempDir dir;
    CTestConfig config;
    // Both the later rate inside the first engine and the second engine element are ignored.
    ASSERT_TRUE(LoadBody(config, dir, "<engine><rate>1</rate><rate>2</rate></engine><engine><rate>3</rate></engine>"));
    EXPECT_EQ(config.engine->rate->GetLong(), 1);
}

TEST(XmlConfig, ElementTextIncludesNestedText)
{
    testsupport::TempDir dir;
    CTestConfig config;
    // ReadText joins the direct text, a nested element's text and CDATA: "1" + "2" + "3" gives
    // "123".
    ASSERT_TRUE(LoadBody(config, dir, "<engine><rate>1<b>2</b><![CDATA[3]]></rate></engine>"));
    EXPECT_EQ(config.engine->rate->ReadText(), "123");
    EXPECT_EQ(config.engine->rate->GetLong(), 123);
}

TEST(XmlConfig, SecondLoadReplacesTheFirstCompletely)
{
    testsupport::TempDir dir;
    CTestConfig config;
    ASSERT_TRUE(LoadBody(config, dir, "<engine><rate>20</rate><quiet>yes</quiet></engine><output><keep>oui</keep></output>"));
    EXPECT_EQ(config.engine->rate->GetLong(), 20);
    EXPECT_TRUE(config.output->keep->GetBool());

    // Rate and keep are absent from the second file, so they return to their defaults and do not
    // keep the first load's 20 and "oui".
    ASSERT_TRUE(LoadBody(config, dir, "<engine><quiet>no</quiet></engine>"));
    EXPECT_EQ(config.engine->rate->GetLong(), 10);
    EXPECT_FALSE(config.engine->quiet->GetBool());
    EXPECT_FALSE(config.output->keep->GetBool());

    // A failed load after a good one keeps what the good one read.
    ASSERT_TRUE(LoadBody(config, dir, "<engine><rate>30</rate></engine>"));
    // Load on an absent file returns false and leaves the previously loaded document in place, so
    // rate stays 30.
    EXPECT_FALSE(config.Load((dir / "absent.conf.xml").string()));
    EXPECT_EQ(config.engine->rate->GetLong(), 30);
}

TEST(XmlConfig, Latin1FileIsReadAsText)
{
    testsupport::TempDir dir;
    CTestConfig config;
    // The ISO-8859-1 byte 0xE9 is converted, so ReadText returns it as the UTF-8 pair C3 A9. The
    // text is not a number, so rate falls back to 10.
    ASSERT_TRUE(LoadBody(config, dir, "<engine><rate>\xE9t\xE9</rate></engine>"));
    EXPECT_EQ(config.engine->rate->ReadText(), "\xC3\xA9t\xC3\xA9"); // UTF-8 inside
    EXPECT_EQ(config.engine->rate->GetLong(), 10);
}

// Switches the process to a locale whose decimal separator is a comma for the test's
// lifetime. Uses an installed one, or compiles one into a private folder.
class DecimalCommaLocale {
public:
    // Tries common installed names first. Otherwise it compiles fr_FR into m_dir with localedef
    // and points LOCPATH there, because setlocale looks up compiled locales in that directory.
    DecimalCommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                active = true;
                return;
            }
        }
        const std::string target = (m_dir.path() / "fr_FR.UTF-8").string();
        std::string args[] = {"localedef", "-i", "fr_FR", "-f", "UTF-8", target};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                        args[4].data(), args[5].data(), nullptr};
        pid_t pid = -1;
        // If localedef cannot be started, active stays false and the test skips.
        if (::posix_spawnp(&pid, "localedef", nullptr, nullptr, argv, environ) != 0)
            return;
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::setenv("LOCPATH", m_dir.path().c_str(), 1);
        // Success is judged only by whether setlocale accepts the name afterwards, not by
        // localedef's exit status.
        active = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    }
    ~DecimalCommaLocale()
    {
        // Restores the "C" locale and drops LOCPATH so later tests in the process parse numbers as
        // before.
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    bool active = false;

private:
    // Holds the compiled locale files; it is declared after active, so it is destroyed when the
    // object ends.
    testsupport::TempDir m_dir;
};

TEST(XmlConfig, NumbersUseThePointUnderADecimalCommaLocale)
{
    testsupport::TempDir dir;
    CTestConfig config;
    // The file is loaded before the locale switch; the value is read only afterwards, under the
    // comma locale.
    ASSERT_TRUE(LoadBody(config, dir, "<engine><gain>2.5</gain></engine>"));
    DecimalCommaLocale locale;
    if (!locale.active)
        GTEST_SKIP() << "no decimal-comma locale available";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // Under a comma locale "2.5" still parses as 2.5, so number parsing does not follow the
    // process locale.
    EXPECT_DOUBLE_EQ(config.engine->gain->GetDouble(), 2.5);
    ASSERT_TRUE(LoadBody(config, dir, "<engine><gain>2,5</gain></engine>"));
    // "2,5" is rejected even though the comma is this locale's separator, so gain falls back to
    // its default of 0.25.
    EXPECT_DOUBLE_EQ(config.engine->gain->GetDouble(), 0.25);
}

} // namespace
