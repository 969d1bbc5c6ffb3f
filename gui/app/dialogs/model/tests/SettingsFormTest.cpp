/*
 * Tests the settings form, which shows the application configuration and the shared value adaptors
 * as rows of a hierarchical grid and writes the edits back on OK. Each test builds a
 * configuration, lets the adaptors register their units and read it, then builds the form and
 * fills the grid, in that order. The operator's edits are replayed through the rows' own edit
 * paths. The tests then check what OnOK writes to the configuration and to the shared adaptors,
 * what is refused with a message, and the expert-only tool rows with their relative paths. The
 * last tests cover an unreadable configuration file and the dialog layout.
 */
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/ConfigurationStore.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/dialogs/model/SettingsForm.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

using namespace Application_Velmar_Settings;
using namespace Application_Velmar_Configuration;
using Application_Velmar::CVlmAdaptorSet;
using Outils_Controles_HierarchicalGrid::CHGItmStatic;
using Outils_Controles_HierarchicalGrid::CHGTextEditSession;

namespace {

// The application's configuration and adaptors as at start-up, and a settings form over a
// grid tall enough to show every row.
struct Settings {
    // Edited by the optional callback before anything reads it; OnOK and StoreWindowState write
    // into it.
    CVlmCnfConfigFile configuration;
    // The same adaptor set the form changes on OK, so tests can check formatting through it.
    CVlmAdaptorSet adaptors;
    // Records messages and file dialogs, and answers file dialogs from a queue.
    testsupport::FakeUiServices services;
    testsupport::RecordingGrid grid{500, 4000, 20};
    std::unique_ptr<CVlmSettingsForm> form;

    // The callback runs first so that both the adaptors and the form start from the changed
    // configuration.
    explicit Settings(bool expert = false, const std::function<void(CVlmCnfConfigFile&)>& configure = {})
    {
        if (configure)
            configure(configuration);
        // Units are registered before the configuration is applied, since the configured unit
        // names are looked up among them.
        adaptors.RegisterUnits();
        adaptors.ApplyConfiguration(configuration);
        // The last argument is the program directory, which tool paths are made relative to.
        form = std::make_unique<CVlmSettingsForm>(configuration, adaptors, expert, services, "/opt/marvo/bin");
        form->InitGrid(grid);
    }
    // What the text editor does when the operator types text and presses Enter: true when the
    // row took it.
    static bool Type(CHGItmEdit* row, const std::string& text)
    {
        // Type is true only when the row's value afterwards equals the typed text; a refused text
        // leaves the old value.
        CHGTextEditSession(*row).End(false, text);
        return row->GetValueText() == text;
    }
    // A choice of a combo row, as its list ends the edit.
    static bool Choose(CHGItmCombo* row, int index)
    {
        std::string text = row->m_list->GetText(index);
        if (!row->OnValueChanging(false, text))
            return false;
        row->SetCurSel(index);
        return true;
    }
    // Prints the element found by a slash path below the document root, so whole sections can be
    // compared as text.
    std::string Section(const char* path) const
    {
        std::ostringstream out;
        configuration.GetDocumentElement().first_element_by_path(path).print(out);
        return out.str();
    }
    std::string Document() const
    {
        std::ostringstream out;
        configuration.GetDocument().save(out);
        return out.str();
    }
    std::string Format(const Metier_UserInterface_Text::CPhysicalValueAdaptor& adaptor, double value) const
    {
        std::string text;
        adaptor.Format(value, text);
        return text;
    }
};

std::vector<std::string> Labels(const CHGItem* parent, const testsupport::RecordingGrid& grid)
{
    std::vector<std::string> labels;
    // A null parent means the top level of the grid. Section rows give their caption; every other
    // row is read as a static row's label.
    for (const CHGItem* row : parent ? parent->GetChildren() : grid.GetRoot()->GetChildren()) {
        if (const auto* section = dynamic_cast<const CHGItmSection*>(row))
            labels.push_back(section->GetCaption());
        else
            labels.push_back(static_cast<const CHGItmStatic*>(row)->m_label);
    }
    return labels;
}

} // namespace

