/*
 * Writes a Velin output file from the frames of a decoded INS log: one handler per frame keyword
 * fills a packet and appends it to a channel. Init scans the input for the first IMU date and the
 * IMU rate, sets up both frame clocks alike, picks one by generation and creates the output; every
 * handler depends on that state. IMU frames advance the chosen clock, and DateFrame dates every
 * other frame from it, skipping those whose date is bad or inconsistent. UTC frames keep a running
 * mean of the INS clock drift on the clock, which PacketDate subtracts when compensation is on.
 * Handlers return false only when appending fails or the frame kind is refused; skipped frames
 * return true, most of them after a warning.
 */
#include "importers/DecodedTavix2Velin/generator/VelinGenerator.h"

#include "common/kvf/velin/VelinPackets.h"
#include "importers/framework/converter/NotificationText.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Application_DecodedTavix2Velin
{
using namespace Persistance_Kvf_Velin;
using Application::CFrameClock;
using Outils_Temps::CDateTime;

namespace
{
// Message levels passed to the notifier's OnMessage.
constexpr int kInformation = 0;
constexpr int kWarning = 1;
constexpr int kError = 2;
constexpr std::int64_t kDriftReductionTicks = 8'640'010'000'000;  // 864,001 s
// Subtracted from the temperature values after dividing them by ten (see OnTempV16Frame).
constexpr float kZeroCelsius = 273.15f;

std::string LineText(std::uint64_t lineNumber) { return std::to_string(lineNumber); }

std::string SkippedFrameText(std::uint64_t lineNumber, const std::string& what)
{
    return "Bad frame timestamping at line " + LineText(lineNumber) + ", the frame will be skipped (" + what + ").";
}

std::string DateText(const CDateTime& date)
{
    if (!date.IsValid())
        return "no valid date";
    char text[32];
    // Formats the date as a four-digit year, then a two-digit month and day, joined by hyphens.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

std::string BadFrameText(std::uint64_t lineNumber, const std::string& what)
{
    return "Bad frame at line " + LineText(lineNumber) + ", the frame will be skipped (" + what + ").";
}

// A double stored as a float; beyond the float range it becomes an infinity.
float F(double value)
{
    // Values beyond the float range become infinities instead of being cast. NaN fails both tests
    // and stays NaN.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
}  // namespace

std::uint8_t RejectionOf(std::uint32_t validity)
{
    // Validity 0 or 3 gives 1, validity 1 gives 2, and any other value gives 3.
    if (validity == 0 || validity == 3)
        return 1;
    return validity == 1 ? 2 : 3;
}

bool RoundIncrement(double scaled, std::int32_t& increment)
{
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. NaN, infinities and results
    // outside int32 return false, which makes the caller skip the frame.
    const double rounded = std::trunc(scaled > 0.0 ? scaled + 0.5 : scaled - 0.5);
    if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0)
        return false;
    increment = static_cast<std::int32_t>(rounded);
    return true;
}

CVelinGenerator::CVelinGenerator(
    Application_DecodedTavix2Velin_Configuration::CDecodedTavix2VelinCnfConfigFile& configuration,
    Communication_Interfaces::ISimpleImporterNotification& notifier, int generation, std::uint8_t equipmentCode)
    : m_configuration(configuration), m_notifier(notifier), m_generation(generation), m_equipmentCode(equipmentCode)
{
}

CVelinGenerator::~CVelinGenerator() { m_output.Close(); }

void CVelinGenerator::Message(int level, const std::string& text) { m_notifier.OnMessage(level, text.c_str()); }

bool CVelinGenerator::Init(Persistance_DecodedTavix::CDecodedTavixFile& input, const std::string& outputPath,
                           const CDateTime& startDate, double cycleSeconds)
{
    const auto& general = *m_configuration.m_general;
    // The same line limit bounds every scan of the input.
    const int lineLimit = general.m_framesToDetectDate->GetLong();

    Span firstImuDate;
    // Each failure in Init gives an error message and a false result.
    if (!input.FindFirstDate(firstImuDate, lineLimit))
    {
        Message(kError, "Error while finding the date of the first IMU frame");
        return false;
    }
    int frequency = 0;
    if (!input.DetectImuFrequency(frequency, lineLimit))
    {
        Message(kError, "Failed to detect IMU frame frequency");
        return false;
    }
    m_imuFrequency = frequency;
    // This 16-bit copy is the divisor that decides when WriteImu emits a status packet.
    m_imuFrequencyU16 = static_cast<std::uint16_t>(frequency);
    Message(kInformation, "IMU data frequency is " + std::to_string(frequency) + " Hz");

    // Uses the threshold's absolute value in seconds: 30 gives 300,000,000 ticks. A value too
    // large for ticks becomes the int64 maximum, so no date counts as too far.
    Span tolerance = CFrameClock::SecondsToSpan(std::fabs(general.m_dateInconsistencyThreshold->GetDouble()));
    if (!tolerance.IsValid())
        tolerance = Span(std::numeric_limits<std::int64_t>::max());
    // Both clocks get the same first date, rate, cycle and tolerance, though only one is used
    // below.
    for (CFrameClock* clock : {static_cast<CFrameClock*>(&m_standardClock), static_cast<CFrameClock*>(&m_syntheticClock)})
    {
        clock->Initialise(firstImuDate, static_cast<std::uint32_t>(frequency), cycleSeconds);
        clock->SetDateTolerance(tolerance);
    }
    // Generation 1 dates IMU frames from INS time and roll-overs; any other generation counts
    // frames.
    m_clock = m_generation == 1 ? static_cast<CFrameClock*>(&m_standardClock) : &m_syntheticClock;

    m_outputPath = outputPath;
    // The output's name is the part of the path after its last slash or backslash.
    const std::size_t slash = outputPath.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
    if (!m_output.Create(outputPath, "DecodedTavix2Velin", fileName))
    {
        Message(kError, m_output.Reason());
        Message(kError, "Failed to open output file");
        return false;
    }

    // Read at the start; it has no effect on the conversion.
    (void)general.m_depthMeanDrift->GetLong();
    m_driftStarted = false;
    m_driftOffset = 0.0;
    m_lastDrift = 0.0;
    m_meanDrift = 0.0;
    m_driftHistory.clear();
    const std::uint8_t code = m_equipmentCode;
    // Drift compensation applies only to equipment codes 1, 2, 13, 14 and 15, and only when the
    // configuration turns it on.
    m_compensateDrift = (code == 1 || code == 2 || code == 13 || code == 14 || code == 15) &&
                        general.m_compensateClockDrift->GetBool();
    m_startDate = startDate;
    // No UTC reference exists yet; the first UTC frame without a date sets it.
    m_utcReferenceSpan = Span(0, Span::kInvalid);
    m_utcReferenceDate = CDateTime();
    // 9999 marks that no IMU-kind frame has been written yet; WriteImu skips its repeat check
    // while it holds.
    m_lastImuFrameCounter = 9999;
    m_status1 = m_status2 = m_status3 = 0;
    m_imuSeen = false;
    m_waitingForPosition = false;
    return true;
}

Application::EJobResult CVelinGenerator::Finish(Application::EJobResult result)
{
    return Application::FinishImport(m_notifier, m_output, m_outputPath, result, std::nullopt);
}

CVelinGenerator::Span CVelinGenerator::PacketDate(const Span& date) const
{
    // The packet carries the date minus the mean drift learnt from UTC frames. The consistency
    // checks use the uncompensated date.
    return m_compensateDrift ? date - m_clock->GetClockDrift() : date;
}

bool CVelinGenerator::Append(E_velinChannel channel, const Persistance_Kvf::CKvfPacket& packet)
{
    return m_output.Append(channel, packet.GetData(), packet.GetSize());
}

bool CVelinGenerator::DateFrame(double seconds, double delay, EDelay delayRule, const char* channel,
                                std::uint64_t lineNumber, SDated& dated)
{
    dated.date = m_clock->GetFrameDate(seconds);
    // Only generation 2 moves the date back by the frame's delay: 0.25 s moves it 2,500,000 ticks
    // earlier.
    if (delayRule == EDelay::subtract && m_generation == 2)
        dated.date -= CFrameClock::SecondsToSpan(delay);
    dated.packetDate = PacketDate(dated.date);
    // A frame whose date does not fit, or that lies outside the tolerance of the last IMU frame,
    // is skipped with a warning. WriteDated still returns true, so the conversion goes on.
    if (!dated.date.IsValid() || !dated.packetDate.IsValid() || !m_clock->IsDateConsistent(dated.date))
    {
        Message(kWarning, SkippedFrameText(lineNumber, channel));
        return false;
    }
    return true;
}

bool CVelinGenerator::WriteDated(E_velinChannel channel, Persistance_Kvf::CKvfPacket& packet, double seconds,
                                 double delay, EDelay delayRule, std::uint64_t lineNumber)
{
    SDated dated;
    if (!DateFrame(seconds, delay, delayRule, CKvfVelinFileV3::ChannelName(channel), lineNumber, dated))
        return true;
    // WriteDated writes the date into field 0 of the packet.
    packet.SetDateValue(0, dated.packetDate);
    return Append(channel, packet);
}

bool CVelinGenerator::OnBadFrame(const char* line, std::size_t length, std::uint64_t lineNumber)
{
    // Only the first 20 characters of the line go into the warning.
    Message(kWarning, BadFrameText(lineNumber, std::string(line, length < 20 ? length : 20)));
    return true;
}

// IMU frames ---------------------------------------------------------------------------------

bool CVelinGenerator::WriteImu(const SDecodedFrame& frame, int counterValue, int timeValue, int firstFog,
                               int statusValue, int algorithm1, int algorithm2, std::uint8_t dataType, bool imuKind,
                               std::uint64_t lineNumber)
{
    // The counter is kept in 16 bits.
    const auto counter = static_cast<std::uint16_t>(frame.I(counterValue));
    if (imuKind && m_lastImuFrameCounter != 9999)
    {
        // A step back of less than 3000 is taken as a repeat and dropped without a warning: 100
        // followed by 98 is dropped. A larger step back is taken as a wrap: 5999 followed by 3 is
        // kept, and so is an equal counter.
        const int step = static_cast<int>(counter) - static_cast<int>(m_lastImuFrameCounter);
        if (step > -3000 && step < 0)
            return true;  // a repeated frame
    }

    std::int32_t increments[6] = {};
    for (int axis = 0; axis < 3; ++axis)
    {
        const double rate = frame.D(firstFog + axis);
        const double acceleration = frame.D(firstFog + 3 + axis);
        // Each value is scaled to an integer increment per frame. At 200 Hz, a rate of 36 gives 36
        // / 3600 / 200 × 3,600,000 = 180, and an acceleration of 9.81 gives 490,500. One axis that
        // cannot be scaled skips the whole frame.
        if (!RoundIncrement(rate / 3600.0 / m_imuFrequency * 3'600'000.0, increments[axis]) ||
            !RoundIncrement(acceleration / m_imuFrequency * 10'000'000.0, increments[3 + axis]))
        {
            Message(kWarning, BadFrameText(lineNumber, "IMU"));
            return true;
        }
    }

    const double time = frame.D(timeValue);
    // Only OnFogAccFrame and OnImuFrame pass an algorithm status, so only they produce status
    // packets and track the 'Wait for position' mode.
    const bool statusPacket = algorithm1 > 0;
    if (statusPacket)
    {
        const float shortTime = F(time);
        // Before the first IMU frame is dated, a zero INS time starts the 'Wait for position'
        // mode; the first nonzero time after that ends it.
        if (!m_clock->IsStarted())
            m_waitingForPosition = shortTime == 0.0f;
        else if (m_waitingForPosition && !(shortTime == 0.0f))
        {
            Message(kInformation, "End of 'Wait for position' mode detected at line " + LineText(lineNumber));
            m_waitingForPosition = false;
        }
    }

    // Advances the clock, so later frames are dated from this one.
    const Span date = m_clock->GetImuFrameDate(time, counter);
    const Span packetDate = PacketDate(date);
    if (!date.IsValid() || !packetDate.IsValid())
    {
        Message(kWarning, SkippedFrameText(lineNumber, "IMU"));
        return true;
    }

    CKvfVelinImuPacketV2 imu;
    imu.SetDateValue(CKvfVelinImuPacketV2::E_date, packetDate);
    imu.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, counter);
    imu.SetUCharValue(CKvfVelinImuPacketV2::E_systemType, m_equipmentCode);
    imu.SetUCharValue(CKvfVelinImuPacketV2::E_dataType, dataType);
    for (int i = 0; i < 6; ++i)
        imu.SetLongValue(CKvfVelinImuPacketV2::E_fog1 + i, increments[i]);
    imu.SetULongValue(CKvfVelinImuPacketV2::E_sensorStatus, frame.H(statusValue));
    if (!Append(E_velinImu, imu))
        return false;
    // The counter is recorded only after the packet was written.
    if (imuKind)
        m_lastImuFrameCounter = counter;

    if (statusPacket)
    {
        // Status bits accumulate with OR over the frames until a status packet is written, then
        // start again from zero.
        m_status1 |= frame.H(algorithm1);
        m_status2 |= frame.H(algorithm2);
        // A status packet goes out for the first IMU frame, then whenever the counter is a
        // multiple of the rate: counters 0, 200, 400 at 200 Hz.
        if (!m_imuSeen || (m_imuFrequencyU16 != 0 && counter % m_imuFrequencyU16 == 0))
        {
            // A status-only packet: no position is known, so none is written.
            const double none = std::numeric_limits<double>::quiet_NaN();
            CKvfVelinTavixNavPacketV2 status;
            status.SetDateValue(CKvfVelinTavixNavPacketV2::E_date, packetDate);
            status.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus1, m_status1);
            status.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus2, m_status2);
            status.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus3, m_status3);
            status.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_latitude, none);
            status.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_longitude, none);
            status.SetFloatValue(CKvfVelinTavixNavPacketV2::E_altitude, static_cast<float>(none));
            m_status1 = m_status2 = m_status3 = 0;
            if (!Append(E_velinTavixNav, status))
                return false;
        }
    }
    // Set after every written IMU frame, so only the first one forces a status packet.
    m_imuSeen = true;
    return true;
}

