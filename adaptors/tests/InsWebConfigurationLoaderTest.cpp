/*
 * Tests loading of an INS settings text: a fixed seven-line header must match, then each
 * "key=value" line is stored with key and value kept verbatim. The fixture writes each text to a
 * file in a temporary directory and loads it into its file object. Getters for lever arms,
 * calibrations and whole numbers read the bracketed lists from those values.
 */
#include "adaptors/insconfig/InsWebConfigurationLoader.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

using namespace Persistance;

namespace {

// The header the loader accepts; each case in the refusal test breaks one of these lines.
const std::string kHeader =
    "Settings of the INS\n"
    "------------------------\n"
    "exported 2011-06-28\n"
    "Version Loader DSP 1.2\n"
    "Version Firmware DSP 3.4\n"
    "Version Loader CINT 5.6\n"
    "Version Firmware CINT 7.8\n";

// Inserts '\r' before every '\n', so the same body is also tested with CRLF line ends.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class InsWebConfigurationLoader : public ::testing::Test {
protected:
    // Rewrites the same path on every call, so loops reuse one file.
    bool LoadText(const std::string& text)
    {
        const auto path = m_dir / "ins.txt";
        EXPECT_TRUE(testsupport::WriteFileBytes(path, text));
        return Load(m_file, path.string());
    }
    testsupport::TempDir m_dir;
    CInsWebConfigurationFile m_file;
};

TEST_F(InsWebConfigurationLoader, ReadsKeysAndValuesVerbatimWithEitherLineEnd)
{
    const std::string body =
        "GPSLVA=[0.1,0.2,0.3]\n"
        "GPS2LVA = [1,2,3]\n"
        "A=B=C\n"
        "=skipped\n"
        "no equal sign\n"
        "DVLCAL=[0.5,-1.0,2.0,99.5]\n"
        "HeaveConf=[3]\n"
        "A=again";
    for (const std::string& text : {kHeader + body, WithCrLf(kHeader + body)}) {
        ASSERT_TRUE(LoadText(text));
        // Five keys remain: the empty key and the line without '=' are dropped, the split is at
        // the first '=', and the later "A=again" replaces "A=B=C".
        EXPECT_EQ(m_file.GetValues().size(), 5u);
        double x = 0, y = 0, z = 0;
        EXPECT_TRUE(m_file.GetLeverArm(InsExternalSensorGps1, x, y, z));
        EXPECT_DOUBLE_EQ(z, 0.3);
        // The stored key is "GPS2LVA " with its blank, so the lookup under the plain GPS2 key
        // fails.
        EXPECT_FALSE(m_file.GetLeverArm(InsExternalSensorGps2, x, y, z));
        EXPECT_EQ(m_file.GetValues().at("GPS2LVA "), " [1,2,3]");
        EXPECT_EQ(m_file.GetValues().at("A"), "again");
        std::int32_t heave = 0;
        EXPECT_TRUE(GetLong(m_file, "HeaveConf", 0, heave));
        EXPECT_EQ(heave, 3);
        double a = 0, b = 0, c = 0, d = 0;
        EXPECT_TRUE(GetDvlCalibration(m_file, a, b, c, d));
        EXPECT_DOUBLE_EQ(d, 99.5);
    }
}

TEST_F(InsWebConfigurationLoader, RefusesAHeaderThatDoesNotMatch)
{
    const std::string cases[] = {
        "settings\n--------\nx\nVersion Loader DSP\nVersion Firmware DSP\nVersion Loader CINT\nVersion Firmware CINT\n",
        "Settings\n-------\nx\nVersion Loader DSP\nVersion Firmware DSP\nVersion Loader CINT\nVersion Firmware CINT\n",
        "Settings\n--------\nx\nVersion Loader DSP\nVersion Firmware DSP\nVersion Loader CINT\n",
        "Settings\n--------\nx\nVersion Loader DSP\nVersion Firmware DSP\nVersion Loader CINTX\nVersion Firmware CIN\n",
        "",
    };
    for (const auto& text : cases) {
        // A stale entry is planted first, so each refused load is seen to clear earlier values
        // too.
        m_file.SetValue("old", "[1]");
        EXPECT_FALSE(LoadText(text + "GPSLVA=[0,0,0]\n")) << text;
        EXPECT_TRUE(m_file.GetValues().empty()) << text;
    }
    EXPECT_FALSE(Load(m_file, (m_dir / "missing.txt").string()));
}

TEST_F(InsWebConfigurationLoader, CalibrationsNeedAllFourItems)
{
    // DVLCAL has three items, ODOCAL has a non-number, and VAL has text after its digits.
    ASSERT_TRUE(LoadText(kHeader + "DVLCAL=[1,2,3]\nODOCAL=[1,x,3,4]\nVAL=[12abc]\n"));
    double a = 0, b = 0, c = 0, d = -1;
    // Items that parse are still written when the call fails: a and c here, and d from the fourth
    // ODOCAL item after the bad one.
    EXPECT_FALSE(GetDvlCalibration(m_file, a, b, c, d));
    EXPECT_DOUBLE_EQ(a, 1);
    EXPECT_DOUBLE_EQ(c, 3);
    EXPECT_FALSE(GetOdometerCalibration(m_file, a, b, c, d));
    EXPECT_DOUBLE_EQ(d, 4);
    std::int32_t v = 0;
    EXPECT_FALSE(GetLong(m_file, "VAL", 0, v));
    EXPECT_FALSE(GetLong(m_file, "NONE", 0, v));
}

} // namespace