TEST(SettingsFormTest, RowsInTheirOrderShowTheConfigurationAndTheAdaptors)
{
    // Only the listed values differ from the defaults, so every other row shows a default.
    Settings s(false, [](CVlmCnfConfigFile& c) {
        Application::SetString(*c.m_general->m_startMode, "openLast");
        Application::SetString(*c.m_general->m_appearance, "silver");
        Application::SetString(*c.m_general->m_gpsAltitudeMode, "ellipsoid");
        Application::SetString(*c.m_adaptors->m_distance->m_unit, "nm");
        Application::SetString(*c.m_adaptors->m_geographicPosition->m_useMathematicalSign, "true");
    });
    EXPECT_EQ(Labels(nullptr, s.grid),
              (std::vector<std::string>{"Start mode", "Appearance", "Mode", "Default GPS altitude ref.", "Value display"}));
    EXPECT_EQ(Labels(s.form->m_valueDisplay, s.grid),
              (std::vector<std::string>{"Decimal separator", "Date time", "Elapsed time", "Simulation time", "Rate",
                                        "Geographic position", "Altitude", "Misalignment", "Lever arm", "Scale factor",
                                        "Current speed", "Current time", "Distance", "Crossvariance", "Linear speed",
                                        "Attitude", "Angular speed", "Linear acceleration"}));
    EXPECT_EQ(Labels(s.form->m_dateTime, s.grid),
              (std::vector<std::string>{"Notation", "Precision", "Date separator", "Hour separator"}));
    EXPECT_EQ(Labels(s.form->m_geographicPosition, s.grid),
              (std::vector<std::string>{"Notation", "Quadrant", "Degrees separator", "Minutes separator", "Precision"}));
    EXPECT_EQ(Labels(s.form->m_distance, s.grid), (std::vector<std::string>{"Precision", "Unit"}));

    EXPECT_EQ(s.form->m_startMode->GetValueText(), "Open last project");
    EXPECT_EQ(s.form->m_appearance->GetValueText(), "Silver");
    EXPECT_EQ(s.form->m_mode->GetValueText(), "Standard");
    EXPECT_EQ(s.form->m_gpsAltitudeReference->GetValueText(), "Ellipsoid");
    EXPECT_EQ(s.form->m_decimalSeparator->GetValueText(), ".");
    EXPECT_EQ(s.form->m_dateTime->m_notation->GetValueText(), "dd/mm/yyyy");
    EXPECT_EQ(s.form->m_dateTime->m_precision->GetValueText(), "3");
    EXPECT_EQ(s.form->m_dateTime->m_dateSeparator->GetValueText(), "/");
    EXPECT_EQ(s.form->m_geographicPosition->m_notation->GetValueText(), "Degrees, minutes");
    // Quadrant shows the signed form because the configuration sets the mathematical sign to true.
    EXPECT_EQ(s.form->m_geographicPosition->m_quadrant->GetValueText(), "Signed (+/-)");
    EXPECT_EQ(s.form->m_geographicPosition->m_degreesSeparator->GetValueText(), "°");
    EXPECT_EQ(s.form->m_distance->m_unit.Row()->GetValueText(), "nautical mile (nm)");
    EXPECT_EQ(s.form->m_misalignment->m_unit.Row()->GetValueText(), "degree (°)");
    EXPECT_EQ(s.form->m_angularSpeed->m_precision->GetValueText(), "1");
    // Rate's configured "m" is no unit of it: the adaptor's "s" is shown.
    EXPECT_EQ(s.form->m_rate->m_unit.Row()->GetValueText(), "second (s)");
    // The form is not in expert mode, so there is no tool section.
    EXPECT_EQ(s.form->m_process, nullptr);

    // Colours and label column of the grid.
    EXPECT_EQ(s.grid.GetBackgroundColor(), kSettingsBackgroundColor);
    EXPECT_EQ(s.grid.GetHighlightColor(), kSettingsHighlightColor);
    EXPECT_EQ(s.grid.GetTextColor(), kSettingsTextColor);
    // 190 is the label column width that StoreWindowState treats as the default.
    EXPECT_EQ(s.grid.GetLabelColumnWidth(), 190);
}