bool CVelinGenerator::OnFogAccFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // The counter is value 1, the FOG and accelerometer values are 2 to 7, the status is 12, the
    // algorithm statuses are 13 and 14, and the time is 15. This is not an IMU-kind frame for
    // repeat detection.
    return WriteImu(frame, 1, 15, 2, 12, 13, 14, 0, false, lineNumber);
}

bool CVelinGenerator::OnImuFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // The only caller that passes imuKind as true, so repeat detection applies to these frames
    // alone.
    return WriteImu(frame, 1, 20, 2, 16, 17, 18, 2, true, lineNumber);
}

bool CVelinGenerator::OnImuV16Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // The algorithm index 0 means these frames give no status packets.
    return WriteImu(frame, 2, 10, 3, 9, 0, 0, 2, false, lineNumber);
}

bool CVelinGenerator::OnImu2V16Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    // Uses the same value layout as OnImuV16Frame.
    return OnImuV16Frame(frame, handled, lineNumber);
}

// Refused and ignored frames -----------------------------------------------------------------

bool CVelinGenerator::Refuse(const char* keyword)
{
    // A refused keyword gives an error and makes the handler return false.
    Message(kError, std::string("This file contains unhandled IMU data: ") + keyword + ". The process will be aborted.");
    return false;
}

bool CVelinGenerator::OnIncSysFrame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    return Refuse("INCSYS");
}

