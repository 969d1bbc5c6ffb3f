// The metadata tree over the data model: which layers show, where they go as the analyzers and
// the document report changes, their texts, images and tips.
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/views/metadata/MetadataArtwork.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "MetadataProject.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace metadatatest;
using Application_Velmar_Configuration::CVlmCnfConfigFile;

namespace {

std::vector<std::string> RootTexts(const QTreeWidget& tree)
{
    std::vector<std::string> texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts.push_back(tree.topLevelItem(i)->text(0).toStdString());
    return texts;
}

std::vector<std::string> ChildTexts(const QTreeWidgetItem* item)
{
    std::vector<std::string> texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.push_back(item->child(i)->text(0).toStdString());
    return texts;
}

bool SameImage(const QIcon& icon, int image)
{
    return icon.pixmap(16, 16).toImage() == MetadataImage(image).pixmap(16, 16).toImage();
}

class ViewMetadataTest : public testing::Test {
protected:
    ViewMetadataTest() : view(project.document.get(), &configuration) { project.document->AddView(&view); }

    void PresentAll()
    {
        for (const auto& layer : project.Model().m_layers)
            layer->m_present = true;
    }
    std::string Label(const std::string& name) const
    {
        std::string label;
        EXPECT_TRUE(project.labels.TranslateChannelLabel(name, label)) << name;
        return label;
    }

    CMetadataProject project;
    CVlmCnfConfigFile configuration;
    CVlmViewMetadata view;
};

} // namespace

TEST_F(ViewMetadataTest, ShowsThePresentLayersWithDefinitionsInProjectOrder)
{
    view.OnInitialUpdate();
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.topLevelItemCount(), 0); // no channel seen yet

    PresentAll();
    view.Rebuild();
    // ARRAY has no definition: never shown, even present.
    EXPECT_EQ(RootTexts(view),
              (std::vector<std::string>{Label("IMU"), Label("GPS_1"), Label("GPS_2"), Label("KALFUS_STD"),
                                        Label("GPS_1") + " - first.velin", "DEPTH_1 - first.velin",
                                        Label("GPS_2") + " - second.velin"}));
    EXPECT_EQ(view.ItemOfLayer(project.Layer(project.Input(), 9)), nullptr);

    // A layer: its measure definitions, then its enum definitions, collapsed.
    QTreeWidgetItem* gps = view.ItemOfLayer(project.Layer(project.Input(), 4));
    ASSERT_NE(gps, nullptr);
    const CVlmDataLayer* layer = project.Layer(project.Input(), 4);
    ASSERT_EQ(gps->childCount(), int(layer->m_measureDefs.size() + layer->m_enumDefs.size()));
    ASSERT_GT(layer->m_enumDefs.size(), 0u);
    EXPECT_EQ(ChildTexts(gps).front(), "Latitude");
    EXPECT_EQ(ChildTexts(gps).back(), layer->m_enumDefs.back()->m_name);
    EXPECT_FALSE(gps->isExpanded());
    EXPECT_EQ(CVlmViewMetadata::ItemObject(gps), layer);
    EXPECT_EQ(CVlmViewMetadata::ItemObject(gps->child(0)), layer->m_measureDefs.front().get());

    // Images by file kind and definition kind; tips from the descriptions.
    EXPECT_TRUE(SameImage(gps->icon(0), kImageInputLayer));
    EXPECT_TRUE(SameImage(view.ItemOfLayer(project.Layer(project.Output(), 1))->icon(0), kImageOutputLayer));
    EXPECT_TRUE(SameImage(view.ItemOfLayer(project.Layer(project.External(0), 8))->icon(0), kImageExternalLayer));
    EXPECT_TRUE(SameImage(gps->child(0)->icon(0), kImageMeasureDef));
    EXPECT_TRUE(SameImage(gps->child(gps->childCount() - 1)->icon(0), kImageEnumDef));
    EXPECT_FALSE(SameImage(gps->child(0)->icon(0), kImageEnumDef));
    EXPECT_EQ(gps->toolTip(0).toStdString(), "GPS #1");
    EXPECT_EQ(gps->child(0)->toolTip(0).toStdString(), "Latitude of the fix");

    // First and last items of each file.
    EXPECT_EQ(view.FirstItemOfFile(project.Input()), view.ItemOfLayer(project.Layer(project.Input(), 0)));
    EXPECT_EQ(view.LastItemOfFile(project.Input()), view.ItemOfLayer(project.Layer(project.Input(), 5)));
    EXPECT_EQ(view.FirstItemOfFile(project.External(0)), view.topLevelItem(4));
    EXPECT_EQ(view.LastItemOfFile(project.External(0)), view.topLevelItem(5));

    // Without a project the view hides and holds nothing.
    project.document->SetProject(nullptr);
    view.OnInitialUpdate();
    EXPECT_TRUE(view.isHidden());
    EXPECT_EQ(view.topLevelItemCount(), 0);
}