// Each unit row has its own list, in the adaptor's table order: no two rows share one.
TEST(SettingsFormTest, EveryUnitRowHasItsOwnList)
{
    Settings s;
    std::set<const void*> lists;
    const CUnitChoice* units[] = {&s.form->m_dateTimeSpan->m_unit, &s.form->m_rate->m_unit,
                                  &s.form->m_altitude->m_unit,     &s.form->m_misalignment->m_unit,
                                  &s.form->m_leverArm->m_unit,     &s.form->m_distance->m_unit,
                                  &s.form->m_attitude->m_unit,     &s.form->m_linearAcceleration->m_unit};
    // Each list must exist and be a distinct object; a shared list would fail the insert.
    for (const CUnitChoice* unit : units) {
        ASSERT_NE(unit->Row()->m_list, nullptr);
        EXPECT_TRUE(lists.insert(unit->Row()->m_list).second);
    }
    // Index 3 of this list is the kilometer that later tests choose.
    EXPECT_EQ(s.form->m_distance->m_unit.Row()->m_list->GetEntries(),
              (std::vector<std::string>{"centimeter (cm)", "foot (ft)", "inch (in)", "kilometer (km)", "meter (m)",
                                        "mile (mi)", "nautical mile (nm)", "yard (yd)"}));
    EXPECT_EQ(s.form->m_attitude->m_unit.Row()->m_list->GetEntries(),
              (std::vector<std::string>{"radian (rad)", "degree (°)"}));
}

