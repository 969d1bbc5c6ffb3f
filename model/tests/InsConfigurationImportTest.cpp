/*
 * Tests how CVlmSimulationParameters imports an INS configuration, both from INI text and from the
 * web key/value form, and tests the equipment-code table of CVlmTavixType. The fixture writes one
 * main input file whose channel list has no DVL or LBL channel, so imports must skip those
 * sensors. Each table case builds fresh parameters and runs the import. It then compares the
 * boolean result and runs an optional check on the parameters, which shows what an import leaves
 * set when it stops early.
 */
#include "EditorFixtures.h"

#include "common/insconfig/InsWebConfigurationFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Metier_Velmar;
using namespace editortest;
using Persistance::CInsWebConfigurationFile;

namespace {

// What every importable INI file needs besides the case's own lines.
const std::string kRequired = "[Usine]\nCRT=0.1,0.2,0.3\n[System]\nbias=1,2,3\nAxisor=5\n";

// Collects the runtime class names of the imported sensors in stored order, so one expectation
// checks both which sensors exist and their order.
std::vector<std::string> SensorKinds(const CVlmSimulationParameters& parameters)
{
    std::vector<std::string> kinds;
    for (const auto& sensor : parameters.m_sensors)
        kinds.push_back(sensor->GetRuntimeClass()->m_lpszClassName);
    return kinds;
}

class InsImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These channels decide which sensor sections can be imported. DVL and LBL are absent, so
        // those sections find no channel.
        mainInput = WriteMainInput(dir, "main.velin",
                                   {Persistance_Kvf_Velin::E_velinImu, Persistance_Kvf_Velin::E_velinGps1,
                                    Persistance_Kvf_Velin::E_velinGps2, Persistance_Kvf_Velin::E_velinGps3,
                                    Persistance_Kvf_Velin::E_velinDepth, Persistance_Kvf_Velin::E_velinUsbl1,
                                    Persistance_Kvf_Velin::E_velinOdometer, Persistance_Kvf_Velin::E_velinEMLog1});
        ASSERT_FALSE(mainInput.empty());
    }
    // Each call overwrites the same ins.txt, so a returned path is only good until the next case
    // writes.
    std::string WriteIni(const std::string& text)
    {
        const std::string path = (dir / "ins.txt").string();
        EXPECT_TRUE(testsupport::WriteFileBytes(path, text));
        return path;
    }

    testsupport::TempDir dir;
    std::string mainInput;
};

} // namespace