bool CVelinGenerator::OnHinge1Frame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    return Refuse("HINGE1");
}

bool CVelinGenerator::OnHingIsFrame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    return Refuse("HINGIS");
}

bool CVelinGenerator::OnFyrdalFrame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    return Refuse("FYRDAL");
}

bool CVelinGenerator::OnVexaFrame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    return Refuse("VEXA");
}

bool CVelinGenerator::OnRefFrame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    // Accepted, but written nowhere.
    return true;
}

bool CVelinGenerator::OnMissedFrame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    return true;
}

bool CVelinGenerator::OnUnknowFrame(const SDecodedFrame&, bool& handled, std::uint64_t)
{
    handled = true;
    return true;
}

// Navigation ---------------------------------------------------------------------------------

bool CVelinGenerator::OnNavV16Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    using N = CKvfVelinTavixNavPacketV2;
    N nav;
    // Status values are 2 and 3, attitude is 4 to 6, position 7 to 9, speeds 10 to 12, and the INS
    // time is 13. There is no delay.
    nav.SetULongValue(N::E_algorithmStatus1, frame.H(2));
    nav.SetULongValue(N::E_algorithmStatus2, frame.H(3));
    nav.SetULongValue(N::E_algorithmStatus3, 0);
    nav.SetFloatValue(N::E_heading, F(frame.D(4)));
    nav.SetFloatValue(N::E_roll, F(frame.D(5)));
    nav.SetFloatValue(N::E_pitch, F(frame.D(6)));
    nav.SetDoubleValue(N::E_latitude, frame.D(7));
    nav.SetDoubleValue(N::E_longitude, frame.D(8));
    nav.SetFloatValue(N::E_altitude, F(frame.D(9)));
    nav.SetFloatValue(N::E_speedEast, F(frame.D(10)));
    nav.SetFloatValue(N::E_speedNorth, F(frame.D(11)));
    nav.SetFloatValue(N::E_speedUp, F(frame.D(12)));
    return WriteDated(E_velinTavixNav, nav, frame.D(13), 0.0, EDelay::none, lineNumber);
}

