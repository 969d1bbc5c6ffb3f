/*
 * Checks that sensor classes import lever arms, misalignments, scale factors, current models and
 * transponder codes from two sources. One source is a web configuration object filled with
 * bracketed lists stored under named keys. The other is an INI file written to a temporary
 * directory. Web tests choose keys through the numeric code passed to ImportWebConfiguration,
 * while INI tests choose a section by name. The expectations fix the rules for both paths: a list
 * with too few items leaves its targets unchanged, absent keys usually still succeed, and some
 * list items are rescaled on import.
 */
#include "common/insconfig/InsWebConfigurationFile.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Metier_Velmar;
using Persistance::CInsWebConfigurationFile;

// Web lists map by position. DVLCAL items are roll, pitch, heading, then a scale item that the DVL
// divides by 100 (0.8 gives 0.008) while the odometer keeps as is (0.8). DVLTAM items are
// amplitude, then time.
TEST(WebImport, LeverArmCalibrationAndTransponder) {
    CInsWebConfigurationFile web;
    web.SetValue("DVLLVA", "[0.5,-1.2,3]");
    web.SetValue("DVLCAL", "[0.2,-0.1,1.5,0.8]");
    web.SetValue("DVLTAM", "[0.3,1800]");
    web.SetValue("ODOLVA", "[1,2]"); // missing item: lever arm unchanged
    web.SetValue("ODOCAL", "[0.2,-0.1,1.5,0.8]");
    web.SetValue("USBL1LVA", "[4,5,6]");
    web.SetValue("USBL1Conf", "[CODE9,x]");

    CVlmSensorDvl dvl;
    EXPECT_TRUE(dvl.ImportWebConfiguration(web, 4));
    EXPECT_EQ(dvl.m_leverArm->m_x, 0.5);
    EXPECT_EQ(dvl.m_leverArm->m_y, -1.2);
    EXPECT_EQ(dvl.m_leverArm->m_z, 3.0);
    EXPECT_EQ(dvl.m_misalignment->m_heading, 1.5);
    EXPECT_EQ(dvl.m_misalignment->m_roll, 0.2);
    EXPECT_EQ(dvl.m_misalignment->m_pitch, -0.1);
    EXPECT_EQ(dvl.m_scaleFactor, 0.008);
    EXPECT_EQ(dvl.m_currentModel->m_amplitude, 0.3);
    EXPECT_EQ(dvl.m_currentModel->m_time, 1800.0);

    CVlmSensorOdometer odometer;
    // Seeding 9 shows that the two-item ODOLVA list is ignored rather than zeroing the lever arm.
    odometer.m_leverArm->m_x = 9;
    EXPECT_TRUE(odometer.ImportWebConfiguration(web, 11));
    EXPECT_EQ(odometer.m_leverArm->m_x, 9.0);
    EXPECT_EQ(odometer.m_misalignment->m_heading, 1.5);
    EXPECT_EQ(odometer.m_scaleFactor, 0.8);

    CVlmSensorUsbl usbl;
    // Code 9 reads the USBL1 keys, and the transponder code is the first item of USBL1Conf, taken
    // as text.
    EXPECT_TRUE(usbl.ImportWebConfiguration(web, 9));
    EXPECT_EQ(usbl.m_leverArm->m_z, 6.0);
    EXPECT_EQ(usbl.m_transponderCode, "CODE9");

    CVlmSensorGps gps;
    EXPECT_TRUE(gps.ImportWebConfiguration(web, 5)); // no key for code 5: nothing changes
    EXPECT_EQ(gps.m_leverArm->m_x, 0.0);
}

// Lists that are too short are skipped, yet the import still reports success, so the fields keep
// their constructed defaults, including the 3600 s current time.
TEST(WebImport, PartialCalibrationChangesNothing) {
    CInsWebConfigurationFile web;
    web.SetValue("DVLCAL", "[0.2,-0.1,1.5]");
    web.SetValue("DVLTAM", "[0.3]");
    CVlmSensorDvl dvl;
    EXPECT_TRUE(dvl.ImportWebConfiguration(web, 4));
    EXPECT_EQ(dvl.m_misalignment->m_heading, 0.0);
    EXPECT_EQ(dvl.m_scaleFactor, 0.0);
    EXPECT_EQ(dvl.m_currentModel->m_time, 3600.0);
}

class IniImport : public testing::Test {
protected:
    // Every call writes the same ins.ini, so a later Write replaces the file that an earlier
    // returned path still names.
    std::string Write(const std::string& text) {
        const std::string path = (m_dir / "ins.ini").string();
        testsupport::WriteFileBytes(path, text);
        return path;
    }
    testsupport::TempDir m_dir;
};