TEST_F(InsImportTest, IniForm)
{
    struct Case {
        const char* name;
        std::string text;
        bool result;
        std::function<void(const CVlmSimulationParameters&)> check;
    };
    // The expectations fix part of the INI reading order: CRT is read before bias, bias and the
    // lever arms are read before Axisor, and the position is read before the sea state.
    const Case cases[] = {
        {"no position: 0,0,0", kRequired, true,
         [](const CVlmSimulationParameters& p) {
             EXPECT_EQ(p.m_referencePosition.m_latitude, 0.0);
             EXPECT_EQ(p.m_referencePosition.m_longitude, 0.0);
             EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 5);
             EXPECT_EQ(p.m_insConfiguration->m_fineMisalignment->m_roll, 2.0);
             EXPECT_EQ(p.m_insConfiguration->m_factoryMisalignment->m_pitch, 0.3);
             EXPECT_EQ(p.m_insConfiguration->m_insType->m_equipment, 9); // "Type" missing: row 9
             EXPECT_EQ(p.m_insConfiguration->m_insType->m_housing, 2);
             EXPECT_TRUE(p.m_sensors.empty());
         }},
        {"longitude above 180", kRequired + "Position=45.5,200,10\nSeaState=2\n", true,
         [](const CVlmSimulationParameters& p) {
             EXPECT_EQ(p.m_referencePosition.m_latitude, 45.5);
             // 200 is wrapped into (-180, 180] as 200 - 360 = -160. The next case shows that the
             // lower side is not wrapped.
             EXPECT_EQ(p.m_referencePosition.m_longitude, -160.0);
             EXPECT_EQ(p.m_referencePosition.m_altitude, 10.0);
             EXPECT_EQ(p.m_seaState, 2);
         }},
        {"longitude below -180 kept", kRequired + "Position=45.5,-200,10\n", true,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_referencePosition.m_longitude, -200.0); }},
        {"longitude of whole turns", kRequired + "Position=1,540,0\n", true,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_referencePosition.m_longitude, 180.0); }},
        {"huge longitude ends", kRequired + "Position=1,1e300,0\n", true,
         [](const CVlmSimulationParameters& p) {
             // Whatever the wrapping does with 1e300, the result must land in (-180, 180]. In the
             // case above, 540 wraps to 180, the upper end, which is kept.
             const double lon = p.m_referencePosition.m_longitude;
             EXPECT_TRUE(lon > -180.0 && lon <= 180.0) << lon;
         }},
        {"sea state 4 ignored", kRequired + "SeaState=4\n", true,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_seaState, 0); }},
        {"bias missing", "[Usine]\nCRT=0,0,0\n[System]\nAxisor=5\n", false,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 0); }},
        {"factory misalignment bad: bias not read", "[Usine]\nCRT=0,x,0\n[System]\nbias=1,2,3\nAxisor=5\n", false,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_insConfiguration->m_fineMisalignment->m_roll, 0.0); }},
        {"axisor 30 stored", "[Usine]\nCRT=0,0,0\n[System]\nbias=1,2,3\nAxisor=30\n", true,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 30); }},
        {"axisor not a number", "[Usine]\nCRT=0,0,0\n[System]\nbias=1,2,3\nAxisor=five\n", false, nullptr},
        {"type 99", kRequired + "[Info]\nType=99\n", true,
         [](const CVlmSimulationParameters& p) {
             // Type 99 is not in the table, so every field of the type comes out 0. A missing Type
             // key instead gives row 9, as in the first case.
             const CVlmTavixType& t = *p.m_insConfiguration->m_insType;
             EXPECT_EQ(t.m_equipment + t.m_housing + t.m_gyroClass + t.m_accelerometerClass + t.m_saturation
                           + t.m_algorithm,
                       0);
         }},
        {"type 6", kRequired + "[Info]\nType=6\n[Cog]\nLvArm=1,2,3\n", true,
         [](const CVlmSimulationParameters& p) {
             // Type 6 fills the housing and both sensor classes from its row. The LvArm in the
             // [Cog] section becomes the gravity-centre lever arm.
             const CVlmTavixType& t = *p.m_insConfiguration->m_insType;
             EXPECT_EQ(t.m_housing, 5);
             EXPECT_EQ(t.m_gyroClass, 3);
             EXPECT_EQ(t.m_accelerometerClass, 3);
             EXPECT_EQ(p.m_insConfiguration->m_gravityCentreLeverArm->m_z, 3.0);
         }},
        {"second lever arm bad: the later ones untouched",
         kRequired + "PriLvArm=1,2,3\nSecLvArmA=1,,\nSecLvArmB=7,8,9\n", false,
         [](const CVlmSimulationParameters& p) {
             // SecLvArmA=1,, yields only one number, so the import stops there. PriLvArm was
             // already set, while SecLvArmB and Axisor are never reached.
             EXPECT_EQ(p.m_insConfiguration->m_primaryLeverArm->m_y, 2.0);
             EXPECT_EQ(p.m_insConfiguration->m_secondaryLeverArmB->m_x, 0.0);
             EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 0);
         }},
        {"pieces between commas skipped", kRequired + "PriLvArm=,1,,2,3\n", true,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_insConfiguration->m_primaryLeverArm->m_z, 3.0); }},
        {"two GPS on the first GPS channel",
         kRequired + "[Gps]\nPort=1\nLvArm=1,1,1\n[Gps2]\nPort=2\nLvArm=2,2,2\n", true,
         [](const CVlmSimulationParameters& p) {
             // Port=2 still lands on GPS_1: both GPS sensors share one channel object, and the
             // second section's lever arm goes to the second sensor.
             ASSERT_EQ(p.m_sensors.size(), 2u);
             EXPECT_EQ(p.m_sensors[0]->m_channel, p.m_sensors[1]->m_channel);
             EXPECT_EQ(p.m_sensors[0]->m_channel->m_name, "GPS_1");
             EXPECT_EQ(static_cast<const CVlmSensorGps&>(*p.m_sensors[1]).m_leverArm->m_x, 2.0);
         }},
        {"DVL without a DVL channel: skipped, later sections imported",
         kRequired + "[Dvl]\nPort=3\n[Usbl1]\nPort=1\nTpCode=B7\n[Depth]\nPort=4\n[Odo]\nPort=0\nMesalign=1,2,3,4\n",
         true,
         [](const CVlmSimulationParameters& p) {
             // The DVL section finds no channel and is skipped without failing, and the Usbl1 and
             // Depth sections after it are imported. The [Odo] section with Port=0 is left out
             // here, while the land-system case below creates the odometer.
             EXPECT_EQ(SensorKinds(p), (std::vector<std::string>{"CVlmSensorUsbl", "CVlmSensorDepth"}));
             EXPECT_EQ(static_cast<const CVlmSensorUsbl&>(*p.m_sensors[0]).m_transponderCode, "B7");
         }},
        {"land system without ports", kRequired + "[Info]\nType=15\n[Gps]\nPort=0\n[Gps2]\nPort=0\n[Odo]\nMesalign=1,2,3,50\n",
         true,
         [](const CVlmSimulationParameters& p) {
             // With Type 15, GPS and odometer are created with port 0. The fourth Mesalign value,
             // 50, comes out as a scale factor of 0.5, whereas the web ODOCAL value 50 gives 50.
             EXPECT_EQ(SensorKinds(p), (std::vector<std::string>{"CVlmSensorGps", "CVlmSensorOdometer"}));
             EXPECT_EQ(static_cast<const CVlmSensorOdometer&>(*p.m_sensors[1]).m_scaleFactor, 0.5);
         }},
        {"a sensor import that fails stops the import",
         kRequired + "[Gps]\nPort=1\nLvArm=1,2\n[Depth]\nPort=1\n", false,
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(SensorKinds(p), std::vector<std::string>{"CVlmSensorGps"}); }},
    };
    // Each case gets fresh parameters, because a failed import leaves the fields it read before
    // failing set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVlmSimulationParameters parameters(mainInput, "out.velout");
        EXPECT_EQ(parameters.ImportIniConfiguration(WriteIni(c.text)), c.result);
        if (c.check)
            c.check(parameters);
    }
}

