// The value view's rows: what a drop adds, where sections go, what removals and the
// document's hints do to them, and the commands.
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGItmStatic.h"
#include "gui/core/Colors.h"
#include "ValueViewProject.h"
#include "testsupport/kvf/PacketFileBuilder.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace valuetest;
using namespace Persistance_Kvf_Velin;
using Outils_Controles_HierarchicalGrid::CHGItem;
using Outils_Controles_HierarchicalGrid::CHGItmSection;
using Outils_Controles_HierarchicalGrid::CHGItmStatic;

namespace {

// "caption: row, row" for each top-level row after the time row.
std::vector<std::string> Layout(const CVlmViewValue& view)
{
    // Assumes every top-level item other than the time row is a section and every direct child is
    // a static row; deeper items are not listed.
    std::vector<std::string> lines;
    for (CHGItem* item = view.GetGrid()->GetFirstItem(); item != nullptr; item = item->GetNextSibling()) {
        // The time row sits at top level but is not a section, so the cast below would be wrong
        // for it.
        if (item == view.GetTimeRow())
            continue;
        std::string line = static_cast<CHGItmSection*>(item)->GetCaption() + ":";
        for (CHGItem* row : item->GetChildren())
            line += " " + static_cast<CHGItmStatic*>(row)->m_label;
        lines.push_back(line);
    }
    return lines;
}

// Each test gets a fresh project on disk and a fresh view registered with the document, with the
// fake graph as its echo target.
class ValueViewRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test early if the fixture's files could not be written, since every lookup
        // below depends on them.
        ASSERT_TRUE(project.written);
        view = std::make_unique<CVlmViewValue>(project.Services());
        project.document->AddView(view.get());
        view->SetGraphView(&graph);
        // Called last, once the view is attached to both the document and the graph.
        view->OnInitialUpdate();
    }
    // Detaches the view before the fixture members destroy it, so the document does not keep a
    // pointer to it.
    void TearDown() override { project.document->RemoveView(view.get()); }

    // Expectations go through the same label table that Fill loaded, so they hold whatever the
    // translations are.
    std::string Label(const std::string& name) const
    {
        std::string label;
        project.labels.TranslateChannelLabel(name, label);
        return label;
    }
    // A null definition, from a failed Measure or Enum lookup, gives false instead of crashing.
    // CanDrop is asked first, as a real drag would; the point is arbitrary.
    bool DropOn(Metier_Velmar_DataModel::CVlmFieldDef* definition)
    {
        if (definition == nullptr || !view->CanDrop(QPoint(3, 4), definition))
            return false;
        return view->Drop(QPoint(3, 4), definition);
    }
    Metier_Velmar_InstantValues::CVlmInstantValuesSettings& Settings() const
    {
        return *project.Project().GetInstantValuesSettings();
    }

    CValueProject project;
    CFakeGraph graph;
    std::unique_ptr<CVlmViewValue> view;
};

} // namespace

