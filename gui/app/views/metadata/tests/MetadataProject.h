/*
 * Builds a throwaway project for the metadata tests: four packet files are written into a
 * temporary folder, a document is given fake services and filled channel labels, and a project
 * over the input, output and two additional files has its data model read before the document
 * takes it over. The accessors reach the files and layers through the document's project, so they
 * are only valid while `document` holds it. Present reproduces a channel report: it marks the
 * channel present in the model, then optionally tells a view with kHintChannelFound.
 */
#pragma once

#include "gui/app/core/ChannelLabels.h"
#include "gui/app/document/Document.h"
#include "gui/viewing/DataModel.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/kvf/PacketFileBuilder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace metadatatest {

using namespace Application_Velmar;
using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmProject;
using Metier_Velmar_DataModel::CVlmDataLayer;
using Field = testsupport::CPacketFileBuilder::SField;

// Channel tables of the test files. In the input file: IMU (0), GPS_1 (4), GPS_2 (5) and
// ARRAY (9), whose only field is an array (a layer without definitions). The output file:
// KALFUS_STD (1). The additional files: GPS_1 (4) and DEPTH_1 (8), then GPS_2 (5).
inline testsupport::CPacketFileBuilder InputFile()
{
    testsupport::CPacketFileBuilder builder;
    builder.AddChannel(0, "IMU", "IMU data", 0);
    // The last argument names a definition added below; GPS_1 and GPS_2 share definition 3.
    builder.AddChannel(4, "GPS_1", "GPS #1", 3);
    builder.AddChannel(5, "GPS_2", "GPS #2", 3);
    builder.AddChannel(9, "ARRAY", "Samples only", 50);
    builder.AddDefinition(0, 2, {{"Date", 8}, {"Fog 1", Persistance_Kvf::E_kvfFieldF64, 1, "Gyro 1", 9}});
    builder.AddDefinition(3, 2, {{"Date", 8}, {"Latitude", Persistance_Kvf::E_kvfFieldF64, 1, "Latitude of the fix", 1}});
    // Samples is an array, so ARRAY gets a layer without definitions and therefore no item in the
    // tree.
    builder.AddDefinition(50, 1, {{"Samples", Persistance_Kvf::E_kvfFieldF64, 4}});
    return builder;
}

inline testsupport::CPacketFileBuilder OutputFile()
{
    testsupport::CPacketFileBuilder builder;
    builder.AddChannel(1, "KALFUS_STD", "Navigation", 11);
    builder.AddDefinition(11, 1, {{"Date", 8}, {"Heading", Persistance_Kvf::E_kvfFieldF64, 1, "Heading", 16}});
    return builder;
}

inline testsupport::CPacketFileBuilder FirstExternalFile()
{
    testsupport::CPacketFileBuilder builder;
    builder.AddChannel(4, "GPS_1", "GPS #1 of the boat", 3);
    builder.AddChannel(8, "DEPTH_1", "Depth", 6);
    builder.AddDefinition(3, 2, {{"Date", 8}, {"Latitude", Persistance_Kvf::E_kvfFieldF64, 1, "", 1}});
    builder.AddDefinition(6, 1, {{"Date", 8}, {"Depth", Persistance_Kvf::E_kvfFieldF64, 1, "Depth below surface", 14}});
    return builder;
}

inline testsupport::CPacketFileBuilder SecondExternalFile()
{
    testsupport::CPacketFileBuilder builder;
    builder.AddChannel(5, "GPS_2", "GPS #2 of the boat", 3);
    builder.AddDefinition(3, 2, {{"Date", 8}, {"Latitude", Persistance_Kvf::E_kvfFieldF64, 1, "", 1}});
    return builder;
}

// A document with a project on the files above, written to a temporary folder; the model is
// read, and no layer is present until a test says so.
class CMetadataProject {
public:
    CMetadataProject()
    {
        // The subfolder must exist before the second additional file is written into it.
        std::filesystem::create_directories(dir.path() / "sub");
        InputFile().Write(dir / "in.velin");
        OutputFile().Write(dir / "mission.velout");
        FirstExternalFile().Write(dir / "first.velin");
        SecondExternalFile().Write(dir / "sub" / "second.velin");
        labels.Fill();
        // The services are held by the document as given, and they are declared before `document`
        // so that they outlive it.
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        auto project = std::make_unique<CVlmProject>(Path("in.velin"), Path("mission.velout"));
        project->AddDataFile(Path("first.velin"));
        project->AddDataFile(Path("sub/second.velin"));
        // The model is built before the document takes the project; no channel is marked present
        // yet.
        project->RebuildDataModel();
        document->SetProject(std::move(project));
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    CVlmProject& Project() const { return *document->GetProject(); }
    Metier_Velmar_DataModel::CVlmDataModel& Model() const { return *Project().GetDataModel(); }
    CVlmDataFile* Input() const { return Project().GetParameters()->m_inputDataFile.get(); }
    CVlmDataFile* Output() const { return Project().GetParameters()->m_outputDataFile.get(); }
    // at() throws for any index past the two additional files.
    CVlmDataFile* External(std::size_t i) const { return Project().GetParameters()->m_externalDataFiles.at(i).get(); }
    // The file is needed to pick a layer: channel 4 exists both in the input and in the first
    // additional file.
    CVlmDataLayer* Layer(CVlmDataFile* file, std::uint16_t channel) const { return Model().FindLayer(file, channel); }

    // The analyzer's report of a channel, as the document handles it.
    void Present(CVlmDataFile* file, std::uint16_t channel, Application::IDocumentView* view = nullptr) const
    {
        Model().SetChannelPresent(file, channel);
        if (view != nullptr)
            view->OnUpdate(nullptr, kHintChannelFound, file);
    }

    // Declared first, so the folder is removed last, after the document and its files.
    testsupport::TempDir dir;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    std::unique_ptr<CVlmDocument> document;
};

} // namespace metadatatest