TEST_F(IniImport, LeverArmOfTheSimpleKinds) {
    // Section and key names match regardless of case, and both CRLF and LF line ends are accepted.
    // The Depth lever arm has only two items.
    const std::string ini = Write("[Gps1]\r\nLvArm = 0.5,-1.2,3\r\n[Depth]\nlvarm=0.5,-1.2\n");
    CVlmSensorGps gps;
    EXPECT_TRUE(gps.ImportIniConfiguration(ini, "gps1"));
    EXPECT_EQ(gps.m_leverArm->m_y, -1.2);
    CVlmSensorDepth depth;
    depth.m_leverArm->m_x = 7;
    // A short lever arm makes the import fail without touching the seeded value, whereas a missing
    // section (Lbl below) succeeds.
    EXPECT_FALSE(depth.ImportIniConfiguration(ini, "Depth"));
    EXPECT_EQ(depth.m_leverArm->m_x, 7.0);
    CVlmSensorLbl lbl;
    EXPECT_TRUE(lbl.ImportIniConfiguration(ini, "Missing"));
}

TEST_F(IniImport, DvlMisalignmentScaleAndCurrent) {
    // The INI Mesalign order differs from the web list: heading, roll, pitch, then the scale item,
    // again divided by 100 for the DVL.
    const std::string ini = Write("[Dvl]\nLvArm=1,,2,3\nMesalign=1.5,0.2,-0.1,0.8\n");
    CVlmSensorDvl dvl;
    EXPECT_TRUE(dvl.ImportIniConfiguration(ini, "Dvl"));
    EXPECT_EQ(dvl.m_leverArm->m_y, 2.0); // consecutive commas count as one
    EXPECT_EQ(dvl.m_misalignment->m_heading, 1.5);
    EXPECT_EQ(dvl.m_misalignment->m_roll, 0.2);
    EXPECT_EQ(dvl.m_misalignment->m_pitch, -0.1);
    EXPECT_EQ(dvl.m_scaleFactor, 0.008);
    EXPECT_EQ(dvl.m_currentModel->m_time, 0.0); // "System" has no "ModeleCourrant": "0,0"
    EXPECT_EQ(dvl.m_currentModel->m_amplitude, 0.0);

    // The current model comes from the ModeleCourrant key of a System section, time first and then
    // amplitude, not from the sensor's own section.
    const std::string withCurrent = Write("[System]\nModeleCourrant=1200,0.4\n[Dvl]\nMesalign=1,2,3,4\n");
    EXPECT_TRUE(dvl.ImportIniConfiguration(withCurrent, "Dvl"));
    EXPECT_EQ(dvl.m_currentModel->m_time, 1200.0);
    EXPECT_EQ(dvl.m_currentModel->m_amplitude, 0.4);

    CVlmSensorDvl missing;
    // A file that does not exist makes the import fail.
    EXPECT_FALSE(missing.ImportIniConfiguration((m_dir / "none.ini").string(), "Dvl"));
}

TEST_F(IniImport, PlatformOrientationStopsAtAMissingMisalignment) {
    // The INS lever arm is read before the missing INSMesalign stops the import, so the later
    // platform keys are never applied.
    const std::string ini = Write("[Plat]\nINSLvArm=1,2,3\nPlatformLvArm=4,5,6\nPlatformMesalign=7,8,9\n");
    CVlmSensorPlatformOrientation platform;
    EXPECT_FALSE(platform.ImportIniConfiguration(ini, "Plat"));
    EXPECT_EQ(platform.m_insLeverArm->m_z, 3.0);
    EXPECT_EQ(platform.m_platformLeverArm->m_x, 0.0);

    // With no lever arm keys present the import still succeeds, so only the misalignment keys are
    // required here.
    const std::string full = Write("[Plat]\nINSMesalign=1,2,3\nPlatformMesalign=7,8,9\n");
    EXPECT_TRUE(platform.ImportIniConfiguration(full, "Plat"));
    EXPECT_EQ(platform.m_insMisalignment->m_pitch, 3.0);
    EXPECT_EQ(platform.m_platformMisalignment->m_heading, 7.0);
}

TEST_F(IniImport, UsblTransponderCodeAndOdometer) {
    // Quotes around TpCode are stripped while the inner space is kept. The odometer scale item 50
    // becomes 0.5.
    const std::string ini = Write("[Usbl]\nTpCode=\"A 12\"\n[Odo]\nMesalign=1,2,3,50\n");
    CVlmSensorUsbl usbl;
    usbl.m_transponderCode = "old";
    EXPECT_TRUE(usbl.ImportIniConfiguration(ini, "Usbl"));
    EXPECT_EQ(usbl.m_transponderCode, "A 12");
    // Unlike the other fields, the transponder code is cleared to empty when the section is
    // absent.
    EXPECT_TRUE(usbl.ImportIniConfiguration(ini, "Other"));
    EXPECT_EQ(usbl.m_transponderCode, "");

    CVlmSensorOdometer odometer;
    EXPECT_TRUE(odometer.ImportIniConfiguration(ini, "Odo"));
    EXPECT_EQ(odometer.m_scaleFactor, 0.5);

    CVlmSensorEventMarker marker;
    // The event marker only has to report success on a section that lacks any of its keys.
    EXPECT_TRUE(marker.ImportIniConfiguration(ini, "Odo"));
}

} // namespace
