/*
 * Drives one aiding sensor's packet stream against the IMU timeline. A pass first places the
 * channel with SynchronizeForward or SynchronizeBackward, then calls PushForward or PushBackward
 * at each IMU sample. Each handled packet goes through the kind's Handle and AddRequest, and the
 * next read decides HasPacket. Dates are compared after adding the time offsets, and the gate mode
 * combines each packet's rejection byte with the instruction periods built at construction.
 */
#include "engine/sensors/KlfSensor.h"

#include "model/files/DataFile.h"

namespace Metier_Kalfus {

using Metier_Velmar::CVlmRejectionInstruction;

CKlfSensor::CKlfSensor(const Metier_Velmar::CVlmSensor* description, Application_Kalfus::IKlfCore* core)
    : m_description(description), m_core(core)
{
    // Builds one period manager per rejection group, even for a null group, so that
    // GetRejectionGroup indices line up. A later instruction overrides earlier ones where they
    // overlap.
    for (const auto& group : description->m_rejectionGroups) {
        auto manager = std::make_unique<CKlfPeriodManager<CVlmRejectionInstruction>>();
        if (group)
            for (const auto& instruction : group->m_instructions)
                if (instruction)
                    manager->Add(*instruction);
        m_rejectionPeriods.push_back(std::move(manager));
    }
}

CKlfSensor::~CKlfSensor() = default;

CDateTimeSpan CKlfSensor::TimeOffset() const
{
    CDateTimeSpan offset = m_description->m_timeOffset;
    const auto* channel = m_description->m_channel;
    if (channel != nullptr && channel->m_owner != nullptr)
        offset = offset + channel->m_owner->m_timeOffset;
    return offset;
}

CDateTimeSpan CKlfSensor::CorrectedDate() const
{
    return Packet().GetDate() + TimeOffset();
}

std::string CKlfSensor::ChannelName() const
{
    return m_description->m_channel != nullptr ? m_description->m_channel->m_name : std::string();
}

double CKlfSensor::Field(int i) const
{
    const auto& p = Packet();
    double d = 0.0;
    float f = 0.0f;
    std::int32_t l = 0;
    std::uint32_t ul = 0;
    std::int16_t s = 0;
    std::uint16_t us = 0;
    std::uint8_t uc = 0;
    char c = 0;
    // Accessors are tried in turn and the first that recognises the field wins; an unknown field
    // gives 0.
    if (p.GetDoubleValue(i, d))
        return d;
    if (p.GetFloatValue(i, f))
        return f;
    if (p.GetLongValue(i, l))
        return l;
    if (p.GetULongValue(i, ul))
        return ul;
    if (p.GetShortValue(i, s))
        return s;
    if (p.GetUShortValue(i, us))
        return us;
    if (p.GetUCharValue(i, uc))
        return uc;
    if (p.GetCharValue(i, c))
        return c;
    return 0.0;
}

bool CKlfSensor::SynchronizeForward(const CDateTimeSpan& start)
{
    if (m_channel == nullptr)
        return false;
    bool result = m_channel->Rewind();
    // Packet dates are raw, so the start is moved back by the offset. A start of 10:00:00 with a
    // +2 s offset seeks raw 09:59:58.
    const CDateTimeSpan target = start - TimeOffset();
    Persistance_Kvf::S_kvfPacketHead head;
    while (result) {
        result = m_channel->ReadNext(Packet(), &head);
        // Stops at the first packet at or after the target, or at a head whose forward offset is
        // 0.
        if (!result || !(Packet().GetDate() < target) || head.forwardOffset == 0)
            break;
    }
    // A packet is made available only when it is at or after a valid target.
    if (result && !(Packet().GetDate() < target) && target.IsValid())
        m_packetAvailable = true;
    return result;
}

bool CKlfSensor::SynchronizeBackward(const CDateTimeSpan& end)
{
    // A packet left current by the forward pass may lie after the end date: start clear.
    m_packetAvailable = false;
    if (m_channel == nullptr)
        return false;
    const CDateTimeSpan target = end - TimeOffset();
    Persistance_Kvf::S_kvfPacketHead head;
    if (m_channel->ReadPrevious(Packet(), &head)) {
        const CDateTimeSpan date = Packet().GetDate();
        const bool same = date.GetTicks() == target.GetTicks() && date.GetStatus() == target.GetStatus();
        // The packet just before the current position is kept when it sits exactly on the target,
        // or when it is before the target and has no forward link.
        if (same || (date < target && head.forwardOffset == 0)) {
            m_packetAvailable = true;
            return true;
        }
    }
    if (!m_channel->SeekLast())
        return false;
    bool result = m_channel->ReadNext(Packet(), &head);
    if (!result)
        return false;
    // Otherwise walks back from the last packet until one lies before the target, or until a head
    // has no back link.
    while (!(Packet().GetDate() < target) && head.backOffset != 0) {
        result = m_channel->ReadPrevious(Packet(), &head);
        if (!result)
            return false;
    }
    // A walk that stops on a packet still at or after the target leaves nothing available, yet the
    // call returns true.
    if (Packet().GetDate() < target)
        m_packetAvailable = true;
    return true;
}

bool CKlfSensor::PushForward(const CDateTimeSpan& previous, const CDateTimeSpan& current,
                             std::vector<S_outputRequest>& requests)
{
    while (m_packetAvailable && m_channel != nullptr) {
        const CDateTimeSpan d = CorrectedDate();
        // An invalid date on either side stops the loop until the next call.
        if (!d.IsValid() || !current.IsValid() || !(d < current))
            break;
        S_push push{true, 0.0, current};
        if (previous.IsValid()) {
            const CDateTimeSpan lag = previous - d;
            // Latency is the previous IMU date minus the corrected packet date, in seconds. A
            // previous date of 10:00:00.00 and a packet at 09:59:59.98 give 0.02 s.
            push.latency = lag.IsValid() ? static_cast<double>(lag.GetTicks()) / CDateTimeSpan::kTicksPerSecond : 0.0;
        }
        Handle(push);
        AddRequest(d, true, requests);
        m_packetAvailable = m_channel->ReadNext(Packet());
    }
    return true;
}

bool CKlfSensor::PushBackward(const CDateTimeSpan& current, std::vector<S_outputRequest>& requests)
{
    while (m_packetAvailable && m_channel != nullptr) {
        const CDateTimeSpan d = CorrectedDate();
        if (!d.IsValid() || !current.IsValid() || d < current)
            break;
        const CDateTimeSpan lag = d - current;
        // Backward, the latency is how far the corrected date lies past the current IMU date:
        // 10:00:00.05 against 10:00:00.00 gives 0.05 s.
        S_push push{false, lag.IsValid() ? static_cast<double>(lag.GetTicks()) / CDateTimeSpan::kTicksPerSecond : 0.0,
                    current};
        Handle(push);
        AddRequest(d, false, requests);
        m_packetAvailable = m_channel->ReadPrevious(Packet());
    }
    return true;
}

void CKlfSensor::AddRequest(const CDateTimeSpan& date, bool, std::vector<S_outputRequest>& requests)
{
    if (m_description->m_synchronizedOutput)
        requests.push_back(S_outputRequest{date, ChannelName(), 0, 0});
}

int CKlfSensor::InstructionMode(const CDateTimeSpan& imuDate)
{
    const std::size_t group = GetRejectionGroup();
    if (group >= m_rejectionPeriods.size())
        return -1;
    const auto* instruction = m_rejectionPeriods[group]->Find(imuDate);
    return instruction != nullptr ? instruction->m_mode : -1;
}

int CKlfSensor::RejectionMode(int packetRejection, const CDateTimeSpan& imuDate)
{
    // Packet byte 1 gives mode 0, byte 2 gives 1, and anything else gives 2. An instruction of
    // mode 1, 2 or 3 then overrides this with 0, 1 or 2, so byte 2 under a mode-3 instruction
    // gives 2. A result of -1 or any other mode keeps the packet's choice.
    int mode = packetRejection == 1 ? 0 : packetRejection == 2 ? 1 : 2;
    switch (InstructionMode(imuDate)) {
    case 1: mode = 0; break;
    case 2: mode = 1; break;
    case 3: mode = 2; break;
    default: break;
    }
    return mode;
}

} // namespace Metier_Kalfus