// GPS ----------------------------------------------------------------------------------------

// offset: 0 for "GPS" and the "nv" kinds, 1 for the versioned kinds (value 1 is the format).
// extended: the frame has a covariance and a delay ("nv" and versioned kinds).
bool CVelinGenerator::WriteGps(E_velinChannel channel, const SDecodedFrame& frame, int offset, bool extended,
                               bool versioned, EDelay delayRule, std::uint64_t lineNumber)
{
    using G = CKvfVelinGpsPacketV2;
    const int o = offset;
    G gps;
    gps.SetDoubleValue(G::E_latitude, frame.D(1 + o));
    gps.SetDoubleValue(G::E_longitude, frame.D(2 + o));
    gps.SetFloatValue(G::E_altitude, F(frame.D(3 + o)));
    gps.SetUCharValue(G::E_gpsMode, static_cast<std::uint8_t>(frame.I(4 + o)));
    gps.SetFloatValue(G::E_stdDevNorth, F(frame.D(5 + o)));
    gps.SetFloatValue(G::E_stdDevEast, F(frame.D(6 + o)));
    double delay = 0.0;
    double time = 0.0;
    std::uint32_t validity = 0;
    // 9999 stays when the frame gives no geoidal separation or gives NaN.
    float geoidal = 9999.0f;
    if (extended)
    {
        gps.SetFloatValue(G::E_covarianceXY, F(frame.D(7 + o)));
        gps.SetFloatValue(G::E_stdDevAltitude, F(frame.D(8 + o)));
        validity = frame.H(9 + o);
        delay = frame.D(10 + o);
        // Versioned kinds carry the geoidal separation in value 12 and the time in value 13; the
        // other extended kinds have the time in value 11.
        time = versioned ? frame.D(13) : frame.D(11);
        if (versioned && !std::isnan(frame.D(12)))
            geoidal = F(frame.D(12));
    }
    else
    {
        // The basic frame has no covariance and no delay; its altitude deviation, validity and
        // time are values 7, 8 and 9.
        gps.SetFloatValue(G::E_covarianceXY, 0.0f);
        gps.SetFloatValue(G::E_stdDevAltitude, F(frame.D(7)));
        validity = frame.H(8);
        time = frame.D(9);
    }
    gps.SetFloatValue(G::E_geoidalSeparation, geoidal);
    gps.SetFloatValue(G::E_delay, F(delay));
    // One validity sets both the horizontal and the vertical rejection.
    gps.SetUCharValue(G::E_horizontalRejection, RejectionOf(validity));
    gps.SetUCharValue(G::E_verticalRejection, RejectionOf(validity));
    return WriteDated(channel, gps, time, delay, delayRule, lineNumber);
}

bool CVelinGenerator::OnGpsFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps1, frame, 0, false, false, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnGpsNvFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // The "nv" and V19 kinds subtract their delay, in generation 2 only; the V20 kinds do not.
    return WriteGps(E_velinGps1, frame, 0, true, false, EDelay::subtract, lineNumber);
}

bool CVelinGenerator::OnGps2NvFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps2, frame, 0, true, false, EDelay::subtract, lineNumber);
}

bool CVelinGenerator::OnGpsMNvFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps3, frame, 0, true, false, EDelay::subtract, lineNumber);
}

bool CVelinGenerator::OnGpsV19Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps1, frame, 1, true, true, EDelay::subtract, lineNumber);
}

bool CVelinGenerator::OnGpsV20Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps1, frame, 1, true, true, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnGps2V19Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps2, frame, 1, true, true, EDelay::subtract, lineNumber);
}

bool CVelinGenerator::OnGps2V20Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps2, frame, 1, true, true, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnGpsMV19Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps3, frame, 1, true, true, EDelay::subtract, lineNumber);
}

bool CVelinGenerator::OnGpsMV20Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteGps(E_velinGps3, frame, 1, true, true, EDelay::none, lineNumber);
}

// UTC ----------------------------------------------------------------------------------------

