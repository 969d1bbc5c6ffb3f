#pragma once

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinCnfConfigFile.h"
#include "importers/DecodedTavix2Velin/clock/FrameClock.h"
#include "importers/DecodedTavix2Velin/generator/OutputGenerator.h"
#include "importers/framework/SimpleImporter.h"
#include "importers/framework/output/ImporterOutput.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

namespace Application_DecodedTavix2Velin
{

// Writes the frames of a decoded INS log as packets of a new input file: dates them with the
// frame clocks, tracks the drift of the INS clock against UTC and gives USBL beacons their
// channels. A write that fails stops the conversion; the job then reports it (Finish).
class CVelinGenerator : public COutputGenerator
{
public:
    using SDecodedFrame = Communication_Protocole_DecodedTavix::SDecodedFrame;
    using Span = Outils_Temps::CDateTimeSpan;

    CVelinGenerator(Application_DecodedTavix2Velin_Configuration::CDecodedTavix2VelinCnfConfigFile& configuration,
                    Communication_Interfaces::ISimpleImporterNotification& notifier, int generation,
                    std::uint8_t equipmentCode);
    ~CVelinGenerator() override;

    bool Init(Persistance_DecodedTavix::CDecodedTavixFile& input, const std::string& outputPath,
              const Outils_Temps::CDateTime& startDate, double cycleSeconds) override;

    // Closes the output and ends the job's report (Application::FinishImport): failed when a
    // write failed or when no packet was written (the empty output is then removed).
    Application::EJobResult Finish(Application::EJobResult result);
    // The start date given to Init is a default, not the user's: a warning tells when it dates
    // the UTC frames.
    void SetStartDateAssumed(bool assumed) { m_startDateAssumed = assumed; }

    bool OnBadFrame(const char* line, std::size_t length, std::uint64_t lineNumber) override;

#define DECODED_TAVIX_OVERRIDE(name) bool name(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber) override;
    DECODED_TAVIX_HANDLERS(DECODED_TAVIX_OVERRIDE)
#undef DECODED_TAVIX_OVERRIDE

    // State seen by tests.
    Application::CFrameClock& CurrentClock() { return *m_clock; }
    double GetMeanDrift() const { return m_meanDrift; }
    double GetImuFrequency() const { return m_imuFrequency; }
    bool HasWriteFailed() const { return m_output.HasFailed(); }

private:
    enum class EDelay
    {
        none,       // the frame's delay stays in the packet only
        subtract,   // generation III: the delay is taken off the date too
    };
    struct SDated
    {
        Span date;        // clock date, delay taken off
        Span packetDate;  // what the packet holds
    };

    // Dating of a sensor frame; false (after warning 115 on `channel`) when it is refused.
    bool DateFrame(double seconds, double delay, EDelay delayRule, const char* channel, std::uint64_t lineNumber,
                   SDated& dated);
    Span PacketDate(const Span& date) const;
    bool Append(Persistance_Kvf_Velin::E_velinChannel channel, const Persistance_Kvf::CKvfPacket& packet);

    // Dates a filled packet (field 0) and appends it; a refused date only skips the packet.
    bool WriteDated(Persistance_Kvf_Velin::E_velinChannel channel, Persistance_Kvf::CKvfPacket& packet,
                    double seconds, double delay, EDelay delayRule, std::uint64_t lineNumber);
    bool WriteImu(const SDecodedFrame& frame, int counterValue, int timeValue, int firstFog, int statusValue,
                  int algorithm1, int algorithm2, std::uint8_t dataType, bool imuKind, std::uint64_t lineNumber);
    bool WriteGps(Persistance_Kvf_Velin::E_velinChannel channel, const SDecodedFrame& frame, int offset,
                  bool extended, bool versioned, EDelay delayRule, std::uint64_t lineNumber);
    bool WriteUtc(double utcTime, double insTime, std::int32_t year, std::int32_t month, std::int32_t day,
                  std::uint64_t lineNumber);
    bool WriteSynchro(Persistance_Kvf_Velin::E_velinChannel channel, double time, std::uint32_t counter,
                      std::uint64_t lineNumber);
    bool WriteLog(bool waterTrack, const SDecodedFrame& frame, int offset, std::uint64_t lineNumber);
    bool WriteEmLog(Persistance_Kvf_Velin::E_velinChannel channel, double speed, double stdDev,
                    std::uint32_t validity, double delay, double time, std::uint64_t lineNumber);
    bool WriteDepth(double depth, double stdDev, std::uint32_t validity, double delay, double time,
                    std::uint64_t lineNumber);
    bool WriteUsbl(const SDecodedFrame& frame, int kind, std::uint64_t lineNumber);
    bool WriteLbl(const SDecodedFrame& frame, int offset, std::uint64_t lineNumber);
    bool Refuse(const char* keyword);
    void Message(int level, const std::string& text);

    Application_DecodedTavix2Velin_Configuration::CDecodedTavix2VelinCnfConfigFile& m_configuration;
    Communication_Interfaces::ISimpleImporterNotification& m_notifier;
    int m_generation;
    std::uint8_t m_equipmentCode;
    double m_imuFrequency = 100.0;
    std::uint16_t m_imuFrequencyU16 = 100;
    Application::CFrameClockStandard m_standardClock;
    Application::CFrameClockSynthetic m_syntheticClock;
    Application::CFrameClock* m_clock = &m_syntheticClock;
    Application::CImporterOutput m_output;
    std::string m_outputPath;
    std::deque<double> m_driftHistory;
    double m_meanDrift = 0.0;
    bool m_driftStarted = false;
    double m_driftOffset = 0.0;
    double m_lastDrift = 0.0;
    bool m_compensateDrift = false;
    Outils_Temps::CDateTime m_startDate;
    bool m_startDateAssumed = false;
    Span m_utcReferenceSpan{0, Span::kInvalid};
    Outils_Temps::CDateTime m_utcReferenceDate;
    std::uint16_t m_lastImuFrameCounter = 9999;
    std::map<std::uint16_t, Persistance_Kvf_Velin::E_velinChannel> m_usblBeacons;
    std::set<std::uint16_t> m_ignoredBeacons;
    std::uint32_t m_status1 = 0;
    std::uint32_t m_status2 = 0;
    std::uint32_t m_status3 = 0;
    bool m_imuSeen = false;
    bool m_waitingForPosition = false;
};

// Rejection byte of a validity word: 0 or 3 give 1, 1 gives 2, any other 3.
std::uint8_t RejectionOf(std::uint32_t validity);
// IMU increment: v scaled, rounded half away from zero; false when it does not fit 32 bits.
bool RoundIncrement(double scaled, std::int32_t& increment);

}  // namespace Application_DecodedTavix2Velin
