/*
 * Reads the standard records of an output packet file and reduces them to a summary: the first and
 * last records, the time span, the largest announced standard deviations, and, when a truth is
 * given, horizontal and vertical error statistics. SummarizeOutput walks the records once,
 * converts each into a TruthRecord, and hands its errors to one of three accumulators (alignment,
 * with GPS, outage). FormatSummary then turns the summary into lines of text. Errors are measured
 * by HorizontalDistance, a local flat-earth distance using the ellipsoid's radii at the first
 * latitude.
 */
#include "testsupport/mission/OutputSummary.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "common/kvf/velout/VeloutPackets.h"

#include <algorithm>
#include <cmath>

namespace testsupport::mission {

namespace {

using Persistance_Kvf_Velout::CKvfVeloutKalfusStdPacketV2;

// Degrees to radians.
constexpr double kDeg = 0.0174532925199433;

// Sums of squares are kept beside the stats so that each RMS is computed once, in Done.
struct Accumulator {
    ErrorStats stats;
    double sumH = 0, sumV = 0;
    void Add(double horizontal, double vertical)
    {
        ++stats.count;
        sumH += horizontal * horizontal;
        sumV += vertical * vertical;
        stats.horizontalMax = std::max(stats.horizontalMax, horizontal);
        // The horizontal distance is never negative, so only the vertical error needs its absolute
        // value for the max.
        stats.verticalMax = std::max(stats.verticalMax, std::fabs(vertical));
    }
    ErrorStats Done() const
    {
        ErrorStats s = stats;
        // With no records the RMS fields stay 0 instead of dividing by zero.
        if (s.count > 0) {
            s.horizontalRms = std::sqrt(sumH / static_cast<double>(s.count));
            s.verticalRms = std::sqrt(sumV / static_cast<double>(s.count));
        }
        return s;
    }
};

// The field is tried as a double, then as a float; a field that neither accessor reads gives 0.
double Value(const CKvfVeloutKalfusStdPacketV2& p, int field)
{
    double d = 0;
    if (p.GetDoubleValue(field, d))
        return d;
    float f = 0;
    return p.GetFloatValue(field, f) ? static_cast<double>(f) : 0.0;
}

TruthRecord RecordOf(const CKvfVeloutKalfusStdPacketV2& p, double t)
{
    TruthRecord r;
    r.t = t;
    r.latitude = Value(p, CKvfVeloutKalfusStdPacketV2::E_latitude0);
    r.longitude = Value(p, CKvfVeloutKalfusStdPacketV2::E_longitude0);
    r.altitude = Value(p, CKvfVeloutKalfusStdPacketV2::E_altitude0);
    r.speedNorth = Value(p, CKvfVeloutKalfusStdPacketV2::E_speedNorth);
    r.speedEast = Value(p, CKvfVeloutKalfusStdPacketV2::E_speedEast);
    r.speedUp = Value(p, CKvfVeloutKalfusStdPacketV2::E_speedUp);
    r.roll = Value(p, CKvfVeloutKalfusStdPacketV2::E_roll);
    r.pitch = Value(p, CKvfVeloutKalfusStdPacketV2::E_pitch);
    r.heading = Value(p, CKvfVeloutKalfusStdPacketV2::E_heading);
    return r;
}

std::string Stats(const char* name, const ErrorStats& s)
{
    if (s.count == 0)
        return std::string("  ") + name + ": no records\n";
    return std::string("  ") + name + ": " + std::to_string(s.count) + " records, horizontal rms " +
           FormatFixed(s.horizontalRms, 3) + " m, max " + FormatFixed(s.horizontalMax, 3) + " m; vertical rms " +
           FormatFixed(s.verticalRms, 3) + " m, max " + FormatFixed(s.verticalMax, 3) + " m\n";
}

std::string Position(const TruthRecord& r)
{
    return FormatFixed(r.latitude, 8) + " " + FormatFixed(r.longitude, 8) + " " + FormatFixed(r.altitude, 2) +
           " m, heading " + FormatFixed(r.heading, 3);
}

} // namespace

double HorizontalDistance(double latitude1, double longitude1, double latitude2, double longitude2, double altitude)
{
    // Semi-major axis in metres and squared eccentricity of the ellipsoid.
    constexpr double a = 6378137.0, e2 = 0.00669437999014;
    const double s = std::sin(latitude1 * kDeg);
    const double w = 1 - e2 * s * s;
    // rm is the meridian radius and rn the transverse radius, both raised by the altitude; dn and
    // de are the north and east offsets in metres. Example: 0.001 degree of latitude near 48
    // degrees gives about 111 m.
    const double rm = a * (1 - e2) / (w * std::sqrt(w)) + altitude;
    const double rn = a / std::sqrt(w) + altitude;
    const double dn = (latitude2 - latitude1) * kDeg * rm;
    // std::remainder brings the longitude difference into [-180, 180], so points across the
    // antimeridian are measured the short way: 179.9 and -179.9 give 0.2 degree, not 359.8.
    const double de = std::remainder(longitude2 - longitude1, 360.0) * kDeg * rn * std::cos(latitude1 * kDeg);
    return std::hypot(dn, de);
}

bool SummarizeOutput(const std::filesystem::path& output, const Truth* truth, OutputSummary& summary,
                     std::string& error)
{
    // The summary is reset first, so after a false return it holds default values and error says
    // why.
    summary = OutputSummary{};
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    if (!file.Open(output.string(), false)) {
        error = "cannot open " + output.string();
        return false;
    }
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    // A failed header read and a missing standard channel end in the same error message.
    auto* channel = file.ReadHeader(header, unsupported) ? file.GetStandardChannel() : nullptr;
    if (channel == nullptr || !channel->Rewind()) {
        error = output.string() + " is not an output packet file with standard records";
        return false;
    }
    Accumulator alignment, withGps, outage;
    CKvfVeloutKalfusStdPacketV2 packet;
    while (channel->ReadNext(packet)) {
        // Dates are in ticks of 100 ns, so 1e7 ticks make one second.
        const double t = static_cast<double>(packet.GetDate().GetTicks()) / 1e7;
        const TruthRecord r = RecordOf(packet, t);
        if (summary.records == 0) {
            summary.first = r;
            summary.firstTime = t;
        }
        summary.last = r;
        summary.lastTime = t;
        ++summary.records;
        summary.maxStdDevNorth = std::max(summary.maxStdDevNorth, Value(packet, CKvfVeloutKalfusStdPacketV2::E_stdDevNorth));
        summary.maxStdDevEast = std::max(summary.maxStdDevEast, Value(packet, CKvfVeloutKalfusStdPacketV2::E_stdDevEast));
        summary.maxStdDevAltitude =
            std::max(summary.maxStdDevAltitude, Value(packet, CKvfVeloutKalfusStdPacketV2::E_stdDevAltitude));
        summary.maxStdDevHeading =
            std::max(summary.maxStdDevHeading, Value(packet, CKvfVeloutKalfusStdPacketV2::E_stdDevHeading));
        // Without a truth, or when the truth has no record at this date, the record counts in the
        // totals but in no error group.
        if (truth == nullptr)
            continue;
        const TruthRecord* expected = truth->At(t);
        if (expected == nullptr)
            continue;
        // The radii and the longitude scale are taken at the expected position.
        const double horizontal =
            HorizontalDistance(expected->latitude, expected->longitude, r.latitude, r.longitude, expected->altitude);
        const double vertical = r.altitude - expected->altitude;
        // Alignment wins: a date before alignmentEnd counts there even if it falls inside an
        // outage.
        if (t < truth->alignmentEnd)
            alignment.Add(horizontal, vertical);
        else if (truth->InOutage(t))
            outage.Add(horizontal, vertical);
        else
            withGps.Add(horizontal, vertical);
    }
    // compared is set whenever a truth was given, even when no record matched and all three groups
    // are empty.
    if (truth != nullptr) {
        summary.compared = true;
        summary.alignment = alignment.Done();
        summary.withGps = withGps.Done();
        summary.outage = outage.Done();
    }
    return true;
}

std::string FormatSummary(const OutputSummary& s)
{
    std::string text = "records: " + std::to_string(s.records) + "\n";
    // With no records only the count is written.
    if (s.records == 0)
        return text;
    text += "time span: " + FormatFixed(s.firstTime, 3) + " s to " + FormatFixed(s.lastTime, 3) + " s (" +
            FormatFixed(s.lastTime - s.firstTime, 3) + " s)\n";
    text += "first position: " + Position(s.first) + "\n";
    text += "last position: " + Position(s.last) + "\n";
    text += "largest std. dev.: north " + FormatFixed(s.maxStdDevNorth, 3) + " m, east " +
            FormatFixed(s.maxStdDevEast, 3) + " m, altitude " + FormatFixed(s.maxStdDevAltitude, 3) +
            " m, heading " + FormatFixed(s.maxStdDevHeading, 4) + " deg\n";
    if (s.compared) {
        text += "error against the truth:\n";
        text += Stats("alignment", s.alignment);
        text += Stats("with GPS", s.withGps);
        text += Stats("GPS outage", s.outage);
    }
    return text;
}

} // namespace testsupport::mission