bool CVelinGenerator::WriteUtc(double utcTime, double insTime, std::int32_t year, std::int32_t month,
                               std::int32_t day, std::uint64_t lineNumber)
{
    // Converts the UTC time to units of 1/10,000 s, rounded: 3725.5 s gives 37,255,000.
    const double tenths = std::trunc(utcTime * 10'000.0 + 0.5);
    // Beyond this the time of day is meaningless (and would not fit the integers below).
    if (!std::isfinite(tenths) || std::fabs(tenths) > 1e15)
    {
        Message(kWarning, BadFrameText(lineNumber, "UTC"));
        return true;
    }
    const auto c = static_cast<std::int64_t>(tenths);
    // 37,255,000 gives 62 minutes and 1 hour, so 01:02. The second is (37,255,000 - 37,200,000) /
    // 10,000 = 5.5. Minutes and hours wrap in 16 bits.
    const auto minutes = static_cast<std::uint16_t>(static_cast<std::int64_t>(std::trunc(c / 10'000.0 / 60.0)));
    const auto hours = static_cast<std::uint16_t>(minutes / 60);
    const int hour = hours % 24;
    const int minute = minutes % 60;
    // The second within its minute (a time rounded up to midnight is second 0, not 86400), and
    // the whole days the time of day reached, carried into the calendar date.
    const float second = F(static_cast<double>(c - c / 600'000 * 600'000) / 10'000.0);
    // 86,399.99996 s rounds to 864,000,000, which is 1440 minutes. That gives hour 0, minute 0,
    // second 0 and one carried day. Negative times, or times past 65,535 minutes, carry nothing.
    const int carriedDays = c >= 0 && c / 600'000 <= 0xFFFF ? hours / 24 : 0;
    // Adds whole days of 864,000,000,000 ticks to a valid date; any other date passes unchanged.
    auto carried = [carriedDays](const CDateTime& date) {
        return carriedDays == 0 || !date.IsValid()
                   ? date
                   : date + Span(static_cast<std::int64_t>(carriedDays) * 864'000'000'000LL);
    };

    // The INS time is dated from the clock but, unlike in DateFrame, not checked against the
    // tolerance.
    const Span date = m_clock->GetFrameDate(insTime);
    if (!date.IsValid())
    {
        Message(kWarning, SkippedFrameText(lineNumber, "UTC"));
        return true;
    }

    // These all-ones values are written when nothing below gives a date.
    std::uint16_t utcYear = 0xFFFF;
    std::uint8_t utcMonth = 0xFF;
    std::uint8_t utcDay = 0xFF;
    // Any nonzero field means the frame gives its own date, which is written as given. Only when a
    // day is carried and the fields form a valid date are they rebuilt and moved forward.
    if (year != 0 || month != 0 || day != 0)
    {
        utcYear = static_cast<std::uint16_t>(year);
        utcMonth = static_cast<std::uint8_t>(month);
        utcDay = static_cast<std::uint8_t>(day);
        CDateTime given;
        if (carriedDays != 0 && year > 0 && year <= 0xFFFF && month > 0 && day > 0)
            given.SetDateTime(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                              static_cast<std::uint16_t>(day), 0, 0, 0);
        if (given.IsValid())
        {
            const CDateTime next = carried(given);
            utcYear = static_cast<std::uint16_t>(next.GetYear());
            utcMonth = static_cast<std::uint8_t>(next.GetMonth());
            utcDay = static_cast<std::uint8_t>(next.GetDay());
        }
    }
    else if (!m_utcReferenceSpan.IsValid())
    {
        // The first UTC frame without a date takes the start date, moved by any carried day, and
        // becomes the reference for later ones. The warning is given only when the start date was
        // assumed.
        if (m_startDateAssumed)
            Message(kWarning, "No date given for the UTC frames (/utc): the first one, at line " +
                                  LineText(lineNumber) + ", is dated " + DateText(m_startDate) + ".");
        const CDateTime startDate = carried(m_startDate);
        utcYear = static_cast<std::uint16_t>(startDate.GetYear());
        utcMonth = static_cast<std::uint8_t>(startDate.GetMonth());
        utcDay = static_cast<std::uint8_t>(startDate.GetDay());
        m_utcReferenceSpan = date;
        m_utcReferenceDate = CDateTime();
        // The reference date joins that calendar day with this frame's time of day. The fraction
        // of the second goes in as ticks, so 5.5 s gives 5 s and 5,000,000 ticks.
        if (startDate.IsValid() && second >= 0.0f && second < 60.0f)
        {
            const float whole = std::floor(second);
            m_utcReferenceDate.SetDateTime(static_cast<std::uint16_t>(startDate.GetYear()),
                                           static_cast<std::uint16_t>(startDate.GetMonth()),
                                           static_cast<std::uint16_t>(startDate.GetDay()),
                                           static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                                           static_cast<std::uint16_t>(whole),
                                           static_cast<std::int32_t>((second - whole) * 10'000'000.0));
        }
    }
    else
    {
        // Later frames without a date take the reference date plus the INS time elapsed since the
        // reference frame.
        const CDateTime current = m_utcReferenceDate + (date - m_utcReferenceSpan);
        if (current.IsValid())
        {
            utcYear = static_cast<std::uint16_t>(current.GetYear());
            utcMonth = static_cast<std::uint8_t>(current.GetMonth());
            utcDay = static_cast<std::uint8_t>(current.GetDay());
        }
    }

    // Drift of the INS clock against UTC, in seconds.
    Span reduced = date;
    // INS dates at or past 864,001 s are reduced modulo that span before the comparison: 900,000 s
    // becomes 35,999 s.
    if (reduced.GetTicks() >= kDriftReductionTicks)
        reduced.SetTicks(reduced.GetTicks() % kDriftReductionTicks);
    // INS seconds minus the UTC time of day, in seconds.
    const double x = reduced.GetTotalSeconds() - (hour * 3600.0 + minute * 60.0 + second);
    double drift = 0.0;
    if (!m_driftStarted)
    {
        // The first UTC frame has a drift of 0; later drifts are measured against its offset.
        m_driftOffset = x;
        m_driftStarted = true;
    }
    else
    {
        drift = x - m_driftOffset;
        const double jump = drift - m_lastDrift;
        double days = 0.0;
        // A jump of more than 80,000 s from the last drift is a day change and is removed in whole
        // days. A jump of 86,400.2 s gives one day, so the drift ends 0.2 s above the last one.
        if (jump > 80'000.0)
            days = std::ceil((jump - 80'000.0) / 86'400.0);
        else if (jump < -80'000.0)
            days = -std::ceil((-80'000.0 - jump) / 86'400.0);
        m_driftOffset += days * 86'400.0;
        drift -= days * 86'400.0;
    }
    m_lastDrift = drift;

    // Keeps a running mean of the last 10 drifts, recovering the sum from the mean. A mean of 0.2
    // over 10 gives 2.0; dropping 0.1 and adding 0.3 gives a mean of 0.22.
    double sum = m_meanDrift * static_cast<double>(m_driftHistory.size());
    while (m_driftHistory.size() >= 10)
    {
        sum -= m_driftHistory.front();
        m_driftHistory.pop_front();
    }
    m_driftHistory.push_back(drift);
    sum += drift;
    m_meanDrift = sum / static_cast<double>(m_driftHistory.size());
    const Span clockDrift = CFrameClock::SecondsToSpan(m_meanDrift);
    // A mean whose ticks do not fit leaves the clock's drift unchanged.
    if (clockDrift.IsValid())
        m_clock->SetClockDrift(clockDrift);

    using U = CKvfVelinUtcPacketV2;
    U utc;
    // Uses the drift just updated, so this frame is already compensated by its own value.
    const Span packetDate = PacketDate(date);
    if (!packetDate.IsValid())
    {
        Message(kWarning, SkippedFrameText(lineNumber, "UTC"));
        return true;
    }
    utc.SetDateValue(U::E_date, packetDate);
    utc.SetFloatValue(U::E_delay, 0.0f);
    // UTC packets carry no delay and a fixed rejection of 3.
    utc.SetUCharValue(U::E_rejection, 3);
    utc.SetUShortValue(U::E_utcYear, utcYear);
    utc.SetUCharValue(U::E_utcMonth, utcMonth);
    utc.SetUCharValue(U::E_utcDay, utcDay);
    utc.SetUCharValue(U::E_utcHour, static_cast<std::uint8_t>(hour));
    utc.SetUCharValue(U::E_utcMinute, static_cast<std::uint8_t>(minute));
    utc.SetFloatValue(U::E_utcSecond, second);
    // The packet carries this frame's drift, not the mean.
    utc.SetDoubleValue(U::E_realtimeDrift, drift);
    return Append(E_velinUtc, utc);
}

bool CVelinGenerator::OnUtcFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // The basic UTC frame has no date; the zeros select the path in WriteUtc for frames without a
    // date.
    return WriteUtc(frame.D(1), frame.D(2), 0, 0, 0, lineNumber);
}

bool CVelinGenerator::OnUtcV18Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // The UTC time of day is value 2, the INS time is 3, and the year, month and day are 4 to 6.
    return WriteUtc(frame.D(2), frame.D(3), frame.I(4), frame.I(5), frame.I(6), lineNumber);
}

bool CVelinGenerator::OnUtcV19Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    return OnUtcV18Frame(frame, handled, lineNumber);
}

// Events -------------------------------------------------------------------------------------

bool CVelinGenerator::WriteSynchro(E_velinChannel channel, double time, std::uint32_t counter,
                                   std::uint64_t lineNumber)
{
    using S = CKvfVelinSynchroPacketV2;
    S synchro;
    synchro.SetFloatValue(S::E_delay, 0.0f);
    // Events carry no delay and a fixed rejection of 3.
    synchro.SetUCharValue(S::E_rejection, 3);
    synchro.SetULongValue(S::E_counter, counter);
    return WriteDated(channel, synchro, time, 0.0, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnEv1Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteSynchro(E_velinSynchro1, frame.D(1), static_cast<std::uint32_t>(frame.I(2)), lineNumber);
}

bool CVelinGenerator::OnEv2Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteSynchro(E_velinSynchro2, frame.D(1), static_cast<std::uint32_t>(frame.I(2)), lineNumber);
}

bool CVelinGenerator::OnEv3Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteSynchro(E_velinSynchro3, frame.D(1), static_cast<std::uint32_t>(frame.I(2)), lineNumber);
}

bool CVelinGenerator::OnEv4Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteSynchro(E_velinSynchro4, frame.D(1), static_cast<std::uint32_t>(frame.I(2)), lineNumber);
}

bool CVelinGenerator::OnSynExtFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // Written on synchro channel 1, with counter 0 and its time in value 3.
    return WriteSynchro(E_velinSynchro1, frame.D(3), 0, lineNumber);
}

// DVL, odometer, EM log, depth ---------------------------------------------------------------

// offset: 0 for "LOG"/"WATTRK", 1 for the versioned kinds (which add a delay).
bool CVelinGenerator::WriteLog(bool waterTrack, const SDecodedFrame& frame, int offset, std::uint64_t lineNumber)
{
    const int o = offset;
    const std::uint32_t validity = frame.H(10 + o);
    // Versioned kinds add a delay at value 12 and move the time to value 13.
    const double delay = o == 0 ? 0.0 : frame.D(12);
    const double time = o == 0 ? frame.D(11) : frame.D(13);
    // On equipment code 13, frames that are not water-track are written as odometer measures;
    // otherwise they go to the DVL bottom-track channel.
    if (!waterTrack && m_equipmentCode == 13)
    {
        using O = CKvfVelinOdometerPacketV2;
        O odometer;
        odometer.SetFloatValue(O::E_delay, F(delay));
        odometer.SetUCharValue(O::E_rejection, RejectionOf(validity));
        odometer.SetDoubleValue(O::E_measure, frame.D(1 + o));
        odometer.SetDoubleValue(O::E_stdDevMeasure, frame.D(4 + o));
        return WriteDated(E_velinOdometer, odometer, time, delay, EDelay::none, lineNumber);
    }
    using V = CKvfVelinDvlPacketV1;
    V dvl;
    dvl.SetFloatValue(V::E_delay, F(delay));
    dvl.SetUCharValue(V::E_rejection, RejectionOf(validity));
    dvl.SetFloatValue(V::E_speedX, F(frame.D(1 + o)));
    dvl.SetFloatValue(V::E_speedY, F(frame.D(2 + o)));
    dvl.SetFloatValue(V::E_speedZ, F(frame.D(3 + o)));
    dvl.SetFloatValue(V::E_stdDevSpeedX, F(frame.D(4 + o)));
    dvl.SetFloatValue(V::E_stdDevSpeedY, F(frame.D(5 + o)));
    dvl.SetFloatValue(V::E_stdDevSpeedZ, F(frame.D(6 + o)));
    dvl.SetFloatValue(V::E_soundVelocitySensor, F(frame.D(7 + o)));
    dvl.SetFloatValue(V::E_soundVelocityExternal, F(frame.D(8 + o)));
    dvl.SetFloatValue(V::E_altitude, F(frame.D(9 + o)));
    return WriteDated(waterTrack ? E_velinDvlWaterTrack : E_velinDvlBottomTrack, dvl, time, delay, EDelay::none,
                      lineNumber);
}

bool CVelinGenerator::OnLogFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteLog(false, frame, 0, lineNumber);
}

bool CVelinGenerator::OnLogV18Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteLog(false, frame, 1, lineNumber);
}

bool CVelinGenerator::OnWatTrkFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteLog(true, frame, 0, lineNumber);
}

bool CVelinGenerator::OnWLogV18Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteLog(true, frame, 1, lineNumber);
}

