#pragma once

#include "common/kvf/KvfRecords.h"
#include "exporters/framework/job/ExportPass.h"

#include <functional>

namespace Application_Velin2Kml
{

// A pass of the export frame over one channel (stop request, time window, decimation,
// progress) in which packets that `accept` refuses are left out before the window and the
// decimation count them. exportPacket gets the head of the packet read; `exported` counts the
// packets it got.
Application::CExportPass::EEnd RunFilteredPass(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& packet,
                                               Application::CExportWindow& window, Application::CProgressClock& progress,
                                               Communication_Interfaces::IConverterNotification& notifier,
                                               const std::function<bool()>& stopRequested,
                                               const std::function<float(std::int64_t)>& percent,
                                               const std::function<bool()>& accept,
                                               const std::function<void(const Persistance_Kvf::S_kvfPacketHead&)>& exportPacket,
                                               std::uint64_t& exported);

}  // namespace Application_Velin2Kml