TEST(SettingsFormTest, OkWritesGeneralAdaptorsAndChangesTheSharedAdaptors)
{
    // These sections are not shown by the dialog and are captured before any edit, so OnOK must
    // write them back unchanged.
    Settings s(false, [](CVlmCnfConfigFile& c) {
        // Sections OK must leave as they are.
        Application::SetString(*c.m_adaptors->m_timeDrift->m_precision, "5");
        Application::SetString(*c.m_adaptors->m_rawFogMeasurement->m_unit, "°");
        Application::SetString(*c.m_process->m_kalfus, "engine/Kalfus");
    });
    const std::string untouched = s.Section("adaptors/timeDrift") + s.Section("adaptors/rawFogMeasurement")
                                  + s.Section("adaptors/rawAccMeasurement") + s.Section("process");
    CVlmSettingsForm& f = *s.form;
    // Choices are by list index; the expected strings below are what those indices write, e.g.
    // appearance 2 writes "black" and geographic notation 3 writes "nmea".
    ASSERT_TRUE(Settings::Choose(f.m_startMode, 0));
    ASSERT_TRUE(Settings::Choose(f.m_appearance, 2));
    ASSERT_TRUE(Settings::Choose(f.m_gpsAltitudeReference, 1));
    ASSERT_TRUE(Settings::Type(f.m_decimalSeparator, ","));
    ASSERT_TRUE(Settings::Choose(f.m_dateTime->m_notation, 2));
    ASSERT_TRUE(Settings::Type(f.m_dateTime->m_dateSeparator, "-"));
    ASSERT_TRUE(Settings::Choose(f.m_dateTimeSpan->m_notation, 1));
    ASSERT_TRUE(Settings::Choose(f.m_simulationTime->m_mode, 1));
    ASSERT_TRUE(Settings::Choose(f.m_geographicPosition->m_notation, 3));
    ASSERT_TRUE(Settings::Choose(f.m_geographicPosition->m_quadrant, 0));
    ASSERT_TRUE(Settings::Type(f.m_geographicPosition->m_precision, "6"));
    ASSERT_TRUE(Settings::Choose(f.m_distance->m_unit.Row(), 3)); // kilometer
    ASSERT_TRUE(Settings::Type(f.m_distance->m_precision, "1"));
    ASSERT_TRUE(Settings::Choose(f.m_leverArm->m_unit.Row(), 1)); // foot
    ASSERT_TRUE(Settings::Type(f.m_leverArm->m_precision, "4"));
    ASSERT_TRUE(Settings::Choose(f.m_attitude->m_unit.Row(), 0)); // radian
    const std::string distanceBefore = s.Format(s.adaptors.GetDistanceAdaptor(), 1500);
    // Edits stay in the rows; the shared adaptors keep metres with two decimals until OK.
    EXPECT_EQ(distanceBefore, "1500.00 m"); // nothing changes before OK

    // OK must pass with no message, as every edit was valid.
    f.OnOK();
    EXPECT_TRUE(s.services.messages.empty());

    // The shared adaptors.
    EXPECT_EQ(s.Format(s.adaptors.GetDistanceAdaptor(), 1500), "1,5 km");
    // 0.3048 m is one foot, shown with the precision 4 typed above.
    EXPECT_EQ(s.Format(s.adaptors.GetLeverArmAdaptor().Component(2), 0.3048), "1,0000 ft");
    EXPECT_EQ(s.adaptors.GetAttitudeAdaptor().GetCurrentUnit().symbol, "rad");
    EXPECT_EQ(s.adaptors.GetSimulationTimeAdaptor().GetMode(), 1);
    EXPECT_EQ(s.adaptors.GetDateTimeAdaptor().GetDateSeparator(), u'-');
    EXPECT_EQ(s.adaptors.GetGeographicPositionAdaptor().Longitude().GetPrecision(), 6);
    // Quadrant index 0 turned on the mathematical sign.
    EXPECT_TRUE(s.adaptors.GetGeographicPositionAdaptor().Longitude().GetMathematicalSign());
    // The general decimal separator also reaches the geographic, span and angular speed adaptors.
    EXPECT_EQ(s.adaptors.GetGeographicPositionAdaptor().Longitude().GetDecimalSeparator(), u',');
    EXPECT_EQ(s.adaptors.GetDateTimeSpanAdaptor().GetUnitAdaptor().GetDecimalSeparator(), u',');
    EXPECT_EQ(s.adaptors.GetAngularSpeedAdaptor().GetDecimalSeparator(), u',');
    // Not shown by the dialog: left alone.
    EXPECT_EQ(s.adaptors.GetTimeDriftAdaptor().GetDecimalSeparator(), u'.');

    // The configuration.
    const CVlmCnfAdaptors& a = *s.configuration.m_adaptors;
    EXPECT_EQ(Application::GetString(*s.configuration.m_general->m_startMode), "openLast");
    EXPECT_EQ(Application::GetString(*s.configuration.m_general->m_appearance), "black");
    // The form was built without expert mode and the mode row was left alone.
    EXPECT_EQ(Application::GetString(*s.configuration.m_general->m_expertMode), "false");
    EXPECT_EQ(Application::GetString(*s.configuration.m_general->m_gpsAltitudeMode), "ellipsoid");
    EXPECT_EQ(Application::GetString(*a.m_decimalSeparator), ",");
    EXPECT_EQ(Application::GetString(*a.m_dateTime->m_dateNotation), "yearMonthDay");
    EXPECT_EQ(Application::GetString(*a.m_dateTime->m_dateSeparator), "-");
    EXPECT_EQ(Application::GetString(*a.m_dateTimeSpan->m_spanNotation), "totalElapsedTime");
    // The span precision follows the date precision, whose default the first test shows as 3.
    EXPECT_EQ(Application::GetString(*a.m_dateTimeSpan->m_precision), "3");
    EXPECT_EQ(Application::GetString(*a.m_simulationTime->m_mode), "utcTime");
    EXPECT_EQ(Application::GetString(*a.m_geographicPosition->m_notation), "nmea");
    EXPECT_EQ(Application::GetString(*a.m_geographicPosition->m_precision), "6");
    EXPECT_EQ(Application::GetString(*a.m_geographicPosition->m_useMathematicalSign), "true");
    EXPECT_EQ(Application::GetString(*a.m_geographicPosition->m_decimalSeparator), ",");
    EXPECT_EQ(Application::GetString(*a.m_distance->m_unit), "km");
    EXPECT_EQ(Application::GetString(*a.m_distance->m_precision), "1");
    EXPECT_EQ(Application::GetString(*a.m_leverArm->m_unit), "ft");
    EXPECT_EQ(Application::GetString(*a.m_attitude->m_unit), "rad");
    EXPECT_EQ(Application::GetString(*a.m_rate->m_unit), "s"); // the adaptor's own unit replaces "m"
    EXPECT_EQ(s.Section("adaptors/timeDrift") + s.Section("adaptors/rawFogMeasurement")
                  + s.Section("adaptors/rawAccMeasurement") + s.Section("process"),
              untouched);

    // Reading the written configuration gives the same adaptors.
    CVlmAdaptorSet reread;
    reread.RegisterUnits();
    reread.ApplyConfiguration(s.configuration);
    EXPECT_EQ(s.Format(reread.GetDistanceAdaptor(), 1500), "1,5 km");
    EXPECT_EQ(reread.GetGeographicPositionAdaptor().Latitude().GetNotation(),
              Metier_UserInterface_Text::CoordinateNotation::Nmea);
}