bool CVelinGenerator::WriteEmLog(E_velinChannel channel, double speed, double stdDev, std::uint32_t validity,
                                 double delay, double time, std::uint64_t lineNumber)
{
    using E = CKvfVelinEMLogPacketV1;
    E log;
    log.SetFloatValue(E::E_delay, F(delay));
    log.SetUCharValue(E::E_rejection, RejectionOf(validity));
    log.SetFloatValue(E::E_speed, F(speed));
    log.SetFloatValue(E::E_stdDevSpeed, F(stdDev));
    return WriteDated(channel, log, time, delay, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnLogEmFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteEmLog(E_velinEMLog1, frame.D(1), frame.D(4), frame.H(10), 0.0, frame.D(11), lineNumber);
}

bool CVelinGenerator::OnLogEmV17Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteEmLog(E_velinEMLog1, frame.D(2), frame.D(5), frame.H(11), frame.D(12), frame.D(13), lineNumber);
}

bool CVelinGenerator::OnLogEmV18Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // A value 2 above 1 selects the second EM log channel.
    const E_velinChannel channel = frame.I(2) > 1 ? E_velinEMLog2 : E_velinEMLog1;
    return WriteEmLog(channel, frame.D(3), frame.D(6), frame.H(12), frame.D(13), frame.D(14), lineNumber);
}