TEST_F(InsImportTest, IniNumbersThatAreNotFiniteFailAtOnce)
{
    // inf, nan and -inf are spelled out, and 1e400 overflows a double. Each one must fail the
    // import at that value.
    for (const char* bad : {"inf", "1e400", "nan", "-inf"}) {
        SCOPED_TRACE(bad);
        {
            CVlmSimulationParameters parameters(mainInput, "out.velout");
            const std::string text = kRequired + "Position=1," + bad + ",0\nSeaState=2\n[Gps]\nPort=1\n";
            EXPECT_FALSE(parameters.ImportIniConfiguration(WriteIni(text)));
            EXPECT_EQ(parameters.m_seaState, 0); // nothing after the position
            EXPECT_EQ(parameters.m_insConfiguration->m_roughMisalignment, 0);
            EXPECT_TRUE(parameters.m_sensors.empty());
        }
        {
            CVlmSimulationParameters parameters(mainInput, "out.velout");
            const std::string text = kRequired + "PriLvArm=0," + bad + ",0\n[Gps]\nPort=1\n";
            EXPECT_FALSE(parameters.ImportIniConfiguration(WriteIni(text)));
            // The failed lever arm keeps a finite value, and the [Gps] section after it is never
            // read.
            EXPECT_TRUE(std::isfinite(parameters.m_insConfiguration->m_primaryLeverArm->m_y));
            EXPECT_TRUE(parameters.m_sensors.empty());
        }
        {
            CVlmSimulationParameters parameters(mainInput, "out.velout");
            const std::string text = kRequired + "[Gps]\nPort=1\nLvArm=0,0," + bad + "\n";
            EXPECT_FALSE(parameters.ImportIniConfiguration(WriteIni(text)));
            // Here the GPS sensor is created before its LvArm fails, so it stays in the list, with
            // a finite lever arm.
            ASSERT_EQ(parameters.m_sensors.size(), 1u);
            EXPECT_TRUE(std::isfinite(static_cast<CVlmSensorGps&>(*parameters.m_sensors[0]).m_leverArm->m_z));
        }
    }
}