TEST_F(ValueViewRowsTest, DropsAddOneRowPerFieldInOneSectionPerLayer)
{
    EXPECT_FALSE(view->isHidden());
    ASSERT_NE(view->GetTimeRow(), nullptr);
    EXPECT_EQ(view->GetTimeRow()->m_label, "Time");
    // The time row stays blank until the first instant is set.
    EXPECT_EQ(view->GetTimeRow()->GetValueText(), "");

    auto* latitude = project.Measure(project.Input(), E_velinGps1, "Latitude");
    ASSERT_TRUE(DropOn(latitude));
    // Refused even with a different point; the settings keep their single measure.
    EXPECT_FALSE(view->CanDrop(QPoint(), latitude)); // the same field twice: refused
    ASSERT_EQ(Settings().m_measures.size(), 1u);
    ASSERT_TRUE(DropOn(project.Measure(project.Input(), E_velinGps1, "Longitude")));
    ASSERT_TRUE(DropOn(project.Measure(project.Extra(), E_velinGps1, "Latitude")));
    // Another layer of the main input file, added after the additional file's: next to its
    // file's sections.
    ASSERT_TRUE(DropOn(project.Measure(project.Input(), E_velinDepth, "Depth")));
    ASSERT_TRUE(DropOn(project.Enum(project.Input(), E_velinGps1, "GPS Mode")));
    ASSERT_TRUE(DropOn(project.Measure(project.Output(), kStandard, "Heading")));
    // Trace of the drops: Latitude and Longitude open and fill the main GPS_1 section, and the
    // additional file's GPS_1 gets its own section. The main DEPTH section is placed right after
    // the main file's sections, before the additional file's. GPS Mode joins the existing GPS_1
    // section after Longitude, and the output's Heading section comes last. Only the additional
    // file's caption carries the file name.
    EXPECT_EQ(Layout(*view), (std::vector<std::string>{Label("GPS_1") + ": Latitude Longitude GPS Mode",
                                                       Label("DEPTH") + ": Depth",
                                                       Label("GPS_1") + " - extra.velin: Latitude",
                                                       Label("KALFUS_STD") + ": Heading"}));
    // The main input's sections form one run that starts at GPS_1 and ends at DEPTH.
    EXPECT_EQ(view->FirstSectionOfFile(project.Input()), view->SectionOfLayer(project.Layer(project.Input(), E_velinGps1)));
    EXPECT_EQ(view->LastSectionOfFile(project.Input()), view->SectionOfLayer(project.Layer(project.Input(), E_velinDepth)));

    // Caption colours by file kind, as 0x00BBGGRR.
    EXPECT_EQ(view->SectionOfLayer(project.Layer(project.Input(), E_velinGps1))->m_textColor, 0x0066E533);
    EXPECT_EQ(view->SectionOfLayer(project.Layer(project.Output(), kStandard))->m_textColor, 0x003F99CC);
    EXPECT_EQ(view->SectionOfLayer(project.Layer(project.Extra(), E_velinGps1))->m_textColor, 0x00D89933);

    // Anything but a definition not shown yet is refused; the point plays no part.
    Metier_Velmar_DataModel::CVlmFieldDef plain(nullptr, "x", "", 1);
    // A definition with no layer is refused by both calls.
    EXPECT_FALSE(view->CanDrop(QPoint(), &plain));
    EXPECT_FALSE(view->Drop(QPoint(), &plain));
    // GPS Mode of the main file is already shown, while the additional file's GPS Mode is not,
    // even though both definitions share the name.
    EXPECT_FALSE(view->CanDrop(QPoint(), project.Enum(project.Input(), E_velinGps1, "GPS Mode")));
    EXPECT_TRUE(view->CanDrop(QPoint(-100, 5000), project.Enum(project.Extra(), E_velinGps1, "GPS Mode")));
    // Drops are taken by the view itself.
    EXPECT_EQ(view->GetDropWindow(), view.get());
}

TEST_F(ValueViewRowsTest, CaptionsFollowTheLabelSettings)
{
    // Each case gives the translate and display flags and the caption they produce: translated
    // only, translated followed by the raw name in parentheses, or the raw name only.
    struct SCase {
        bool translate, display;
        std::string caption;
    } cases[] = {{true, false, Label("GPS_1")},
                 {true, true, Label("GPS_1") + " (GPS_1)"},
                 {false, true, "GPS_1"}};
    auto* latitude = project.Measure(project.Input(), E_velinGps1, "Latitude");
    // Added to the settings directly rather than dropped; the Rebuild in the loop creates the
    // section.
    Settings().AddMeasure(*latitude);
    for (const SCase& c : cases) {
        Application::SetBool(*project.configuration.m_viewValue->m_translateChannelLabel, c.translate);
        Application::SetBool(*project.configuration.m_viewValue->m_displayChannelLabel, c.display);
        // Captions take effect only when the rows are rebuilt.
        view->Rebuild();
        EXPECT_EQ(view->SectionOfLayer(project.Layer(project.Input(), E_velinGps1))->GetCaption(), c.caption);
    }
}

