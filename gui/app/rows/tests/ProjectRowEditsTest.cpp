/*
 * Checks that each edit made through the processing tree's rows becomes the expected change of the
 * project model, with an exact list of document hints, no message shown and the document marked
 * modified. The main test is a table of EditCase entries: for each one a fresh ProcessingFixture
 * is built, the hints recorded during construction are cleared, then edit runs, then check, and
 * the hints are compared. Many cases first set neighbouring values in adjust so that check can
 * show an edit of one component keeps the others. The remaining tests cover the channel chooser
 * with cancel and the remove-file question, the rough misalignment chooser, and text that does not
 * read.
 */
#include "ProcessingFixture.h"

#include "gui/app/dialogs/model/DataFileChannelChooserArguments.h"
#include "gui/app/dialogs/model/RoughMisalignmentChoice.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "gui/app/rows/ItmRoughMisalignment.h"
#include "gui/app/rows/ItmSimulationParameters.h"
#include "gui/app/rows/ItmStdDevInstructions.h"
#include "gui/app/rows/ItmTavixConfiguration.h"
#include "gui/app/rows/ItmVectorSections.h"

#include <array>

using namespace processingtest;

namespace {

using Labels = std::vector<std::string>;
using Persistance_Kvf_Velin::E_velinGps2;

// Short local name for the fixture's lookup of a sensor's row.
CItmSensor* RowOf(ProcessingFixture& f, const CVlmSensor* sensor)
{
    return f.SensorRow(sensor);
}

// Gathers x, y and z so a whole lever arm can be compared against a Triple in one expectation.
std::array<double, 3> Values(const CLeverArm& value)
{
    return {value.m_x, value.m_y, value.m_z};
}

// Heading, roll, pitch order, so {4, -5, 6} below means only the roll became -5.
std::array<double, 3> Values(const CMisalignment& value)
{
    return {value.m_heading, value.m_roll, value.m_pitch};
}

using Triple = std::array<double, 3>;

// Builds the text the simulation-time adaptor would show for a span, so a test can type a To value
// in the form the row displays.
std::string SimulationTime(ProcessingFixture& f, const CDateTimeSpan& span)
{
    std::string text;
    f.adaptors.GetSimulationTimeAdaptor().Format(f.Parameters(), text, span);
    return text;
}

// One row of the edit table, run by the loop at the end of the main test.
struct EditCase {
    // Shown by SCOPED_TRACE so a failing expectation names its case.
    const char* name;
    // Builds the fixture in expert mode, which some rows need in order to exist.
    bool expert;
    // Changes the project before the tree is built; an empty function means the fixture's project
    // as it is.
    std::function<void(CVlmProject&, const SProjectFiles&)> adjust;
    // The user actions on rows: typing, choosing or browsing.
    std::function<void(ProcessingFixture&)> edit;
    // Reads the model, and sometimes rows, after the edit.
    std::function<void(ProcessingFixture&)> check;
    // The exact hints the edit must send, compared in order and count against those recorded after
    // construction.
    std::vector<int> hints;
};

// Returns the first sensor of the requested kind in project order, or null when there is none; the
// callers here dereference the result, so they rely on the fixture's project holding that kind.
template <class Kind> Kind* First(CVlmProject& project)
{
    for (const auto& sensor : project.GetParameters()->m_sensors)
        if (auto* kind = dynamic_cast<Kind*>(sensor.get()))
            return kind;
    return nullptr;
}

// Gives the DVL's fields distinct values so ExpectDvl can show an edit of one field carried all
// the others along.
void SetDvl(CVlmProject& project, const SProjectFiles&)
{
    CVlmSensorDvl* dvl = First<CVlmSensorDvl>(project);
    *dvl->m_leverArm = CLeverArm(1, 2, 3);
    *dvl->m_misalignment = CMisalignment(0.1, 0.2, 0.3);
    dvl->m_scaleFactor = 0.01;
    dvl->m_currentModel->m_amplitude = 0.2;
    dvl->m_currentModel->m_time = 100;
    dvl->m_speedBias->m_x = 0.01;
    dvl->m_speedBias->m_y = 0.02;
    dvl->m_speedBias->m_z = 0.03;
    dvl->m_bottomTrackInstruction->m_mode = 1;
    dvl->m_bottomTrackInstruction->m_x = 0.1;
    dvl->m_bottomTrackInstruction->m_y = 0.2;
    dvl->m_bottomTrackInstruction->m_z = 0.3;
}

// Checks the values SetDvl set, with the scale factor and current time passed in since those are
// the two fields the DVL cases edit.
void ExpectDvl(ProcessingFixture& f, double scaleFactor, double time)
{
    const CVlmSensorDvl* dvl = f.Sensor<CVlmSensorDvl>();
    EXPECT_EQ(dvl->m_leverArm->m_z, 3);
    EXPECT_EQ(dvl->m_misalignment->m_pitch, 0.3);
    EXPECT_DOUBLE_EQ(dvl->m_scaleFactor, scaleFactor);
    EXPECT_DOUBLE_EQ(dvl->m_currentModel->m_amplitude, 0.2);
    EXPECT_DOUBLE_EQ(dvl->m_currentModel->m_time, time);
    EXPECT_DOUBLE_EQ(dvl->m_speedBias->m_x, 0.01);
    EXPECT_DOUBLE_EQ(dvl->m_speedBias->m_z, 0.03);
}

// Distinct values on both misalignments and the platform lever arm, so an edit of one can be
// checked not to disturb the others.
void SetMount(CVlmProject& project, const SProjectFiles&)
{
    CVlmSensorPlatformOrientation* mount = First<CVlmSensorPlatformOrientation>(project);
    *mount->m_insMisalignment = CMisalignment(1, 2, 3);
    *mount->m_platformMisalignment = CMisalignment(4, 5, 6);
    *mount->m_platformLeverArm = CLeverArm(7, 8, 9);
}

} // namespace

