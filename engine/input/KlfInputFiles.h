#pragma once

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/time/DateTimeSpan.h"
#include "engine/sensors/KlfSensor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Kalfus {

// The input packet files of a job: the main file (IMU and INS navigation channels) and the
// further files named by the sensors, each opened once. Binds every sensor processor to its
// channel and positions the channels where a pass begins.
class CKlfInputFiles {
public:
    using Messenger = std::function<void(int level, const std::string& text)>;
    using SensorList = std::vector<std::unique_ptr<Metier_Kalfus::CKlfSensor>>;

    explicit CKlfInputFiles(Messenger messenger);
    ~CKlfInputFiles();

    // Opens the main file and every sensor's file, and binds the processors. On failure,
    // reports it, closes everything and answers false.
    bool Open(const Metier_Velmar::CVlmSimulationParameters& parameters, SensorList& sensors);
    void Close();

    // Positions the IMU channel, the processors and the INS navigation channel on `start`; may
    // move `start` later, onto the first IMU sample at or after it.
    bool SynchronizeForward(Outils_Temps::CDateTimeSpan& start, int imuRate, SensorList& sensors);
    // The same backward on `end`, from where the forward pass left the channels; may move
    // `end` earlier.
    bool SynchronizeBackward(Outils_Temps::CDateTimeSpan& end, int imuRate, SensorList& sensors);

    // The IMU-grid date nearest to `date`.
    static Outils_Temps::CDateTimeSpan RoundToImuGrid(const Outils_Temps::CDateTimeSpan& date, int imuRate);

    Persistance_Kvf_Velin::CKvfVelinFileV3* GetMainFile() const { return m_main; }
    std::size_t GetFileCount() const { return m_files.size(); }
    Persistance_Kvf::CKvfChannel* GetImuChannel() const;
    Persistance_Kvf::CKvfChannel* GetNavigationChannel() const;
    // A read of the main file that failed after following a packet's forward link met the end
    // of a cut file, not damage: the link leads where the complete packets end (into torn
    // bytes, or past the end of a file cut between two packets) and the readable packets end
    // there too.
    bool IsCutEnd(std::int64_t linkTarget, std::int64_t readableEnd) const;

private:
    // Opens and reads the header of `path`; null after reporting when it cannot.
    std::unique_ptr<Persistance_Kvf_Velin::CKvfVelinFileV3> OpenFile(const std::string& path, bool main);

    Messenger m_send;
    std::vector<std::unique_ptr<Persistance_Kvf_Velin::CKvfVelinFileV3>> m_files;
    std::map<std::string, Persistance_Kvf_Velin::CKvfVelinFileV3*> m_byPath;
    Persistance_Kvf_Velin::CKvfVelinFileV3* m_main = nullptr;
    std::int64_t m_mainDataEnd = 0; // where the main file's complete packets end; 0: unknown
};

} // namespace Application_Kalfus
