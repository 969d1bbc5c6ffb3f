#pragma once

namespace Communication_Interfaces {

// Control of the outside data-file version updater; both answer 0.
class IVelinRenew {
public:
    virtual ~IVelinRenew() = default;
    virtual int Start() = 0;
    virtual int Stop() = 0;
};

// Progress and messages of the updater (levels: 0 information, 1 warning, 2 error).
class IVelinRenewNotification {
public:
    virtual ~IVelinRenewNotification() = default;
    virtual void OnProgress(float percent) = 0;
    virtual void OnMessage(int level, const char* text) = 0;
};

} // namespace Communication_Interfaces
