#pragma once

namespace Communication_Interfaces
{

// Progress and messages of a converter's job (levels: 0 information, 1 warning, 2 error).
class IConverterNotification
{
public:
    virtual ~IConverterNotification() = default;
    virtual void OnProgress(float percent) = 0;
    virtual void OnMessage(int level, const char* text) = 0;
};

// Control of a converter's job; both answer 0.
class IConverterControl
{
public:
    virtual ~IConverterControl() = default;
    virtual int Start() = 0;
    virtual int Stop() = 0;
};

}  // namespace Communication_Interfaces