TEST(SettingsFormTest, CancelChangesNothingButTheWindowState)
{
    // Built in expert mode, so the tool rows exist and can be edited too.
    Settings s(true);
    const std::string before = s.Document();
    CVlmSettingsForm& f = *s.form;
    ASSERT_TRUE(Settings::Choose(f.m_distance->m_unit.Row(), 3));
    ASSERT_TRUE(Settings::Choose(f.m_mode, 1));
    ASSERT_TRUE(Settings::Type(f.m_decimalSeparator, ","));
    ASSERT_TRUE(Settings::Type(f.m_tools[8], "other/Kalfus"));
    // Without OnOK, StoreWindowState is the only call that writes; the edits above reach neither
    // adaptors nor configuration.
    f.StoreWindowState(640, 480, 222);

    EXPECT_EQ(s.Format(s.adaptors.GetDistanceAdaptor(), 1500), "1500.00 m");
    EXPECT_TRUE(s.services.messages.empty());
    EXPECT_EQ(s.configuration.m_settingsDialog->m_width->GetLong(), 640);
    EXPECT_EQ(s.configuration.m_settingsDialog->m_height->GetLong(), 480);
    EXPECT_EQ(s.configuration.m_settingsDialog->m_firstColumnWidth->GetLong(), 222);
    // Storing 535, 600, 190 must leave the document byte for byte as it was loaded.
    f.StoreWindowState(535, 600, 190); // the defaults back: the document is as before
    EXPECT_EQ(s.Document(), before);
}

TEST(SettingsFormTest, DatePrecisionAboveSevenIsStoredAsSevenForDateAndSpan)
{
    Settings s;
    // 9 is a valid precision for the row, as precision checks only refuse what is not a
    // non-negative integer.
    ASSERT_TRUE(Settings::Type(s.form->m_dateTime->m_precision, "9"));
    s.form->OnOK();
    // On OK the date precision is capped at 7, and the same value goes to the span and to its unit
    // adaptor.
    EXPECT_EQ(s.adaptors.GetDateTimeAdaptor().GetPrecision(), 7);
    EXPECT_EQ(s.adaptors.GetDateTimeSpanAdaptor().GetPrecision(), 7);
    EXPECT_EQ(s.adaptors.GetDateTimeSpanAdaptor().GetUnitAdaptor().GetPrecision(), 7);
    EXPECT_EQ(Application::GetString(*s.configuration.m_adaptors->m_dateTime->m_precision), "7");
    EXPECT_EQ(Application::GetString(*s.configuration.m_adaptors->m_dateTimeSpan->m_precision), "7");
}