TEST_F(InsImportTest, WebForm)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> values;
        std::function<void(const CVlmSimulationParameters&)> check;
    };
    const Case cases[] = {
        {"position not wrapped, heave 3", {{"MANPOS", "[45.5,200,10]"}, {"HeaveConf", "[3]"}},
         [](const CVlmSimulationParameters& p) {
             // Unlike the INI form, the web position is stored without wrapping, and HeaveConf 3
             // gives sea state 2.
             EXPECT_EQ(p.m_referencePosition.m_longitude, 200.0);
             EXPECT_EQ(p.m_referencePosition.m_latitude, 45.5);
             EXPECT_EQ(p.m_seaState, 2);
         }},
        {"partial position and heave 2 ignored", {{"MANPOS", "[45.5,200]"}, {"HeaveConf", "[2]"}},
         [](const CVlmSimulationParameters& p) {
             // A position with two numbers is dropped whole, and HeaveConf 2 leaves the sea state
             // at 0.
             EXPECT_EQ(p.m_referencePosition.m_latitude, 0.0);
             EXPECT_EQ(p.m_seaState, 0);
         }},
        {"non-finite position", {{"MANPOS", "[1,inf,2]"}},
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_referencePosition.m_latitude, 0.0); }},
        {"overflowing position", {{"MANPOS", "[1e400,1,2]"}},
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_referencePosition.m_longitude, 0.0); }},
        {"nan position", {{"MANPOS", "[1,2,nan]"}},
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_referencePosition.m_altitude, 0.0); }},
        {"misalignment, lever arms, orientation",
         {{"MesaCrt", "[0.1,0.2,0.3]"}, {"LVA", "[1,2,3,4,5,6,7,nan,9,10,11,12]"}, {"MesaOrient", "[23]"},
          {"COG", "[5,6,7]"}},
         [](const CVlmSimulationParameters& p) {
             // LVA holds four lever arms of three numbers each, in order primary, secondary A, B
             // and C, so the nan in the eighth item falls in arm B.
             const CVlmTavixConfiguration& c = *p.m_insConfiguration;
             EXPECT_EQ(c.m_fineMisalignment->m_pitch, 0.3);
             EXPECT_EQ(c.m_primaryLeverArm->m_z, 3.0);
             EXPECT_EQ(c.m_secondaryLeverArmA->m_x, 4.0);
             EXPECT_EQ(c.m_secondaryLeverArmB->m_x, 0.0); // one item bad: the whole arm kept
             EXPECT_EQ(c.m_secondaryLeverArmC->m_z, 12.0);
             // MesaOrient 23 is stored. The next case shows 30 is ignored here, while the INI
             // Axisor keeps 30.
             EXPECT_EQ(c.m_roughMisalignment, 23);
             EXPECT_EQ(c.m_gravityCentreLeverArm->m_y, 6.0);
         }},
        {"orientation 30 ignored", {{"MesaOrient", "[30]"}},
         [](const CVlmSimulationParameters& p) { EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 0); }},
        {"external sensors", {{"ExtSToSerial", "[9,1,1,1,1,1,1,1,1,0,0,1]"}, {"GPS2LVA", "[1,inf,3]"},
                              {"USBL0Conf", "[T1]"}, {"ODOCAL", "[1,2,3,50]"}},
         [](const CVlmSimulationParameters& p) {
             // DVL (4) and LBL (7) have no channel in the main input file.
             EXPECT_EQ(SensorKinds(p), (std::vector<std::string>{"CVlmSensorGps", "CVlmSensorGps", "CVlmSensorDepth",
                                                                 "CVlmSensorEMLog", "CVlmSensorUsbl",
                                                                 "CVlmSensorOdometer"}));
             // GPS2LVA contains inf, so the second GPS keeps a zero lever arm, and the import
             // still returns true.
             EXPECT_EQ(static_cast<const CVlmSensorGps&>(*p.m_sensors[1]).m_leverArm->m_x, 0.0);
             EXPECT_EQ(static_cast<const CVlmSensorUsbl&>(*p.m_sensors[4]).m_transponderCode, "T1");
             EXPECT_EQ(static_cast<const CVlmSensorOdometer&>(*p.m_sensors[5]).m_scaleFactor, 50.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills a new file object with only its own keys. Every web import is expected
        // to return true, even with bad values.
        CInsWebConfigurationFile file;
        for (const auto& [key, value] : c.values)
            file.SetValue(key, value);
        CVlmSimulationParameters parameters(mainInput, "out.velout");
        EXPECT_TRUE(parameters.ImportWebConfiguration(file));
        c.check(parameters);
    }
}

TEST(InsTypeTest, EquipmentCodeRows)
{
    CVlmTavixType type;
    // Code 14 fills a whole row, which includes the housing and the saturation.
    EXPECT_TRUE(type.SetEquipmentCode(14));
    EXPECT_EQ(type.m_equipment, 14);
    EXPECT_EQ(type.m_housing, 6);
    EXPECT_EQ(type.m_saturation, 3);
    // Codes outside the table still return true but leave the previous row, here 14, in place.
    for (int unknown : {0, 17, 99, -1}) {
        EXPECT_TRUE(type.SetEquipmentCode(unknown));
        EXPECT_EQ(type.m_equipment, 14) << unknown;
        EXPECT_EQ(type.m_saturation, 3) << unknown;
    }
    // A known code replaces the whole row again, so gyro class and housing follow code 1.
    EXPECT_TRUE(type.SetEquipmentCode(1));
    EXPECT_EQ(type.m_gyroClass, 1);
    EXPECT_EQ(type.m_housing, 2);
}
