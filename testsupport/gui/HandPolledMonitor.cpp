/*
 * Builds monitor factories that hand each created monitor back to the test through a pointer.
 */
#include "testsupport/gui/HandPolledMonitor.h"

namespace testsupport {

Application_Velmar::CVlmDataFileWatchers::MonitorFactory HandPolledMonitor::Factory(HandPolledMonitor*& made)
{
    // The lambda holds a reference to `made`, so that variable must outlive every factory call.
    return [&made](std::shared_ptr<Application_Velmar::CDataFileNoticePoster> notices,
                   std::shared_ptr<Application_Velmar::CFollowedResults> results) {
        auto monitor = std::make_unique<HandPolledMonitor>(std::move(notices), std::move(results));
        made = monitor.get();
        return std::unique_ptr<Application_Velmar::IVlmDataFileMonitor>(std::move(monitor));
    };
}

} // namespace testsupport