TEST(SettingsFormTest, EmptyConfiguredSeparatorShowsAndWritesAPoint)
{
    // The geographic section has its own comma separator, which OK must overwrite.
    Settings s(false, [](CVlmCnfConfigFile& c) {
        Application::SetString(*c.m_adaptors->m_decimalSeparator, "");
        Application::SetString(*c.m_adaptors->m_geographicPosition->m_decimalSeparator, ",");
    });
    // An empty configured separator is shown as a point.
    EXPECT_EQ(s.form->m_decimalSeparator->GetValueText(), ".");
    s.form->OnOK();
    EXPECT_EQ(Application::GetString(*s.configuration.m_adaptors->m_decimalSeparator), ".");
    // Every adaptor the dialog shows takes it, the geographic ones included.
    EXPECT_EQ(s.adaptors.GetGeographicPositionAdaptor().Latitude().GetDecimalSeparator(), u'.');
    EXPECT_EQ(Application::GetString(*s.configuration.m_adaptors->m_geographicPosition->m_decimalSeparator), ".");
    EXPECT_EQ(s.adaptors.GetDateTimeAdaptor().GetDecimalSeparator(), u'.');
    EXPECT_EQ(s.adaptors.GetMisalignmentAdaptor().Component(1).GetDecimalSeparator(), u'.');

    // A configured separator longer than one character is cut to its first character; "·" is more
    // than one byte, so the cut is by character.
    Settings longer(false, [](CVlmCnfConfigFile& c) { Application::SetString(*c.m_adaptors->m_decimalSeparator, "·x"); });
    EXPECT_EQ(longer.form->m_decimalSeparator->GetValueText(), "·");
}

TEST(SettingsFormTest, ChangingTheModeShowsTheRestartMessageOnce)
{
    struct Case {
        bool configured;
        int chosen;
        std::vector<int> messages;
    };
    // Message 806 appears only when the chosen mode differs from the configured one, and the
    // expert flag is written from the choice either way.
    const Case cases[] = {{false, 1, {806}}, {true, 0, {806}}, {false, 0, {}}, {true, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.configured) + " -> " + std::to_string(c.chosen));
        Settings s(false, [&](CVlmCnfConfigFile& config) { Application::SetBool(*config.m_general->m_expertMode, c.configured); });
        ASSERT_TRUE(Settings::Choose(s.form->m_mode, c.chosen));
        s.form->OnOK();
        EXPECT_EQ(s.services.MessageIds(), c.messages);
        if (!c.messages.empty()) {
            EXPECT_EQ(s.services.messages[0].icon, Outils_Application::MessageIcon::Information);
        }
        EXPECT_EQ(s.configuration.m_general->m_expertMode->GetBool(), c.chosen == 1);
        // The tools appear only when the application runs in expert mode.
        EXPECT_EQ(s.form->m_process, nullptr);
    }
}

