/*
 * Opens a job's packet files and places their channels where a pass begins. Open first closes
 * anything left open, then opens the main file, which must carry an IMU channel. It then walks the
 * sensor processors, opening each further file once by path and binding each processor to a
 * channel; m_files owns every file, while m_main and m_byPath only point into it.
 * SynchronizeForward and SynchronizeBackward position the IMU channel, then the processors, then
 * the navigation channel, on a date snapped to the IMU grid. Each opened file is checked for a
 * torn last packet, and the main file's complete-data end is kept for IsCutEnd.
 */
#include "engine/input/KlfInputFiles.h"

#include "common/kvf/KvfTail.h"
#include "common/kvf/velin/VelinPackets.h"
#include "engine/interfaces/IKalfusNotification.h"
#include "engine/manager/KalfusStrings.h"
#include "engine/sensors/KlfVelocitySensors.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"

#include <charconv>
#include <cstdint>

namespace Application_Kalfus {

using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velin::CKvfVelinFileV3;

namespace {

// Ticks per second of a CDateTimeSpan as this file uses it: a tail date divided by it prints as
// seconds, and RoundToImuGrid divides it by the IMU rate to get the grid step.
constexpr std::int64_t kTicks = 10'000'000;

// A file cut while it was written or copied reads as a shorter mission: the job says so.
// Answers where its complete packets end (0 when that cannot be read).
std::int64_t WarnIfCutShort(CKvfVelinFileV3& file, const std::string& path, const CKlfInputFiles::Messenger& send)
{
    Persistance_Kvf::SKvfTail tail;
    if (!Persistance_Kvf::InspectTail(file, tail))
        return 0;
    // An intact tail answers its end with no message; a torn one warns and still answers where its
    // complete packets end.
    if (!tail.torn)
        return tail.wholeEnd;
    std::string text = "Input data file cut short: " + path + " ends in the middle of a packet (cut while written or copied)";
    if (tail.hasPacket) {
        char seconds[64];
        // The last complete packet's date in seconds with three decimals, e.g. 123456789 ticks
        // prints as "12.346".
        const auto result = std::to_chars(seconds, seconds + sizeof seconds,
                                          static_cast<double>(tail.lastDate) / static_cast<double>(kTicks),
                                          std::chars_format::fixed, 3);
        text += "; its data stops at " + std::string(seconds, result.ptr) + " s.";
    } else {
        text += "; it holds no complete data.";
    }
    send(Communication_Interfaces::kLevelWarning, text);
    return tail.wholeEnd;
}

bool Before(const CDateTimeSpan& a, const CDateTimeSpan& b) { return a < b; }

} // namespace

CKlfInputFiles::CKlfInputFiles(Messenger messenger) : m_send(std::move(messenger)) {}

CKlfInputFiles::~CKlfInputFiles() { Close(); }

CDateTimeSpan CKlfInputFiles::RoundToImuGrid(const CDateTimeSpan& date, int imuRate)
{
    // A non-positive rate has no grid, so the date is answered unchanged.
    if (imuRate <= 0)
        return date;
    // 128-bit intermediates: a damaged date cannot overflow the product.
    const __int128 half = kTicks / (2 * static_cast<std::int64_t>(imuRate));
    // Adding half a step before the integer division rounds to the nearest grid point: at 100 Hz
    // half is 50000, so 1234567 ticks gives n = 1284567 * 100 / 10000000 = 12 and ticks 1200000,
    // while 1250000 gives n = 13 and 1300000.
    const __int128 n = (static_cast<__int128>(date.GetTicks()) + half) * imuRate / kTicks;
    const __int128 ticks = n * kTicks / imuRate;
    CDateTimeSpan rounded = date;
    // A result that does not fit 64 bits marks the copy invalid rather than wrapping.
    if (ticks > INT64_MAX || ticks < INT64_MIN) {
        rounded.SetStatus(CDateTimeSpan::kInvalid);
        return rounded;
    }
    rounded.SetTicks(static_cast<std::int64_t>(ticks));
    return rounded;
}

Persistance_Kvf::CKvfChannel* CKlfInputFiles::GetImuChannel() const
{
    return m_main != nullptr ? m_main->GetChannel(Persistance_Kvf_Velin::E_velinImu) : nullptr;
}

Persistance_Kvf::CKvfChannel* CKlfInputFiles::GetNavigationChannel() const
{
    return m_main != nullptr ? m_main->GetChannel(Persistance_Kvf_Velin::E_velinTavixNav) : nullptr;
}

// Example: with complete packets ending at byte 5000, a failed read whose link pointed at 5000 or
// beyond while the readable packets also stop at 5000 is the cut end; a readable end of 4000, or
// an unknown end (0), never is.
bool CKlfInputFiles::IsCutEnd(std::int64_t linkTarget, std::int64_t readableEnd) const
{
    return m_mainDataEnd != 0 && readableEnd == m_mainDataEnd && linkTarget >= m_mainDataEnd;
}

// m_main points into m_files, so it is cleared with them; resetting the data end keeps IsCutEnd
// false until a main file is opened again.
void CKlfInputFiles::Close()
{
    m_mainDataEnd = 0;
    for (auto& file : m_files)
        file->Close();
    m_files.clear();
    m_byPath.clear();
    m_main = nullptr;
}

std::unique_ptr<CKvfVelinFileV3> CKlfInputFiles::OpenFile(const std::string& path, bool main)
{
    auto file = std::make_unique<CKvfVelinFileV3>();
    // For the main file, open and header failures stay silent here because Open reports its own
    // message; an unsupported version is reported for every file.
    if (!file->Open(path, false)) {
        if (!main)
            m_send(Communication_Interfaces::kLevelError, "Failed to open input data file " + path);
        return nullptr;
    }
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file->ReadHeader(header, unsupported)) {
        file->Close();
        if (unsupported)
            m_send(Communication_Interfaces::kLevelError,
                   FormatString1(LoadKalfusString(IDS_UNSUPPORTED_FILE_VERSION), path));
        else if (!main)
            m_send(Communication_Interfaces::kLevelError, "Failed to read header of data file " + path);
        return nullptr;
    }
    if (main && file->GetChannel(Persistance_Kvf_Velin::E_velinImu) == nullptr) {
        file->Close();
        m_send(Communication_Interfaces::kLevelError, "Main input data file must have one Imu channel");
        return nullptr;
    }
    // Every opened file is inspected, so each cut file warns, but only the main file's end is
    // kept.
    const std::int64_t dataEnd = WarnIfCutShort(*file, path, m_send);
    if (main)
        m_mainDataEnd = dataEnd;
    return file;
}

