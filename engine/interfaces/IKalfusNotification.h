#pragma once

#include <string>

namespace Communication_Interfaces {

// Message levels of a job.
enum E_kalfusMessageLevel { kLevelInformation = 0, kLevelWarning = 1, kLevelError = 2 };

// Progress and messages of a processing job. Called from the main thread and from the
// worker thread.
class IKalfusNotification {
public:
    virtual ~IKalfusNotification() = default;
    // Percent of the job, 0 to 100.
    virtual void OnProgress(float value) = 0;
    virtual void OnMessage(int level, int code, const std::string& text) = 0;
};

} // namespace Communication_Interfaces