TEST(SettingsFormTest, SeparatorsAndPrecisionsAreChecked)
{
    struct Case {
        const char* row;
        const char* text;
        int refusal; // the message, 0 when the text is taken
    };
    // Separators must be exactly one character; "·" counts as one and empty or two-character texts
    // are refused with 572. Precisions must be non-negative integers; "12" is taken, while "-1",
    // "x", "1.5" and "" are refused with 576.
    const Case cases[] = {
        {"decimal", ",", 0},          {"decimal", "", 572},        {"decimal", ",,", 572},
        {"decimal", "·", 0},          {"date", "", 572},           {"date", "ab", 572},
        {"hour", "h", 0},             {"degrees", "°", 0},         {"minutes", "mn", 572},
        {"precision", "0", 0},        {"precision", "12", 0},      {"precision", "-1", 576},
        {"precision", "x", 576},      {"precision", "1.5", 576},   {"precision", "", 576},
        {"geographic", "-2", 576},    {"misalignment", "a", 576},  {"date precision", "-1", 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " '" + c.text + "'");
        Settings s;
        CVlmSettingsForm& f = *s.form;
        const std::map<std::string, CHGItmEdit*> rows = {
            {"decimal", f.m_decimalSeparator},
            {"date", f.m_dateTime->m_dateSeparator},
            {"hour", f.m_dateTime->m_hourSeparator},
            {"degrees", f.m_geographicPosition->m_degreesSeparator},
            {"minutes", f.m_geographicPosition->m_minutesSeparator},
            {"precision", f.m_distance->m_precision},
            {"geographic", f.m_geographicPosition->m_precision},
            {"misalignment", f.m_leverArm->m_precision},
            {"date precision", f.m_dateTime->m_precision},
        };
        CHGItmEdit* row = rows.at(c.row);
        const std::string before = row->GetValueText();
        // A refusal keeps the previous text and shows exactly one warning; an accepted text shows
        // nothing.
        EXPECT_EQ(Settings::Type(row, c.text), c.refusal == 0);
        if (c.refusal != 0) {
            EXPECT_EQ(row->GetValueText(), before);
            EXPECT_EQ(s.services.MessageIds(), std::vector<int>{c.refusal});
            EXPECT_EQ(s.services.messages[0].icon, Outils_Application::MessageIcon::Warning);
        } else {
            EXPECT_TRUE(s.services.messages.empty());
        }
    }
}

TEST(SettingsFormTest, ExpertModeEditsTheToolsRelativeToTheProgram)
{
    Settings s(true);
    CVlmSettingsForm& f = *s.form;
    ASSERT_NE(f.m_process, nullptr);
    EXPECT_EQ(Labels(f.m_process, s.grid),
              (std::vector<std::string>{"Velin2Txt", "Velin2Kml", "Velin2Geo", "Velout2Txt", "Velout2Kml", "Velout2Geo",
                                        "Velout2Sbet", "Kvf2Template", "Kalfus", "VelinRenew", "Synchro2Velin",
                                        "Range2Velin", "Usbl2Velin", "Platform2Velin"}));
    // Index 8 is Kalfus in the row order above.
    CHGItmEdit* kalfus = f.m_tools[8];
    EXPECT_EQ(kalfus->GetValueText(), "Kalfus");
    EXPECT_TRUE(kalfus->ShowsBrowseButton());

    struct Case {
        const char* chosen;
        const char* text;
    };
    // The chosen file is made relative to the program directory, with "." steps removed and ".."
    // added for each level above it.
    const Case cases[] = {
        {"/opt/Kalfus", "../../Kalfus"},
        {"/opt/marvo/bin/Kalfus", "Kalfus"},
        {"/opt/marvo/bin/tools/./Kalfus", "tools/Kalfus"},
        {"/home/user/build/bin/Kalfus", "../../../home/user/build/bin/Kalfus"},
    };
    for (const Case& c : cases) {
        // Reset before each call so that the dialog opens on the program directory joined with
        // this text.
        std::string text = "tools/Kalfus";
        // One answer is queued for each dialog the form opens.
        s.services.fileAnswers = {std::string(c.chosen)};
        EXPECT_TRUE(f.OnItemButton(text, kalfus));
        EXPECT_EQ(text, c.text) << c.chosen;
    }
    const auto& options = s.services.fileDialogs[0].options;
    EXPECT_EQ(options.initialPath, "/opt/marvo/bin/tools/Kalfus");
    EXPECT_TRUE(options.fileMustExist);
    EXPECT_TRUE(options.filter.empty());
    EXPECT_TRUE(options.defaultExtension.empty());

    std::string text = "Kalfus";
    // No answer is queued, so the dialog is cancelled: false, text unchanged.
    EXPECT_FALSE(f.OnItemButton(text, kalfus)); // cancelled
    EXPECT_EQ(text, "Kalfus");
    // A row that is not a tool opens no dialog, which is why the count is the cases plus the
    // cancelled one.
    EXPECT_FALSE(f.OnItemButton(text, f.m_decimalSeparator)); // no tool row
    EXPECT_EQ(s.services.fileDialogs.size(), std::size(cases) + 1);

    ASSERT_TRUE(Settings::Type(kalfus, "../../Kalfus"));
    ASSERT_TRUE(Settings::Type(f.m_tools[13], "Platform2Velin"));
    f.OnOK();
    EXPECT_EQ(Application::GetString(*s.configuration.m_process->m_kalfus), "../../Kalfus");
    EXPECT_EQ(Application::GetString(*s.configuration.m_process->m_platform2Velin), "Platform2Velin");
    // Nmea2Velin has no row here, so OK writes back its existing value.
    EXPECT_EQ(Application::GetString(*s.configuration.m_process->m_nmea2Velin), "Nmea2Velin");
}

