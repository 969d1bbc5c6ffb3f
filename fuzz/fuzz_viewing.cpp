#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "fuzz/FuzzInput.h"
#include "gui/viewing/DataFileAnalyzerThread.h"
#include "gui/viewing/DataModel.h"
#include "gui/viewing/VelinDataFileAnalyzerThread.h"
#include "model/parameters/SimulationParameters.h"

#include <cstdlib>
#include <functional>

using namespace Persistance_Kvf;

namespace {

// A dispatcher whose calls run on the spot (the notices' sink is null).
class CDirectDispatcher final : public Outils_Application::IUiDispatcher {
public:
    void Post(std::function<void()> call) override { call(); }
};


} // namespace

// The viewers' readers of a packet file on arbitrary bytes: the data model as input and as
// output file, both analyzer scans, then positioning on packet indexes and resynchronisation
// from many offsets, on channels of the ids the bytes name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CTempInput input(data, size, ".velin");
    if (!input.IsValid())
        return 0;

    Metier_Velmar::CVlmSimulationParameters parameters;
    parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(input.Path(), &parameters);
    parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>(input.Path(), &parameters);
    Metier_Velmar_DataModel::CVlmDataModel model;
    model.AddDataFile(parameters.m_inputDataFile.get());
    model.AddDataFile(parameters.m_outputDataFile.get());
    model.UpdateDataFile(parameters.m_inputDataFile.get());

    CDirectDispatcher dispatcher;
    auto notices = std::make_shared<Application_Velmar::CDataFileNoticePoster>(dispatcher);
    Application_Velmar::CVlmDataFileAnalyzerThread plain(parameters.m_outputDataFile.get(), notices, 1);
    Application_Velmar::CVlmVelinDataFileAnalyzerThread velin(parameters.m_inputDataFile.get(), notices, 1);
    // The scans' bodies, on this thread.
    plain.Run();
    velin.Run();

    CKvfFile file;
    if (!file.Open(CKvfFileReaderSource::Instance().Open(input.Path())))
        return 0;
    std::vector<std::uint16_t> ids = {0, 1, 4};
    if (size >= 2)
        ids.push_back(static_cast<std::uint16_t>(data[size - 1] | (data[size - 2] << 8)));
    for (std::uint16_t id : ids)
        file.AddChannel(new CKvfChannel("fuzz", id, "", 0, &file));
    for (const auto& channel : file.GetChannels()) {
        for (std::uint32_t n : {0U, 1U, 2U, 3U, 17U, 100U, 5U, 0xFFFFFFFFU, 1U})
            channel->SeekToIndex(n);
        S_kvfPacketHead head;
        if (channel->SeekLast(head) && head.index > 0) {
            channel->SeekToIndex(head.index / 2);
            channel->SeekToIndex(head.index - 1);
            channel->SeekToIndex(head.index);
        }
    }
    S_kvfPacketHead head;
    for (std::size_t at = 0; at < size; at += 1 + size / 16) {
        file.SetPointer(static_cast<std::int64_t>(at));
        if (file.ScanToNextPacket(head) && (file.GetPointer() < static_cast<std::int64_t>(at) ||
                                            file.GetPointer() >= static_cast<std::int64_t>(size)))
            std::abort();
    }
    return 0;
}