bool CVelinGenerator::WriteDepth(double depth, double stdDev, std::uint32_t validity, double delay, double time,
                                 std::uint64_t lineNumber)
{
    using P = CKvfVelinDepthPacketV1;
    P packet;
    packet.SetFloatValue(P::E_delay, F(delay));
    packet.SetUCharValue(P::E_rejection, RejectionOf(validity));
    packet.SetFloatValue(P::E_depth, F(depth));
    packet.SetFloatValue(P::E_stdDevDepth, F(stdDev));
    return WriteDated(E_velinDepth, packet, time, delay, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnDepthFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    // Depth, its deviation, validity and time are values 1 to 4. There is no delay.
    return WriteDepth(frame.D(1), frame.D(2), frame.H(3), 0.0, frame.D(4), lineNumber);
}

bool CVelinGenerator::OnDepthV18Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteDepth(frame.D(2), frame.D(3), frame.H(4), frame.D(5), frame.D(6), lineNumber);
}

// USBL and LBL -------------------------------------------------------------------------------

// kind: 0 "USBL", 1 "USBLnv", 2 "USBL__".
bool CVelinGenerator::WriteUsbl(const SDecodedFrame& frame, int kind, std::uint64_t lineNumber)
{
    using U = CKvfVelinUsblPacketV1;
    U usbl;
    std::uint16_t beacon = 0;
    double delay = 0.0;
    double time = 0.0;
    std::uint32_t validity = 0;
    // The plain frame names no beacon, so beacon 0 is used, and it has no altitude, so 0 and a
    // deviation of 5 are written.
    if (kind == 0)
    {
        // The "USBL" frame's third value is taken as its delay.
        usbl.SetDoubleValue(U::E_latitude, frame.D(1));
        usbl.SetDoubleValue(U::E_longitude, frame.D(2));
        delay = frame.D(3);
        usbl.SetUCharValue(U::E_mode, static_cast<std::uint8_t>(frame.I(4)));
        usbl.SetFloatValue(U::E_stdDevNorth, F(frame.D(5)));
        usbl.SetFloatValue(U::E_stdDevEast, F(frame.D(6)));
        usbl.SetFloatValue(U::E_covarianceXY, F(frame.D(7)));
        validity = frame.H(8);
        time = frame.D(9);
        usbl.SetFloatValue(U::E_altitude, 0.0f);
        usbl.SetFloatValue(U::E_stdDevAltitude, 5.0f);
    }
    else
    {
        // "USBLnv" values start at 1 and "USBL__" values at 2.
        const int o = kind == 1 ? 0 : 1;
        beacon = static_cast<std::uint16_t>(frame.I(1 + o));
        usbl.SetDoubleValue(U::E_latitude, frame.D(2 + o));
        usbl.SetDoubleValue(U::E_longitude, frame.D(3 + o));
        usbl.SetFloatValue(U::E_altitude, F(frame.D(4 + o)));
        usbl.SetUCharValue(U::E_mode, static_cast<std::uint8_t>(frame.I(5 + o)));
        usbl.SetFloatValue(U::E_stdDevNorth, F(frame.D(6 + o)));
        usbl.SetFloatValue(U::E_stdDevEast, F(frame.D(7 + o)));
        usbl.SetFloatValue(U::E_covarianceXY, F(frame.D(8 + o)));
        usbl.SetFloatValue(U::E_stdDevAltitude, F(frame.D(9 + o)));
        validity = frame.H(10 + o);
        delay = frame.D(11 + o);
        time = frame.D(12 + o);
    }
    usbl.SetUShortValue(U::E_beacon, beacon);
    usbl.SetFloatValue(U::E_delay, F(delay));
    usbl.SetUCharValue(U::E_horizontalRejection, RejectionOf(validity));
    usbl.SetUCharValue(U::E_verticalRejection, RejectionOf(validity));

    E_velinChannel channel = E_velinUsbl1;
    // The first three distinct beacons take USBL channels 1, 2 and 3 in the order they appear.
    // Later beacons are dropped, with one warning per beacon.
    const auto found = m_usblBeacons.find(beacon);
    if (found != m_usblBeacons.end())
        channel = found->second;
    else if (m_usblBeacons.size() < 3)
    {
        static constexpr E_velinChannel kChannels[] = {E_velinUsbl1, E_velinUsbl2, E_velinUsbl3};
        channel = kChannels[m_usblBeacons.size()];
        m_usblBeacons.emplace(beacon, channel);
        if (kind != 0)
            Message(kInformation, "USBL beacon #" + std::to_string(beacon) + " assigned to channel " +
                                      CKvfVelinFileV3::ChannelName(channel));
    }
    else
    {
        if (m_ignoredBeacons.insert(beacon).second)
            Message(kWarning, "Out of USBL channel, the beacon " + std::to_string(beacon) + " will be ignored");
        return true;
    }
    // USBL frames subtract their delay, in generation 2 only.
    return WriteDated(channel, usbl, time, delay, EDelay::subtract, lineNumber);
}

