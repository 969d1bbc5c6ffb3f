#pragma once

namespace Communication_Interfaces {

// Control of a processing job: implemented by the engine's manager and, in the windowed
// program, by the process object that sends the command words to the engine.
class IKalfus {
public:
    virtual ~IKalfus() = default;
    virtual int Start() = 0;
    virtual int Pause() = 0;
    virtual int Resume() = 0;
    virtual int Stop() = 0;
};

} // namespace Communication_Interfaces