TEST_F(ValueViewRowsTest, RemovingEntriesRemovesEmptySectionsAndKeepsTheFilesEnds)
{
    ASSERT_TRUE(DropOn(project.Measure(project.Input(), E_velinGps1, "Latitude")));
    ASSERT_TRUE(DropOn(project.Measure(project.Input(), E_velinDepth, "Depth")));
    ASSERT_TRUE(DropOn(project.Measure(project.Input(), E_velinImu, "Fog 1")));
    ASSERT_TRUE(DropOn(project.Enum(project.Input(), E_velinDepth, "Rejection")));
    // Indices follow the drop order within each list; the enum is in a list of its own.
    auto* gpsEntry = Settings().m_measures[0].get();
    auto* depthEntry = Settings().m_measures[1].get();
    auto* imuEntry = Settings().m_measures[2].get();
    auto* rejection = Settings().m_enums[0].get();

    // The commands need an entry row selected.
    auto* grid = view->GetGrid();
    // Neither the time row nor a section row is an entry, so Remove stays disabled for both.
    grid->SelectItem(view->GetTimeRow());
    EXPECT_FALSE(view->OnUpdateRemove());
    grid->SelectItem(view->SectionOfLayer(project.Layer(project.Input(), E_velinGps1)));
    EXPECT_FALSE(view->OnUpdateRemove());
    // The menu has a single action, and it reflects the same state as OnUpdateRemove.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "&Remove");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());

    // Removing the first section of the file makes the next one the first.
    grid->SelectItem(view->RowOfEntry(gpsEntry));
    menu.reset(view->CreateContextMenu(nullptr));
    ASSERT_TRUE(menu->actions()[0]->isEnabled());
    // Triggering the menu action removes the selected entry, just as OnRemove does.
    menu->actions()[0]->trigger();
    EXPECT_EQ(Settings().m_measures.size(), 2u);
    EXPECT_EQ(view->SectionOfLayer(project.Layer(project.Input(), E_velinGps1)), nullptr);
    EXPECT_EQ(view->FirstSectionOfFile(project.Input()), view->SectionOfLayer(project.Layer(project.Input(), E_velinDepth)));
    ASSERT_FALSE(graph.echoes.empty()); // a measure row hides its marker as it goes
    EXPECT_FALSE(graph.echoes.back().show);
    EXPECT_EQ(graph.echoes.back().channelId, E_velinGps1);

    // A section keeps going while it has rows; the last one leaving removes it.
    grid->SelectItem(view->RowOfEntry(depthEntry));
    // The DEPTH section survives because the Rejection enum still has a row in it.
    view->OnRemove();
    EXPECT_NE(view->SectionOfLayer(project.Layer(project.Input(), E_velinDepth)), nullptr);
    const std::size_t echoes = graph.echoes.size();
    grid->SelectItem(view->RowOfEntry(rejection));
    view->OnRemove();
    // Removing an enum row sends nothing to the graph.
    EXPECT_EQ(graph.echoes.size(), echoes); // enums have no marker
    EXPECT_EQ(Layout(*view), (std::vector<std::string>{Label("IMU") + ": Fog 1"}));
    // The file's last section was removed: the one before is its last.
    EXPECT_EQ(view->LastSectionOfFile(project.Input()), view->SectionOfLayer(project.Layer(project.Input(), E_velinImu)));
    grid->SelectItem(view->RowOfEntry(imuEntry));
    view->OnRemove();
    EXPECT_EQ(view->FirstSectionOfFile(project.Input()), nullptr);
    EXPECT_EQ(view->LastSectionOfFile(project.Input()), nullptr);
    EXPECT_TRUE(Layout(*view).empty());

    // Without a project nothing can be removed, and the view hides.
    project.document->SetProject(nullptr);
    view->OnInitialUpdate();
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->OnUpdateRemove());
    // Set to the opposite of the expected results, so the check proves that the call writes both
    // values.
    bool enabled = true, checked = false;
    view->OnUpdateEchoInstantValues(enabled, checked);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(checked);
}