bool CVelinGenerator::OnUsblFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteUsbl(frame, 0, lineNumber);
}

bool CVelinGenerator::OnUsblNvFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteUsbl(frame, 1, lineNumber);
}

bool CVelinGenerator::OnUsblV20Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteUsbl(frame, 2, lineNumber);
}

// offset: 0 "LBL", 1 "LBLnv", 2 "LBL__".
bool CVelinGenerator::WriteLbl(const SDecodedFrame& frame, int offset, std::uint64_t lineNumber)
{
    using L = CKvfVelinLblPacketV1;
    const int o = offset;
    L lbl;
    // "LBL" has no beacon; the other kinds take it from value 1 or value 2.
    lbl.SetUShortValue(L::E_beacon, o == 0 ? 0 : static_cast<std::uint16_t>(frame.I(o)));
    lbl.SetDoubleValue(L::E_latitude, frame.D(1 + o));
    lbl.SetDoubleValue(L::E_longitude, frame.D(2 + o));
    lbl.SetFloatValue(L::E_altitude, F(frame.D(3 + o)));
    lbl.SetFloatValue(L::E_range, F(frame.D(4 + o)));
    lbl.SetFloatValue(L::E_stdDevRange, F(frame.D(5 + o)));
    lbl.SetUCharValue(L::E_rejection, RejectionOf(frame.H(6 + o)));
    const double delay = o == 0 ? 0.0 : frame.D(7 + o);
    // Plain "LBL" has no delay, and its time is value 7.
    const double time = o == 0 ? frame.D(7) : frame.D(8 + o);
    lbl.SetFloatValue(L::E_delay, F(delay));
    return WriteDated(E_velinLbl, lbl, time, delay, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnLblFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteLbl(frame, 0, lineNumber);
}

bool CVelinGenerator::OnLblNvFrame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteLbl(frame, 1, lineNumber);
}

bool CVelinGenerator::OnLblV18Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    return WriteLbl(frame, 2, lineNumber);
}

// Temperatures and platform angles -----------------------------------------------------------

bool CVelinGenerator::OnTempV16Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    using T = CKvfVelinTemperaturePacketV1;
    T temperature;
    // Values 2 to 9 are divided by ten and shifted by 273.15: 2981 gives 298.1 - 273.15, about
    // 24.95.
    for (int i = 0; i < 8; ++i)
        temperature.SetFloatValue(T::E_fog1Temperature + i,
                                  F(frame.I(2 + i) / 10.0 - static_cast<double>(kZeroCelsius)));
    return WriteDated(E_velinTemperature, temperature, frame.D(10), 0.0, EDelay::none, lineNumber);
}

bool CVelinGenerator::OnAnglesV16Frame(const SDecodedFrame& frame, bool& handled, std::uint64_t lineNumber)
{
    handled = true;
    using A = CKvfPlatformOrientationPacketV1;
    A angles;
    // Value 4 is the drift heading, although roll (value 2) and pitch (value 3) come before it in
    // the frame.
    angles.SetFloatValue(A::E_driftHeading, F(frame.D(4)));
    angles.SetFloatValue(A::E_roll, F(frame.D(2)));
    angles.SetFloatValue(A::E_pitch, F(frame.D(3)));
    return WriteDated(E_velinPlatformOrientation, angles, frame.D(5), 0.0, EDelay::none, lineNumber);
}

}  // namespace Application_DecodedTavix2Velin
