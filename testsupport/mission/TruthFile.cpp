/*
 * Writes and reads the truth of a simulated mission as text. WriteTruthFile prints the outage and
 * alignment-end header lines, the column line, then one line per record, formatting every number
 * through FormatFixed. ReadTruthFile splits each line with Fields and parses each number with
 * ParseNumber, so the text does not depend on the C locale in either direction. A '#' line counts
 * only when it carries one of the two header keys; a record line needs exactly ten numbers, with
 * dates strictly increasing. Truth::At depends on that order for its binary search.
 */
#include "testsupport/mission/TruthFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace testsupport::mission {

namespace {

// That is 512 MiB, checked against the file's size before it is opened, so an oversized file is
// refused before any record is stored.
constexpr std::uintmax_t kMaxTruthFileSize = 512u * 1024u * 1024u;
// When ReadTruthFile reads this line back, it skips it as an ordinary comment because its second
// field is neither header key.
constexpr const char* kColumns = "# t latitude longitude altitude speed_north speed_east speed_up roll pitch heading";

bool ParseNumber(std::string_view text, double& value)
{
    // from_chars does not accept a leading '+', so it is stripped first: "+1.5" parses as 1.5. The
    // whole text must be consumed, so "1.5x" fails, and nan or inf is refused.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Splits on spaces and tabs.
std::vector<std::string_view> Fields(std::string_view line)
{
    // Runs of separators produce no empty fields: "  a\t b " gives {"a", "b"}. The views point
    // into `line`, so they are valid only while that string is unchanged.
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

} // namespace

std::string FormatFixed(double value, int decimals)
{
    std::array<char, 64> buffer{};
    // The reader's ParseNumber refuses these words, so a record holding one would not read back.
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return std::to_string(value); // beyond 64 characters: not a value this code writes
    std::string text(buffer.data(), end);
    // The value -0.0001 with 3 decimals comes out as "-0.000". Its only characters are '-', '0'
    // and '.', so the sign is dropped.
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
        text.erase(0, 1); // "-0.000" reads better as "0.000"
    return text;
}

const TruthRecord* Truth::At(double t) const
{
    // Finds the first record dated at or after t - 1 ms, then accepts it only if it lies within 1
    // ms of t. With records at 1.000 and 2.000, At(1.9995) returns the 2.000 record, while At(1.5)
    // returns null.
    auto it = std::lower_bound(records.begin(), records.end(), t - 1e-3,
                               [](const TruthRecord& r, double d) { return r.t < d; });
    if (it == records.end() || std::fabs(it->t - t) > 1e-3)
        return nullptr;
    return &*it;
}

bool WriteTruthFile(const std::filesystem::path& path, const Truth& truth, std::string& error)
{
    // trunc leaves no tail from a longer earlier file, and binary keeps '\n' untranslated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path.string();
        return false;
    }
    out << "# sample mission truth, primary output point\n";
    // With no outage, the default dates are written as "-1.000 -1.000".
    out << "# gps-outage " << FormatFixed(truth.outageBegin, 3) << ' ' << FormatFixed(truth.outageEnd, 3) << '\n';
    out << "# alignment-end " << FormatFixed(truth.alignmentEnd, 3) << '\n';
    out << kColumns << '\n';
    for (const TruthRecord& r : truth.records) {
        // Latitude and longitude get 10 decimals of a degree, lengths and speeds 4, and angles 5.
        out << FormatFixed(r.t, 3) << ' ' << FormatFixed(r.latitude, 10) << ' ' << FormatFixed(r.longitude, 10) << ' '
            << FormatFixed(r.altitude, 4) << ' ' << FormatFixed(r.speedNorth, 4) << ' ' << FormatFixed(r.speedEast, 4)
            << ' ' << FormatFixed(r.speedUp, 4) << ' ' << FormatFixed(r.roll, 5) << ' ' << FormatFixed(r.pitch, 5)
            << ' ' << FormatFixed(r.heading, 5) << '\n';
    }
    // Flushing before the check makes buffered write failures show up in the stream state.
    out.flush();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool ReadTruthFile(const std::filesystem::path& path, Truth& truth, std::string& error)
{
    // Resetting here, as fail also does, means any failure leaves an empty Truth behind.
    truth = Truth{};
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string();
        return false;
    }
    if (size > kMaxTruthFileSize) {
        error = path.string() + " is too large for a truth file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    std::string line;
    int number = 0;
    // `number` is the 1-based number of the line being parsed, so each message points at that
    // line.
    auto fail = [&](const std::string& what) {
        error = path.string() + ":" + std::to_string(number) + ": " + what;
        truth = Truth{};
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Accepts files with CRLF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto fields = Fields(line);
        if (fields.empty())
            continue;
        if (fields[0].front() == '#') {
            // A header key is recognised only with the exact field count; "# gps-outage 5" has 3
            // fields and is skipped as a plain comment.
            const bool outage = fields.size() == 4 && fields[1] == "gps-outage";
            const bool alignment = fields.size() == 3 && fields[1] == "alignment-end";
            if (outage && !(ParseNumber(fields[2], truth.outageBegin) && ParseNumber(fields[3], truth.outageEnd)))
                return fail("bad outage dates");
            if (alignment && !ParseNumber(fields[2], truth.alignmentEnd))
                return fail("bad alignment end");
            continue;
        }
        if (fields.size() != 10)
            return fail("expected 10 numbers, found " + std::to_string(fields.size()) + " fields");
        double v[10];
        for (int i = 0; i < 10; ++i)
            if (!ParseNumber(fields[static_cast<std::size_t>(i)], v[i]))
                return fail("not a number: " + std::string(fields[static_cast<std::size_t>(i)]));
        // Equal dates are refused too, which keeps Truth::At's lower_bound search valid.
        if (!truth.records.empty() && v[0] <= truth.records.back().t)
            return fail("dates must increase");
        // Only latitude is range-checked; longitude and heading are taken as written.
        if (std::fabs(v[1]) > 90)
            return fail("latitude out of range");
        truth.records.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
    }
    // Reaching end of file sets eof and fail but not bad, so only a real read error lands here.
    if (in.bad())
        return fail("read error");
    return true;
}

} // namespace testsupport::mission