TEST_F(ViewMetadataTest, LayerTextsFollowTheLabelSettings)
{
    struct SCase {
        bool translate;
        bool displayName;
        std::string known;   // GPS_1 of the input file
        std::string unknown; // DEPTH_1 of an additional file
    } cases[] = {
        {true, false, Label("GPS_1"), "DEPTH_1 - first.velin"},
        {true, true, Label("GPS_1") + " (GPS_1)", "DEPTH_1 - first.velin"},
        {false, true, "GPS_1", "DEPTH_1 - first.velin"},
        {false, false, "GPS_1", "DEPTH_1 - first.velin"},
    };
    PresentAll();
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.translate) + std::to_string(c.displayName));
        Application::SetBool(*configuration.m_viewMetadata->m_translateChannelLabel, c.translate);
        Application::SetBool(*configuration.m_viewMetadata->m_displayChannelLabel, c.displayName);
        view.Rebuild();
        EXPECT_EQ(view.ItemOfLayer(project.Layer(project.Input(), 4))->text(0).toStdString(), c.known);
        EXPECT_EQ(view.ItemOfLayer(project.Layer(project.External(0), 8))->text(0).toStdString(), c.unknown);
    }
    // The defaults without a configuration: labels, no names.
    CVlmViewMetadata plain(project.document.get(), nullptr);
    plain.Rebuild();
    EXPECT_EQ(plain.ItemOfLayer(project.Layer(project.Output(), 1))->text(0).toStdString(), Label("KALFUS_STD"));
}

TEST_F(ViewMetadataTest, ChannelsFoundLaterTakeTheirModelPlace)
{
    view.OnInitialUpdate();
    project.Present(project.Input(), 0, &view);
    project.Present(project.Input(), 5, &view);
    EXPECT_EQ(RootTexts(view), (std::vector<std::string>{Label("IMU"), Label("GPS_2")}));
    // GPS_1 comes between them, as in the file's channel table.
    project.Present(project.Input(), 4, &view);
    EXPECT_EQ(RootTexts(view), (std::vector<std::string>{Label("IMU"), Label("GPS_1"), Label("GPS_2")}));
    // A channel without definitions changes nothing; a second report adds nothing.
    project.Present(project.Input(), 9, &view);
    project.Present(project.Input(), 4, &view);
    EXPECT_EQ(view.topLevelItemCount(), 3);

    // The second additional file before the first: the first's layers come between it and
    // the files before, in project order.
    project.Present(project.External(1), 5, &view);
    project.Present(project.Output(), 1, &view);
    project.Present(project.External(0), 8, &view);
    EXPECT_EQ(RootTexts(view), (std::vector<std::string>{Label("IMU"), Label("GPS_1"), Label("GPS_2"),
                                                         Label("KALFUS_STD"), "DEPTH_1 - first.velin",
                                                         Label("GPS_2") + " - second.velin"}));
    project.Present(project.External(0), 4, &view);
    EXPECT_EQ(RootTexts(view)[4], Label("GPS_1") + " - first.velin");
    EXPECT_EQ(view.FirstItemOfFile(project.External(0))->text(0).toStdString(), Label("GPS_1") + " - first.velin");
    EXPECT_EQ(view.LastItemOfFile(project.External(0))->text(0).toStdString(), "DEPTH_1 - first.velin");
    EXPECT_EQ(view.FirstItemOfFile(project.External(1)), view.topLevelItem(6));

    // A file with nothing shown yet, between two files with items: the output file.
    CMetadataProject other;
    CVlmViewMetadata second(other.document.get(), nullptr);
    other.Present(other.Input(), 0, &second);
    other.Present(other.External(0), 8, &second);
    other.Present(other.Output(), 1, &second);
    EXPECT_EQ(RootTexts(second),
              (std::vector<std::string>{Label("IMU"), Label("KALFUS_STD"), "DEPTH_1 - first.velin"}));
}