TEST(ProjectRowEditsTest, EveryEditBecomesOneChangeOfTheModel)
{
    // A unit typed with the number is converted on entry: 150 cm stores 1.5 for the LBL, and 5 %
    // stores 0.05 as the DVL scale factor.
    const EditCase cases[] = {
        {"GPS lever arm", false, {},
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorGps>()), {"Lever arm", "Length XV2"}), "2.5"); },
         [](ProcessingFixture& f) {
             // Only Y was typed; X stays at 1.5 as the fixture sets it, and Z at 0.
             EXPECT_EQ(Values(*f.Sensor<CVlmSensorGps>()->m_leverArm), (Triple{1.5, 2.5, 0}));
         },
         {12}},
        {"EM log lever arm", false, {},
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorEMLog>()), {"Lever arm", "Length XV1"}), "0.75"); },
         [](ProcessingFixture& f) { EXPECT_EQ(f.Sensor<CVlmSensorEMLog>()->m_leverArm->m_x, 0.75); }, {12}},
        {"depth lever arm", false, {},
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorDepth>()), {"Lever arm", "Length XV3"}), "-1"); },
         [](ProcessingFixture& f) { EXPECT_EQ(f.Sensor<CVlmSensorDepth>()->m_leverArm->m_z, -1); }, {12}},
        {"USBL lever arm", false, {},
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorUsbl>()), {"Lever arm", "Length XV1"}), "4"); },
         [](ProcessingFixture& f) { EXPECT_EQ(f.Sensor<CVlmSensorUsbl>()->m_leverArm->m_x, 4); }, {12}},
        {"LBL lever arm", false, {},
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorLbl>()), {"Lever arm", "Length XV1"}), "150 cm"); },
         [](ProcessingFixture& f) { EXPECT_DOUBLE_EQ(f.Sensor<CVlmSensorLbl>()->m_leverArm->m_x, 1.5); }, {12}},
        {"DVL scale factor sends all six values", false, SetDvl,
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorDvl>()), {"Scale factor"}), "5 %"); },
         [](ProcessingFixture& f) { ExpectDvl(f, 0.05, 100); }, {12}},
        {"DVL current time, expert", true, SetDvl,
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorDvl>()), {"Current modeling", "Time"}), "60"); },
         [](ProcessingFixture& f) { ExpectDvl(f, 0.01, 60); }, {12}},
        {"odometer misalignment sends its three values", false,
         [](CVlmProject& project, const SProjectFiles&) {
             // Lever arm and scale factor are set first so the check shows the heading edit keeps
             // them.
             CVlmSensorOdometer* odometer = First<CVlmSensorOdometer>(project);
             *odometer->m_leverArm = CLeverArm(1, 2, 3);
             odometer->m_scaleFactor = 0.5;
         },
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorOdometer>()), {"Misalignment", "Heading"}), "2"); },
         [](ProcessingFixture& f) {
             const CVlmSensorOdometer* odometer = f.Sensor<CVlmSensorOdometer>();
             EXPECT_EQ(odometer->m_misalignment->m_heading, 2);
             EXPECT_EQ(Values(*odometer->m_leverArm), (Triple{1, 2, 3}));
             EXPECT_EQ(odometer->m_scaleFactor, 0.5);
         },
         {12}},
        {"mount lever arm in standard mode keeps both misalignments", false, SetMount,
         [](ProcessingFixture& f) {
             // In standard mode an edit of the INS lever arm must leave both misalignments and the
             // platform lever arm as SetMount set them.
             Type(Find(RowOf(f, f.Sensor<CVlmSensorPlatformOrientation>()), {"INS to center of mount lever arm", "Length XV1"}),
                  "0.5");
         },
         [](ProcessingFixture& f) {
             const CVlmSensorPlatformOrientation* mount = f.Sensor<CVlmSensorPlatformOrientation>();
             EXPECT_EQ(mount->m_insLeverArm->m_x, 0.5);
             EXPECT_EQ(Values(*mount->m_insMisalignment), (Triple{1, 2, 3}));
             EXPECT_EQ(Values(*mount->m_platformMisalignment), (Triple{4, 5, 6}));
             EXPECT_EQ(Values(*mount->m_platformLeverArm), (Triple{7, 8, 9}));
         },
         {12}},
        {"mount misalignment in expert mode", true, SetMount,
         [](ProcessingFixture& f) {
             // Expert mode shows the platform misalignment rows; a roll edit keeps the heading and
             // pitch and leaves the INS misalignment alone.
             Type(Find(RowOf(f, f.Sensor<CVlmSensorPlatformOrientation>()), {"Misalignment with respect to vehicle axis", "Roll"}),
                  "-5");
         },
         [](ProcessingFixture& f) {
             const CVlmSensorPlatformOrientation* mount = f.Sensor<CVlmSensorPlatformOrientation>();
             EXPECT_EQ(Values(*mount->m_platformMisalignment), (Triple{4, -5, 6}));
             EXPECT_EQ(Values(*mount->m_insMisalignment), (Triple{1, 2, 3}));
         },
         {12}},
        {"event id", false, {},
         [](ProcessingFixture& f) { Type(Find(RowOf(f, f.Sensor<CVlmSensorEventMarker>()), {"Event Id"}), "7"); },
         [](ProcessingFixture& f) { EXPECT_EQ(f.Sensor<CVlmSensorEventMarker>()->m_eventId, "7"); }, {12}},
        {"synchronized output No stores false", false, {},
         [](ProcessingFixture& f) { Choose(Find(RowOf(f, f.Sensor<CVlmSensorGps>()), {"Synchronized output"}), 1); },
         [](ProcessingFixture& f) {
             // Choice index 1 stores false and reads back as No.
             EXPECT_FALSE(f.Sensor<CVlmSensorGps>()->m_synchronizedOutput);
             EXPECT_EQ(ValueOf(Find(RowOf(f, f.Sensor<CVlmSensorGps>()), {"Synchronized output"})), "No");
         },
         {10}},
        {"sensor time offset", false, {},
         [](ProcessingFixture& f) {
             // FormatSpan gives text in the time-offset form, so 5 s is stored as 5 * kSecond
             // ticks.
             Type(Find(RowOf(f, f.Sensor<CVlmSensorDepth>()), {"Time offset"}), FormatSpan(f.adaptors, CDateTimeSpan(5 * kSecond)));
         },
         [](ProcessingFixture& f) { EXPECT_EQ(f.Sensor<CVlmSensorDepth>()->m_timeOffset.GetTicks(), 5 * kSecond); }, {9}},
        {"data file time offset", false, {},
         [](ProcessingFixture& f) {
             // A data file's offset may be negative: -2 s is stored as -2 * kSecond ticks.
             Type(Find(f.Top("Data files"), {"External file", "Time offset"}), FormatSpan(f.adaptors, CDateTimeSpan(-2 * kSecond)));
         },
         [](ProcessingFixture& f) { EXPECT_EQ(f.Extra()->m_timeOffset.GetTicks(), -2 * kSecond); }, {8}},
        {"heave in real time adds the sea state", false,
         [](CVlmProject& project, const SProjectFiles&) { project.GetParameters()->m_seaState = 1; },
         [](ProcessingFixture& f) { Choose(Find(f.Top("Simulation parameters"), {"Heave calculation"}), 1); },
         [](ProcessingFixture& f) {
             // With sea state 1 set beforehand, choosing heave 1 adds a Sea state child that shows
             // that state's text.
             EXPECT_EQ(f.Parameters().m_heaveAlgorithm, 1);
             EXPECT_EQ(ValueOf(Find(f.Top("Simulation parameters"), {"Heave calculation", "Sea state"})), "Moderate (<2.5 m)");
         },
         {6}},
        {"other heave values take it away", false,
         [](CVlmProject& project, const SProjectFiles&) { project.GetParameters()->m_heaveAlgorithm = 1; },
         [](ProcessingFixture& f) {
             // Sea state exists only while heave is 1: choosing 2 removes it, 1 brings it back and
             // 0 removes it again, and each of the three choices records its own hint.
             ASSERT_NE(Find(f.Top("Simulation parameters"), {"Heave calculation", "Sea state"}), nullptr);
             Choose(Find(f.Top("Simulation parameters"), {"Heave calculation"}), 2);
             EXPECT_EQ(Find(f.Top("Simulation parameters"), {"Heave calculation", "Sea state"}), nullptr);
             Choose(Find(f.Top("Simulation parameters"), {"Heave calculation"}), 1);
             Choose(Find(f.Top("Simulation parameters"), {"Heave calculation"}), 0);
         },
         [](ProcessingFixture& f) {
             EXPECT_EQ(f.Parameters().m_heaveAlgorithm, 0);
             EXPECT_TRUE(ChildLabels(Find(f.Top("Simulation parameters"), {"Heave calculation"})).empty());
         },
         {6, 6, 6}},
        {"sea state 4 is Automatic", false,
         [](CVlmProject& project, const SProjectFiles&) { project.GetParameters()->m_heaveAlgorithm = 1; },
         [](ProcessingFixture& f) { Choose(Find(f.Top("Simulation parameters"), {"Heave calculation", "Sea state"}), 4); },
         [](ProcessingFixture& f) {
             // Choice 4 stores 4 and reads as Automatic.
             EXPECT_EQ(f.Parameters().m_seaState, 4);
             EXPECT_EQ(ValueOf(Find(f.Top("Simulation parameters"), {"Heave calculation", "Sea state"})), "Automatic");
         },
         {6}},
        {"an altitude edit keeps longitude, latitude and the code", false,
         [](CVlmProject& project, const SProjectFiles&) {
             // Longitude, latitude, altitude and code are set to distinct values so the altitude
             // edit can be checked against the other three.
             project.GetParameters()->m_referencePosition = Metier_Positioning::CPosition(-4.5, 48.25, 3.0, 7);
         },
         [](ProcessingFixture& f) { Type(Find(f.Top("Simulation parameters"), {"Reference position", "Altitude"}), "12.5"); },
         [](ProcessingFixture& f) {
             const Metier_Positioning::CPosition& p = f.Parameters().m_referencePosition;
             EXPECT_EQ(p.m_longitude, -4.5);
             EXPECT_EQ(p.m_latitude, 48.25);
             EXPECT_EQ(p.m_altitude, 12.5);
             EXPECT_EQ(p.m_code, 7);
         },
         {6}},
        {"algorithm and default output rate", false, {},
         [](ProcessingFixture& f) {
             // Two edits on one section give two hints, one for each.
             Choose(Find(f.Top("Simulation parameters"), {"Algorithm"}), 1);
             Type(Find(f.Top("Simulation parameters"), {"Default output rate"}), "0.2");
         },
         [](ProcessingFixture& f) {
             EXPECT_EQ(f.Parameters().m_processingMode, 1);
             EXPECT_EQ(f.Parameters().m_defaultOutputRate, 0.2);
         },
         {6, 6}},
        {"ZUPT modes 5 and 6", false, {},
         [](ProcessingFixture& f) {
             // The model is read between the choices so mode 5 is seen stored before 6 replaces
             // it; mode 6 then reads as ANC.
             Choose(Find(f.Top("ZUPT collection")->GetChildren().front(), {"Mode"}), 5);
             EXPECT_EQ(f.Parameters().m_zupts.front()->m_mode, 5);
             Choose(Find(f.Top("ZUPT collection")->GetChildren().front(), {"Mode"}), 6);
         },
         [](ProcessingFixture& f) {
             EXPECT_EQ(f.Parameters().m_zupts.front()->m_mode, 6);
             EXPECT_EQ(ValueOf(Find(f.Top("ZUPT collection")->GetChildren().front(), {"Mode"})), "ANC");
         },
         {18, 18}},
        {"To alone sends the old mode and From", false,
         [](CVlmProject& project, const SProjectFiles&) { project.GetParameters()->m_zupts.front()->m_begin = CDateTimeSpan(kSecond); },
         [](ProcessingFixture& f) {
             // Only To is typed; the check shows the mode stays 3 and From stays the one second
             // set in adjust, so the edit carries the old values along.
             Type(Find(f.Top("ZUPT collection")->GetChildren().front(), {"To"}), SimulationTime(f, CDateTimeSpan(90 * kSecond)));
         },
         [](ProcessingFixture& f) {
             const CVlmZupt& zupt = *f.Parameters().m_zupts.front();
             EXPECT_EQ(zupt.m_mode, 3);
             EXPECT_EQ(zupt.m_begin.GetTicks(), kSecond);
             EXPECT_EQ(zupt.m_end.GetTicks(), 90 * kSecond);
         },
         {18}},
        {"altitude mode and rejection instruction", false, {},
         [](ProcessingFixture& f) {
             // Edits on two different collections record two different hints, in the order of the
             // edits.
             Choose(Find(f.Top("Altitude mode collection")->GetChildren().front(), {"Mode"}), 3);
             Choose(Find(RowOf(f, f.Sensor<CVlmSensorGps>()), {"Horizontal rejections", "Rejection", "Mode"}), 1);
         },
         [](ProcessingFixture& f) {
             EXPECT_EQ(f.Parameters().m_altitudeModes.front()->m_mode, 3);
             EXPECT_EQ(f.Sensor<CVlmSensorGps>()->m_rejectionGroups[0]->m_instructions[0]->m_mode, 1);
             // After a mode change the rejection's end still reads 600 s, so the period is carried
             // along.
             EXPECT_EQ(f.Sensor<CVlmSensorGps>()->m_rejectionGroups[0]->m_instructions[0]->m_end.GetTicks(), 600 * kSecond);
         },
         {20, 5}},
        {"output rate value", false, {},
         [](ProcessingFixture& f) { Type(Find(f.Top("Output rate collection")->GetChildren().front(), {"Value"}), "2"); },
         [](ProcessingFixture& f) {
             EXPECT_EQ(f.Parameters().m_outputRates.front()->m_rate, 2.0);
             // After a value edit the period's end still reads 60 s.
             EXPECT_EQ(f.Parameters().m_outputRates.front()->m_end.GetTicks(), 60 * kSecond);
         },
         {19}},
        {"GPS Live to User defined shows the stored values and back", true,
         [](CVlmProject& project, const SProjectFiles&) {
             // Distinct stored values, so switching to User defined can be seen to show them
             // rather than defaults.
             CVlmGpsStdDevInstruction& i = *First<CVlmSensorGps>(project)->m_instruction;
             i.m_latitude = 1.5;
             i.m_longitude = 2.5;
             i.m_crossvariance = 0.25;
             i.m_altitude = 3.5;
         },
         [](ProcessingFixture& f) {
             CHGItem* mode = Find(RowOf(f, f.Sensor<CVlmSensorGps>()), {"Standard deviation", "Default", "Mode"});
             // Choosing mode 1 shows the four stored values formatted by their adaptors; choosing
             // 0 hides them, yet the model keeps them, including the 4 typed for longitude; three
             // actions, three hints.
             Choose(mode, 1);
             EXPECT_EQ(ChildLabels(mode), (Labels{"Latitude", "Longitude", "Crossvariance", "Altitude"}));
             EXPECT_EQ(ValueOf(Find(mode, {"Latitude"})), Format(f.adaptors.GetDistanceAdaptor(), 1.5));
             EXPECT_EQ(ValueOf(Find(mode, {"Altitude"})), Format(f.adaptors.GetAltitudeAdaptor(), 3.5));
             Type(Find(mode, {"Longitude"}), "4");
             Choose(mode, 0);
             EXPECT_TRUE(ChildLabels(mode).empty());
         },
         [](ProcessingFixture& f) {
             const CVlmGpsStdDevInstruction& i = *f.Sensor<CVlmSensorGps>()->m_instruction;
             EXPECT_EQ(i.m_mode, 0);
             EXPECT_EQ(i.m_latitude, 1.5);
             EXPECT_EQ(i.m_longitude, 4);
             EXPECT_EQ(i.m_crossvariance, 0.25);
         },
         {37, 37, 37}},
        {"a DVL value sends the other two", true, SetDvl,
         [](ProcessingFixture& f) {
             // Editing Y must send X and Z as SetDvl set them, and keep mode 1 and the default
             // flag.
             Type(Find(RowOf(f, f.Sensor<CVlmSensorDvl>()), {"Bottom track standard deviation", "Default", "Mode", "Y"}), "0.5");
         },
         [](ProcessingFixture& f) {
             const CVlmDvlStdDevInstruction& i = *f.Sensor<CVlmSensorDvl>()->m_bottomTrackInstruction;
             EXPECT_EQ(i.m_x, 0.1);
             EXPECT_EQ(i.m_y, 0.5);
             EXPECT_EQ(i.m_z, 0.3);
             EXPECT_EQ(i.m_mode, 1);
             EXPECT_TRUE(i.m_default);
         },
         {36}},
        {"single-value instructions go through the document", true,
         [](CVlmProject& project, const SProjectFiles&) { First<CVlmSensorDepth>(project)->m_instruction->m_default = false; },
         [](ProcessingFixture& f) {
             // Depth is made non-default so its section shows From and To; the other sensors stay
             // default and show only Mode. Each sensor kind sends its own hint, six hints for six
             // actions.
             CHGItem* depth = Find(RowOf(f, f.Sensor<CVlmSensorDepth>()), {"Standard deviation", "Default"});
             EXPECT_EQ(ChildLabels(depth), (Labels{"Mode", "From", "To"}));
             Choose(Find(depth, {"Mode"}), 1);
             Type(Find(depth, {"Mode", "Value"}), "0.3");
             Choose(Find(RowOf(f, f.Sensor<CVlmSensorEMLog>()), {"Standard deviation", "Default", "Mode"}), 1);
             Choose(Find(RowOf(f, f.Sensor<CVlmSensorLbl>()), {"Standard deviation", "Default", "Mode"}), 1);
             Choose(Find(RowOf(f, f.Sensor<CVlmSensorUsbl>()), {"Standard deviation", "Default", "Mode"}), 1);
             Choose(Find(RowOf(f, f.Sensor<CVlmSensorOdometer>()), {"Standard deviation", "Default", "Mode"}), 1);
         },
         [](ProcessingFixture& f) {
             EXPECT_EQ(f.Sensor<CVlmSensorDepth>()->m_instruction->m_value, 0.3);
             EXPECT_EQ(f.Sensor<CVlmSensorEMLog>()->m_instruction->m_mode, 1);
             EXPECT_EQ(f.Sensor<CVlmSensorLbl>()->m_instruction->m_mode, 1);
             EXPECT_EQ(f.Sensor<CVlmSensorUsbl>()->m_instruction->m_mode, 1);
             EXPECT_EQ(f.Sensor<CVlmSensorOdometer>()->m_instruction->m_mode, 1);
             // Default instructions show no period.
             EXPECT_EQ(ChildLabels(Find(RowOf(f, f.Sensor<CVlmSensorLbl>()), {"Standard deviation", "Default"})),
                       (Labels{"Mode"}));
         },
         {39, 39, 41, 40, 38, 42}},
        {"GPS minimum values", true, {},
         [](ProcessingFixture& f) {
             // Only the altitude minimum changes; the latitude minimum keeps its 0.03.
             Type(Find(RowOf(f, f.Sensor<CVlmSensorGps>()), {"Standard deviation", "Minimum value", "Altitude"}), "0.5");
         },
         [](ProcessingFixture& f) {
             EXPECT_EQ(f.Sensor<CVlmSensorGps>()->m_threshold->m_altitude, 0.5);
             EXPECT_EQ(f.Sensor<CVlmSensorGps>()->m_threshold->m_latitude, 0.03);
         },
         {12}},
        {"INS lever arm and misalignment", false, {},
         [](ProcessingFixture& f) {
             // Two INS edits give two hints; the misalignment heading, not typed, stays 0.
             Type(Find(f.Top("INS configuration"), {"Secondary lever arm - B", "Length XV2"}), "1.25");
             Type(Find(f.Top("INS configuration"), {"User misalignment", "Pitch"}), "0.5");
         },
         [](ProcessingFixture& f) {
             const CVlmTavixConfiguration& c = *f.Parameters().m_insConfiguration;
             EXPECT_EQ(c.m_secondaryLeverArmB->m_y, 1.25);
             EXPECT_EQ(c.m_userMisalignment->m_pitch, 0.5);
             EXPECT_EQ(c.m_userMisalignment->m_heading, 0);
         },
         {7, 7}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for every case, so no edit can leak into the next case.
        ProcessingFixture f({.expert = c.expert, .adjust = c.adjust});
        // Hints sent while building the fixture are dropped so only the edit's hints are compared.
        f.hints.hints.clear();
        c.edit(f);
        c.check(f);
        EXPECT_EQ(f.hints.hints, c.hints);
        EXPECT_TRUE(f.ui.MessageIds().empty());
        // A case that expects hints must leave the document modified; a case with none passes
        // either way.
        EXPECT_TRUE(f.document->IsModified() || c.hints.empty());
    }
}

