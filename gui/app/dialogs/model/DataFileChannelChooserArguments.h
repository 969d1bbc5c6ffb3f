#pragma once

#include "gui/core/UiServices.h"

namespace Metier_Velmar {
class CVlmDataFileChannel;
class CVlmSensor;
class CVlmSimulationParameters;
} // namespace Metier_Velmar

namespace Dialogue_Velmar {

// "Select a data file channel", run through UiServices::RunDialog.
inline constexpr int IDD_DATA_FILE_CHANNEL_CHOOSER = 500;

// In: the project's parameters and the sensor (not owned), and the sensor's current channel
// (may be null). Out, on OK: the chosen channel.
struct CDataFileChannelChooserArguments : Outils_Application::DialogArguments {
    const Metier_Velmar::CVlmSimulationParameters* parameters = nullptr;
    const Metier_Velmar::CVlmSensor* sensor = nullptr;
    Metier_Velmar::CVlmDataFileChannel* channel = nullptr;
};

} // namespace Dialogue_Velmar