// A configuration file that does not read leaves the defaults: the dialog shows them, and the
// save at exit writes a complete file while the unreadable one is kept aside.
TEST(SettingsFormTest, UnreadableConfigurationShowsDefaultsAndIsKeptAside)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "MarvoINS.conf.xml").string();
    // A truncated document, so loading fails and the defaults stay.
    const std::string junk = "<configuration><general><startMode>openLast";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, junk));
    CVlmConfigurationStore store(path);
    Settings s(false, [&](CVlmCnfConfigFile& c) { store.Load(c); });
    EXPECT_EQ(s.form->m_startMode->GetValueText(), "New project wizard");
    EXPECT_EQ(s.form->m_appearance->GetValueText(), "Blue");
    ASSERT_TRUE(Settings::Choose(s.form->m_distance->m_unit.Row(), 3));
    s.form->OnOK();
    // An empty result is a save with no error; the unreadable file is moved aside as path plus
    // ".unreadable", bytes intact.
    EXPECT_TRUE(store.Save(s.configuration).empty());
    EXPECT_EQ(testsupport::ReadFileBytes(path + ".unreadable"), junk);
    CVlmCnfConfigFile reread;
    CVlmConfigurationStore again(path);
    EXPECT_TRUE(again.Load(reread).empty());
    EXPECT_EQ(Application::GetString(*reread.m_adaptors->m_distance->m_unit), "km");
    // The printing margins are not shown by the dialog, yet the rewritten file has them, so the
    // save writes a complete configuration.
    EXPECT_EQ(Application::GetString(*reread.m_printing->m_margins->m_left), "2.0");
}

TEST(SettingsFormTest, LayoutKeepsTheButtonsInTheBottomRightCorner)
{
    for (const auto& [width, height] : {std::pair{535, 600}, std::pair{300, 200}, std::pair{1200, 900}}) {
        // From the rectangles: 10 is the margin, 75 the button width and 23 the button height. At
        // 535 by 600, Cancel spans 450 to 525 and 567 to 590, OK ends 10 pixels to its left at
        // 440, and the grid bottom of 557 is the buttons' top minus the margin.
        const SSettingsDialogLayout layout = LayoutSettingsDialog(width, height, 10, 75, 23);
        EXPECT_EQ(layout.cancel, (Presentation::SPixelRect{width - 85, height - 33, width - 10, height - 10}));
        EXPECT_EQ(layout.ok, (Presentation::SPixelRect{width - 170, height - 33, width - 95, height - 10}));
        EXPECT_EQ(layout.grid, (Presentation::SPixelRect{10, 10, width - 10, height - 43}));
    }
}