TEST(ProjectRowEditsTest, TheChannelBrowseRebindsTheSensorAndCancelChangesNothing)
{
    ProcessingFixture f;
    CVlmSensorGps* gps = f.Sensor<CVlmSensorGps>();
    CVlmDataFileChannel* old = gps->m_channel;
    CVlmDataFileChannel* chosen = f.Parameters().m_inputDataFile->FindChannelById(E_velinGps2);
    ASSERT_NE(chosen, nullptr);
    CItmSensor* row = RowOf(f, gps);

    std::vector<const Dialogue_Velmar::CDataFileChannelChooserArguments*> asked;
    // Decides what the scripted chooser returns; false makes the first browse act as a Cancel.
    bool confirm = false;
    // The sensor the chooser is expected to be opened for, switched to the second GPS further
    // down.
    const CVlmSensor* browsed = gps;
    f.ui.dialogHandler = [&](int id, Outils_Application::DialogArguments& arguments) {
        EXPECT_EQ(id, Dialogue_Velmar::IDD_DATA_FILE_CHANNEL_CHOOSER);
        auto& chooser = dynamic_cast<Dialogue_Velmar::CDataFileChannelChooserArguments&>(arguments);
        EXPECT_EQ(chooser.parameters, &f.Parameters());
        EXPECT_EQ(chooser.sensor, browsed);
        asked.push_back(&chooser);
        chooser.channel = chosen;
        return confirm;
    };
    // A cancelled choice leaves the channel, the row text and the hints as they were, even though
    // the handler wrote a channel into the arguments.
    Browse(row->GetChannelRow());
    EXPECT_EQ(gps->m_channel, old);
    EXPECT_EQ(ValueOf(row->GetChannelRow()), old->m_name);
    EXPECT_TRUE(f.hints.hints.empty());

    confirm = true;
    // A confirmed choice rebinds the sensor, updates the Channel row, shows the input file in the
    // Data file row and sends one hint.
    Browse(row->GetChannelRow());
    EXPECT_EQ(gps->m_channel, chosen);
    EXPECT_EQ(ValueOf(row->GetChannelRow()), chosen->m_name);
    EXPECT_EQ(ValueOf(row->GetDataFileRow()), f.files.input);
    EXPECT_EQ(f.hints.hints, (std::vector<int>{11}));

    // The second GPS leaves the additional file: asked whether to remove it (No keeps it).
    CVlmSensorGps* gps2 = f.Sensor<CVlmSensorGps>(1);
    browsed = gps2;
    chosen = f.Parameters().m_inputDataFile->FindChannelById(Persistance_Kvf_Velin::E_velinGps3);
    f.ui.messageAnswers.push_back(Outils_Application::MessageAnswer::No);
    // Browsing from the Data file row opens the same chooser, and the queued No answers the
    // question it raises.
    Browse(RowOf(f, gps2)->GetDataFileRow());
    EXPECT_EQ(gps2->m_channel, chosen);
    EXPECT_EQ(ValueOf(RowOf(f, gps2)->GetDataFileRow()), f.files.input);
    // Exactly one message was shown during the whole test.
    EXPECT_EQ(f.ui.MessageIds(), (std::vector<int>{325}));
    // Three chooser openings in all: the cancel, the confirm and the Data file browse.
    EXPECT_EQ(asked.size(), 3U);
}