TEST_F(ViewMetadataTest, FilesAddedAndRemovedKeepTheOthersInOrder)
{
    PresentAll();
    view.OnInitialUpdate();
    // A new additional file goes after the last file.
    testsupport::CPacketFileBuilder third;
    third.AddChannel(8, "DEPTH", "Depth", 6);
    third.AddDefinition(6, 1, {{"Date", 8}, {"Depth", Persistance_Kvf::E_kvfFieldF64, 1, "", 14}});
    third.Write(project.dir / "third.velin");
    CVlmDataFile* added = project.Project().AddDataFile(project.Path("third.velin"));
    ASSERT_NE(added, nullptr);
    project.Model().SetChannelPresent(added, 8);
    project.document->UpdateAllViews(nullptr, kHintDataFileAdded, added);
    ASSERT_EQ(view.topLevelItemCount(), 8);
    EXPECT_EQ(RootTexts(view).back(), Label("DEPTH") + " - third.velin");
    EXPECT_EQ(view.FirstItemOfFile(added), view.topLevelItem(7));

    // Removing the first additional file: hint 2 comes while the file is still in the model.
    CVlmDataFile* first = project.External(0);
    project.document->UpdateAllViews(nullptr, kHintDataFileRemoving, first);
    EXPECT_EQ(RootTexts(view), (std::vector<std::string>{Label("IMU"), Label("GPS_1"), Label("GPS_2"),
                                                         Label("KALFUS_STD"), Label("GPS_2") + " - second.velin",
                                                         Label("DEPTH") + " - third.velin"}));
    EXPECT_EQ(view.FirstItemOfFile(first), nullptr);
    EXPECT_EQ(view.LastItemOfFile(first), nullptr);
    EXPECT_EQ(view.ItemOfLayer(project.Layer(first, 8)), nullptr);
    ASSERT_TRUE(project.Project().RemoveDataFile(first));

    // A channel found in the file after it: still at its place.
    project.document->UpdateAllViews(nullptr, kHintChannelFound, added);
    EXPECT_EQ(view.topLevelItemCount(), 6);
}

TEST_F(ViewMetadataTest, RebuiltLayersReplaceTheirItems)
{
    PresentAll();
    view.OnInitialUpdate();
    CVlmDataLayer* imu = project.Layer(project.Input(), 0);
    QTreeWidgetItem* imuItem = view.ItemOfLayer(imu);

    // GPS_2 leaves the file and a DEPTH channel comes in.
    testsupport::CPacketFileBuilder changed;
    changed.AddChannel(0, "IMU", "IMU data", 0);
    changed.AddChannel(4, "GPS_1", "GPS #1", 3);
    changed.AddChannel(8, "DEPTH", "Depth", 6);
    changed.AddDefinition(0, 2, {{"Date", 8}, {"Fog 1", Persistance_Kvf::E_kvfFieldF64, 1, "Gyro 1", 9}});
    changed.AddDefinition(3, 2, {{"Date", 8}, {"Latitude", Persistance_Kvf::E_kvfFieldF64, 1, "Latitude of the fix", 1}});
    changed.AddDefinition(6, 1, {{"Date", 8}, {"Depth", Persistance_Kvf::E_kvfFieldF64, 1, "", 14}});
    changed.Write(project.dir / "in.velin");
    ASSERT_TRUE(project.Model().UpdateDataFile(project.Input()));
    project.document->UpdateAllViews(nullptr, kHintDataModelRebuilt, project.Input());
    EXPECT_EQ(RootTexts(view), (std::vector<std::string>{Label("IMU"), Label("GPS_1"), Label("KALFUS_STD"),
                                                         Label("GPS_1") + " - first.velin", "DEPTH_1 - first.velin",
                                                         Label("GPS_2") + " - second.velin"}));
    EXPECT_EQ(view.ItemOfLayer(imu), imuItem); // kept layers keep their items
    EXPECT_EQ(view.LastItemOfFile(project.Input())->text(0).toStdString(), Label("GPS_1"));

    // The new layer shows once its channel is found, after the file's other layers.
    project.Present(project.Input(), 8, &view);
    EXPECT_EQ(RootTexts(view)[2], Label("DEPTH"));
    EXPECT_EQ(view.LastItemOfFile(project.Input())->text(0).toStdString(), Label("DEPTH"));

    // A file that disappeared loses every item.
    std::filesystem::remove(project.dir / "in.velin");
    ASSERT_TRUE(project.Model().UpdateDataFile(project.Input()));
    project.document->UpdateAllViews(nullptr, kHintDataModelRebuilt, project.Input());
    EXPECT_EQ(view.FirstItemOfFile(project.Input()), nullptr);
    EXPECT_EQ(RootTexts(view).front(), Label("KALFUS_STD"));

    // Other hints change nothing.
    const auto before = RootTexts(view);
    project.document->UpdateAllViews(nullptr, kHintInstantValuesMeasureAdded, nullptr);
    project.document->UpdateAllViews(nullptr, kHintDataFileContentChanged, project.Output());
    EXPECT_EQ(RootTexts(view), before);
}