TEST_F(ValueViewRowsTest, HintsOfChannelsFilesAndModelsReachTheRows)
{
    // Entries of a layer not present yet have no row until the analyzer reports the channel.
    CVlmDataLayer* gps2 = project.Layer(project.Input(), E_velinGps2);
    // The layer is marked absent before its entry is added, so the rebuild that follows skips it.
    gps2->m_present = false;
    Settings().AddMeasure(*project.Measure(project.Input(), E_velinGps2, "Latitude"));
    Settings().AddMeasure(*project.Measure(project.Extra(), E_velinGps1, "Latitude"));
    Settings().AddMeasure(*project.Measure(project.Input(), E_velinGps1, "Latitude"));
    project.document->UpdateAllViews(nullptr, 0, nullptr);
    // Sections follow the order of the entries in the settings: the additional file's Latitude was
    // added before the main GPS_1 one, and GPS_2 has no section yet.
    EXPECT_EQ(Layout(*view), (std::vector<std::string>{Label("GPS_1") + " - extra.velin: Latitude",
                                                       Label("GPS_1") + ": Latitude"}));
    gps2->m_present = true;
    project.document->UpdateAllViews(nullptr, 27, project.Input());
    // The new GPS_2 section becomes the main file's last section, placed after its GPS_1 section.
    EXPECT_EQ(Layout(*view), (std::vector<std::string>{Label("GPS_1") + " - extra.velin: Latitude",
                                                       Label("GPS_1") + ": Latitude", Label("GPS_2") + ": Latitude"}));

    // A file being removed takes its sections with it.
    project.document->UpdateAllViews(nullptr, 2, project.Extra());
    // The view drops the file's sections on the hint, before the project actually removes the
    // file.
    EXPECT_EQ(view->FirstSectionOfFile(project.Extra()), nullptr);
    EXPECT_EQ(view->SectionOfLayer(project.Layer(project.Extra(), E_velinGps1)), nullptr);
    // After the project removes the file, the layout is unchanged apart from the sections already
    // dropped.
    ASSERT_TRUE(project.Project().RemoveDataFile(project.Extra()));
    EXPECT_EQ(Layout(*view), (std::vector<std::string>{Label("GPS_1") + ": Latitude", Label("GPS_2") + ": Latitude"}));

    // The model of a file rebuilt without GPS_2: its section goes, its marker is hidden.
    testsupport::CPacketFileBuilder changed;
    // Rewrites the main file with only the IMU and GPS_1 channels, so updating the model drops the
    // GPS_2 layer.
    for (auto slot : {E_velinImu, E_velinGps1})
        changed.AddChannel(std::uint16_t(slot), CKvfVelinFileV3::ChannelName(slot),
                           CKvfVelinFileV3::ChannelDescription(slot), CKvfVelinFileV3::ChannelPacketType(slot));
    changed.AddDefinitionBlock(CKvfVelinFileV3::DefinitionsBlock(), 13);
    ASSERT_TRUE(changed.Write(project.dir / "mission.velin"));
    // Cleared so that only the echoes caused by the model update are counted.
    graph.echoes.clear();
    ASSERT_TRUE(project.Model().UpdateDataFile(project.Input()));
    project.document->UpdateAllViews(nullptr, 31, project.Input());
    EXPECT_EQ(view->SectionOfLayer(gps2), nullptr);
    // Exactly one echo, which hides GPS_2's marker; GPS_1's row is untouched.
    ASSERT_EQ(graph.echoes.size(), 1u);
    EXPECT_EQ(graph.echoes[0].channelId, E_velinGps2);
    EXPECT_FALSE(graph.echoes[0].show);
    // The rows of GPS_1 stayed (same layer); the GPS_2 entry waits for its layer again.
    EXPECT_EQ(Layout(*view), (std::vector<std::string>{Label("GPS_1") + ": Latitude"}));
    // With GPS_2 gone, GPS_1 is both the first and the last section of the main file.
    EXPECT_EQ(view->LastSectionOfFile(project.Input()), view->SectionOfLayer(project.Layer(project.Input(), E_velinGps1)));
}