TEST(ProjectRowEditsTest, TheRoughChooserCodeReachesTheModelInOneActionAndAllThreeAxes)
{
    ProcessingFixture f;
    // The scripted chooser answers code 9 whichever axis was browsed.
    f.ui.dialogHandler = [](int id, Outils_Application::DialogArguments& arguments) {
        EXPECT_EQ(id, Dialogue_Velmar::IDD_ROUGH_MISALIGNMENT);
        dynamic_cast<Dialogue_Velmar::CRoughMisalignmentChooserArguments&>(arguments).code = 9;
        return true;
    };
    auto* ins = f.tree->GetTavixConfiguration();
    // Browsing axis 1 stores one code for the whole misalignment with one hint, and each axis row
    // reads that code in its own way.
    Browse(ins->GetRoughRow(1));
    EXPECT_EQ(f.Parameters().m_insConfiguration->m_roughMisalignment, 9);
    EXPECT_EQ(f.hints.hints, (std::vector<int>{7}));
    EXPECT_EQ(ValueOf(ins->GetRoughRow(0)), "Left side");
    EXPECT_EQ(ValueOf(ins->GetRoughRow(1)), "Top side");
    EXPECT_EQ(ValueOf(ins->GetRoughRow(2)), "Front side");
}

TEST(ProjectRowEditsTest, TextThatDoesNotReadOrAChangeWithoutAProjectChangesNothing)
{
    ProcessingFixture f;
    CHGItem* row = Find(f.SensorRow(f.Sensor<CVlmSensorGps>()), {"Lever arm", "Length XV1"});
    // Text that does not read as a length shows one message and leaves the model, the hints and
    // the modified flag untouched, so X keeps the fixture's 1.5.
    Type(row, "far away");
    EXPECT_EQ(f.ui.MessageIds(), (std::vector<int>{304}));
    EXPECT_EQ(f.Sensor<CVlmSensorGps>()->m_leverArm->m_x, 1.5);
    EXPECT_TRUE(f.hints.hints.empty());
    EXPECT_FALSE(f.document->IsModified());
}