bool CKlfInputFiles::Open(const Metier_Velmar::CVlmSimulationParameters& parameters, SensorList& sensors)
{
    // Closing first lets Open run again on the same object without keeping files or bindings from
    // an earlier call.
    Close();
    const std::string mainPath = parameters.m_inputDataFile ? parameters.m_inputDataFile->m_path : std::string();
    auto main = OpenFile(mainPath, true);
    if (!main) {
        m_send(Communication_Interfaces::kLevelError, "Failed to open main input data file");
        return false;
    }
    m_main = main.get();
    m_files.push_back(std::move(main));

    for (auto& sensor : sensors) {
        const auto* channel = sensor->GetDescription()->m_channel;
        if (channel == nullptr || channel->m_owner == nullptr) {
            m_send(Communication_Interfaces::kLevelError, "Channel does not exists in this file");
            // Any failure inside the loop closes every file opened so far, the main one included,
            // so a false answer leaves nothing open.
            Close();
            return false;
        }
        const Metier_Velmar::CVlmDataFile* dataFile = channel->m_owner;
        CKvfVelinFileV3* file = nullptr;
        // A sensor on the main file, matched by object or by path, shares m_main; other files are
        // opened once and then found through m_byPath, so sensors on one file share one reader.
        if (dataFile == parameters.m_inputDataFile.get() || dataFile->m_path == mainPath) {
            file = m_main;
        } else if (auto found = m_byPath.find(dataFile->m_path); found != m_byPath.end()) {
            file = found->second;
        } else {
            auto opened = OpenFile(dataFile->m_path, false);
            if (!opened) {
                Close();
                return false;
            }
            file = opened.get();
            m_byPath[dataFile->m_path] = file;
            m_files.push_back(std::move(opened));
        }
        // A DVL water-track processor is bound to the file's water-track channel by type, whatever
        // its description's channel id; every other processor is bound by that id.
        Persistance_Kvf::CKvfChannel* bound =
            dynamic_cast<Metier_Kalfus::CKlfSensorDvlWaterTrack*>(sensor.get()) != nullptr
                ? file->GetChannel(Persistance_Kvf_Velin::E_velinDvlWaterTrack)
                : file->GetChannelById(channel->m_channelId);
        if (bound == nullptr) {
            m_send(Communication_Interfaces::kLevelError, "Channel does not exists in this file");
            Close();
            return false;
        }
        sensor->SetChannel(bound);
    }
    return true;
}

