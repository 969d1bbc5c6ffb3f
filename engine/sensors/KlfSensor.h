#pragma once

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfPacket.h"
#include "common/time/DateTimeSpan.h"
#include "engine/core/KlfCore.h"
#include "engine/periods/KlfPeriodManager.h"
#include "model/rejection/Rejection.h"
#include "model/sensors/Sensor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Metier_Kalfus {

using Outils_Temps::CDateTimeSpan;

// A record the result writer must write at a measurement date.
struct S_outputRequest {
    CDateTimeSpan date;
    std::string name;
    int tag = 0;
    std::uint32_t data = 0;
};

// Reads one aiding sensor's packets in date order, forward or backward, and turns each into
// estimation-core calls at the right IMU sample. Kinds supply the packet, the core channel
// set-up and what a packet becomes.
class CKlfSensor : public CKlfObject {
public:
    // `description` and `core` are not owned and outlive the processor.
    CKlfSensor(const Metier_Velmar::CVlmSensor* description, Application_Kalfus::IKlfCore* core);
    ~CKlfSensor() override;

    const Metier_Velmar::CVlmSensor* GetDescription() const { return m_description; }
    Persistance_Kvf::CKvfChannel* GetChannel() const { return m_channel; }
    void SetChannel(Persistance_Kvf::CKvfChannel* channel) { m_channel = channel; }
    bool HasPacket() const { return m_packetAvailable; }
    // The rejection group this processor consults (0 for all but the DVL water track).
    virtual std::size_t GetRejectionGroup() const { return 0; }
    // Whether the kind feeds the estimation core (and so needs its rejection group).
    virtual bool FeedsCore() const { return true; }

    // Pushes the description's static settings into the kind's core channel.
    virtual void Configure() = 0;
    // Positions the channel on the first packet at or after `start`.
    virtual bool SynchronizeForward(const CDateTimeSpan& start);
    // Positions the channel on the last packet at or before `end`.
    virtual bool SynchronizeBackward(const CDateTimeSpan& end);
    // Handles every packet whose corrected date is before `current`; `previous` is invalid at
    // the first sample of the pass. Always true.
    virtual bool PushForward(const CDateTimeSpan& previous, const CDateTimeSpan& current,
                             std::vector<S_outputRequest>& requests);
    // Handles, newest first, every packet whose corrected date is at or after `current`.
    virtual bool PushBackward(const CDateTimeSpan& current, std::vector<S_outputRequest>& requests);

    // The packet's date plus the sensor's and its data file's time offsets.
    CDateTimeSpan CorrectedDate() const;
    // Current packet (meaningful while HasPacket()).
    virtual Persistance_Kvf::CKvfDatedPacket& Packet() = 0;
    const Persistance_Kvf::CKvfDatedPacket& Packet() const { return const_cast<CKlfSensor*>(this)->Packet(); }

protected:
    struct S_push {
        bool forward;
        double latency;           // seconds
        CDateTimeSpan imuDate;    // date of the IMU sample being processed
    };
    // Handles the current packet.
    virtual void Handle(const S_push& push) = 0;
    // Appends the output request of a handled packet at `date` when the sensor asks for it.
    virtual void AddRequest(const CDateTimeSpan& date, bool forward, std::vector<S_outputRequest>& requests);

    // The core gate mode: from the packet's rejection byte, overridden by the instruction in
    // force at `imuDate` in the consulted rejection group.
    int RejectionMode(int packetRejection, const CDateTimeSpan& imuDate);
    // The mode of the instruction in force, or -1.
    int InstructionMode(const CDateTimeSpan& imuDate);
    // Any numeric field of the current packet as a double (0 when absent).
    double Field(int i) const;
    std::string ChannelName() const;
    CDateTimeSpan TimeOffset() const;

    const Metier_Velmar::CVlmSensor* m_description;
    Application_Kalfus::IKlfCore* m_core;
    Persistance_Kvf::CKvfChannel* m_channel = nullptr;
    std::vector<std::unique_ptr<CKlfPeriodManager<Metier_Velmar::CVlmRejectionInstruction>>> m_rejectionPeriods;
    bool m_packetAvailable = false;
};

constexpr double kDegreesToRadians = 0.0174532925199433;

} // namespace Metier_Kalfus
