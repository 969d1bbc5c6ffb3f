/*
 * Tests the typed getters and setters for configuration values and the Save function, on a
 * configuration with one "view" section of eight values. It checks that typed values read back,
 * that a character or colour falls back on its default, and that doubles are written exactly. It
 * also checks the saved layout, a round trip under a decimal-comma locale, and that a failed save
 * leaves both the previous file and the values in memory unchanged.
 */
#include "adaptors/config/XmlConfigAdditions.h"

#include "common/config/XmlConfigSection.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Application;

namespace {

// AddValue takes a name, a flag and the default text. The saved text shows a value with the flag
// set (color) as an attribute and one without it (separator) as an element.
class CViewSection : public CXmlConfigSection {
public:
    explicit CViewSection(CXmlConfigFile& file)
        : CXmlConfigSection("view", file)
    {
        m_width = AddValue("width", true, "640");
        m_flags = AddValue("flags", true, "7");
        m_grid = AddValue("grid", false, "yes");
        m_separator = AddValue("separator", false, ";");
        m_empty = AddValue("empty", false, "");
        m_color = AddValue("color", true, "FF780000");
        m_scale = AddValue("scale", false, "1.5");
        m_title = AddValue("title", false, "Untitled");
    }
    CXmlConfigValue* m_width;
    CXmlConfigValue* m_flags;
    CXmlConfigValue* m_grid;
    CXmlConfigValue* m_separator;
    CXmlConfigValue* m_empty;
    CXmlConfigValue* m_color;
    CXmlConfigValue* m_scale;
    CXmlConfigValue* m_title;
};

class CTestConfig : public CXmlConfigFile {
public:
    // The section is handed over as a unique_ptr, and the returned pointer is kept for the tests.
    CTestConfig() { m_view = AddSection(std::make_unique<CViewSection>(*this)); }
    CViewSection* m_view;
};

TEST(XmlConfigAdditions, TypedSettersReadBackThroughTheGetters)
{
    CTestConfig c;
    CViewSection& v = *c.m_view;
    // The setters return the value they change, so a getter can read the result in the same
    // expression.
    EXPECT_EQ(GetInt(SetInt(*v.m_width, -1024)), -1024);
    EXPECT_EQ(v.m_width->GetLong(), -1024);
    // 4'000'000'000 is above the int32 range and reads back as its decimal text.
    EXPECT_EQ(GetString(SetUInt(*v.m_flags, 4'000'000'000u)), "4000000000");
    SetBool(*v.m_grid, false);
    EXPECT_FALSE(v.m_grid->GetBool());
    EXPECT_EQ(GetText(*v.m_grid), "false");
    SetChar(*v.m_separator, U'\u00B0');
    EXPECT_EQ(GetChar(*v.m_separator), U'\u00B0');
    SetText(*v.m_title, "Mission <7> & \"more\"");
    EXPECT_EQ(GetString(*v.m_title), "Mission <7> & \"more\"");
    // Chained assignment returns the value itself.
    EXPECT_EQ(&SetString(*v.m_title, "x"), v.m_title);
}

TEST(XmlConfigAdditions, CharacterAndColourFallBackOnTheirDefaults)
{
    CTestConfig c;
    CViewSection& v = *c.m_view;
    // "ab" is two characters, so the default ';' is returned; an empty default gives '?'.
    SetString(*v.m_separator, "ab");
    EXPECT_EQ(GetChar(*v.m_separator), U';');
    EXPECT_EQ(GetChar(*v.m_empty), U'?');
    SetString(*v.m_color, "not hex");
    EXPECT_EQ(GetColor(*v.m_color), 0xFF780000u);
    SetString(*v.m_color, "FF0000FF");
    EXPECT_EQ(GetColor(*v.m_color), 0xFF0000FFu);
    SetString(*v.m_scale, "abc");
    EXPECT_FLOAT_EQ(GetFloat(*v.m_scale), 1.5f);
    // 1e300 is past the float range: the result is infinite rather than the default.
    SetString(*v.m_scale, "1e300");
    EXPECT_TRUE(std::isinf(GetFloat(*v.m_scale)));
}

TEST(XmlConfigAdditions, DoublesAreWrittenSoThatTheyReadBackExactly)
{
    CTestConfig c;
    CXmlConfigValue& scale = *c.m_view->m_scale;
    // Six decimals at 0.5, yet the loop shows that tiny, huge, repeating and subnormal values all
    // read back bit for bit.
    EXPECT_EQ(GetString(SetDouble(scale, 0.5)), "0.500000");
    for (double d : {1e-7, 0.1, 1.0 / 3.0, -123456.789012345, 6.02214076e23, 4.9e-324}) {
        SetDouble(scale, d);
        EXPECT_EQ(scale.GetDouble(), d) << GetString(scale);
    }
}

TEST(XmlConfigAdditions, FreshConfigurationSavesEveryDefaultIndentedWithStandalone)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "app.conf.xml").string();
    CTestConfig c;
    ASSERT_TRUE(Save(c, path));
    const std::string bytes = testsupport::ReadFileBytes(path);
    EXPECT_NE(bytes.find("standalone=\"yes\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\n\t<view"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<separator>;</separator>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("color=\"FF780000\""), std::string::npos) << bytes;

    CTestConfig back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.m_view->m_width->GetLong(), 640);
    EXPECT_EQ(GetString(*back.m_view->m_title), "Untitled");
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(XmlConfigAdditions, SavedValuesLoadBackUnderADecimalCommaProcess)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "app.conf.xml").string();
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // As the windowed program runs: the user's locale, numbers in "C".
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    {
        CTestConfig c;
        SetDouble(*c.m_view->m_scale, 1e-9);
        SetInt(*c.m_view->m_width, 800);
        SetChar(*c.m_view->m_separator, U'\u00E9');
        SetString(*c.m_view->m_title, "Lev\u00E9 \u4E2D");
        ASSERT_TRUE(Save(c, path));
    }
    CTestConfig back;
    const bool loaded = back.Load(path);
    // Restored before asserting, so a failure cannot leave the process in this locale.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(back.m_view->m_scale->GetDouble(), 1e-9);
    EXPECT_EQ(back.m_view->m_width->GetLong(), 800);
    EXPECT_EQ(GetChar(*back.m_view->m_separator), U'\u00E9');
    EXPECT_EQ(GetString(*back.m_view->m_title), "Lev\u00E9 \u4E2D");
}

TEST(XmlConfigAdditions, FailedSaveKeepsThePreviousFileAndTheDocument)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "app.conf.xml").string();
    CTestConfig c;
    ASSERT_TRUE(Save(c, path));
    const std::string before = testsupport::ReadFileBytes(path);

    SetInt(*c.m_view->m_width, 1);
    EXPECT_FALSE(Save(c, (dir / "missing" / "app.conf.xml").string()));
    // Directory permissions do not hold for root, so the read-only case runs only for other users.
    // Mode 0500 blocks writing in the directory, and 0700 is given back so the temporary directory
    // can be removed.
    if (::geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0500);
        EXPECT_FALSE(Save(c, path));
        ::chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    }
    EXPECT_EQ(c.m_view->m_width->GetLong(), 1);
}

} // namespace