bool CKlfInputFiles::SynchronizeForward(CDateTimeSpan& start, int imuRate, SensorList& sensors)
{
    Persistance_Kvf::CKvfChannel* imu = GetImuChannel();
    if (imu == nullptr || !imu->Rewind())
        return false;
    Persistance_Kvf_Velin::CKvfVelinImuPacketV2 packet;
    bool any = false;
    CDateTimeSpan rounded;
    // The loop stops on the first packet whose grid date is not before start; if the channel runs
    // out, rounded holds the last packet's grid date.
    while (imu->ReadNext(packet)) {
        any = true;
        rounded = RoundToImuGrid(packet.GetDate(), imuRate);
        if (!Before(rounded, start))
            break;
    }
    if (!any)
        return false;
    // Still before start here means every packet precedes it, e.g. data ending at 100 s with a
    // start of 120 s.
    if (Before(rounded, start)) {
        m_send(Communication_Interfaces::kLevelWarning,
               "Simulation can't be performed, beginning date is after the end of the datafile");
        return false;
    }
    // Example at 100 Hz: a start of 10.004 s with packets at 10.003 s and 10.013 s; the first
    // rounds to 10.00 s, still before, the second to 10.01 s, which becomes the start.
    if (!(rounded == start))
        start = rounded;
    // Stepping back one packet leaves the cursor before the matching packet, so the pass's first
    // forward read returns it again.
    imu->ReadPrevious(packet);

    // The processors are positioned only once start has its final value, so they agree with the
    // IMU channel.
    for (auto& sensor : sensors)
        sensor->SynchronizeForward(start);

    Persistance_Kvf::CKvfChannel* nav = GetNavigationChannel();
    if (nav == nullptr || !nav->Rewind())
        return false;
    Persistance_Kvf_Velin::CKvfVelinTavixNavPacketV2 record;
    bool last = false;
    while ((last = nav->ReadNext(record))) {
        if (!Before(RoundToImuGrid(record.GetDate(), imuRate), start))
            break;
    }
    // last holds the final read's outcome: false means the channel ended before any record at or
    // after start.
    if (!last)
        return false; // no navigation record at or after the start
    nav->ReadPrevious(record);
    return true;
}

bool CKlfInputFiles::SynchronizeBackward(CDateTimeSpan& end, int imuRate, SensorList& sensors)
{
    Persistance_Kvf::CKvfChannel* imu = GetImuChannel();
    if (imu == nullptr)
        return false;
    Persistance_Kvf_Velin::CKvfVelinImuPacketV2 packet;
    Persistance_Kvf::S_kvfPacketHead head;
    // After a backward read the cursor is before the packet read; after a forward read, after
    // it. The pass reads backward, so the cursor must end just after the packet it reads first.
    bool cursorBefore = imu->ReadPrevious(packet, &head) && packet.GetDate() == end;
    if (!cursorBefore) {
        if (!imu->SeekLast() || !imu->ReadNext(packet, &head))
            return false;
        // Walks back from the last packet while it is later than end, stopping at a packet whose
        // backOffset is 0; each backward read leaves the cursor before the packet.
        while (end < packet.GetDate() && head.backOffset != 0) {
            if (!imu->ReadPrevious(packet, &head))
                return false;
            cursorBefore = true;
        }
        if (end < packet.GetDate()) {
            m_send(Communication_Interfaces::kLevelWarning,
                   "Simulation can't be performed, end date is before the beginning of the datafile");
            return false;
        }
        // The comparison uses the raw packet date, and end takes that packet's grid date when they
        // differ.
        if (!(packet.GetDate() == end))
            end = RoundToImuGrid(packet.GetDate(), imuRate);
    }
    // One forward read puts the cursor after the packet found, so the backward pass reads it
    // first; without a step back the cursor is already there.
    if (cursorBefore)
        imu->ReadNext(packet);

    for (auto& sensor : sensors)
        sensor->SynchronizeBackward(end);

    Persistance_Kvf::CKvfChannel* nav = GetNavigationChannel();
    if (nav == nullptr || !nav->SeekLast())
        return false;
    Persistance_Kvf_Velin::CKvfVelinTavixNavPacketV2 record;
    if (!nav->ReadNext(record, &head))
        return false;
    bool steppedBack = false;
    while (end < RoundToImuGrid(record.GetDate(), imuRate) && head.backOffset != 0) {
        if (!nav->ReadPrevious(record, &head))
            return false;
        steppedBack = true;
    }
    if (end < RoundToImuGrid(record.GetDate(), imuRate))
        return false; // no navigation record at or before the end
    // Read forward only after stepping back, by the same cursor rule as for the IMU channel.
    if (steppedBack)
        nav->ReadNext(record);
    return true;
}

} // namespace Application_Kalfus
