/*
 * Guesses the format of a data file from its content: DetectDataFileType first checks the opening
 * bytes for the packet-file mark, then runs the tests of its table in order, each reopening the
 * file through CRegularFile and reading lines with CLineReader, directly or through ScanLines and
 * ScanRatio. The first test to match sets the type; a read error stops everything with false, and
 * a file no test matches stays unrecognised with true.
 */
#include "gui/tools/DataFileTypeDetection.h"

#include "adaptors/time/DateTimeAdaptor.h"
#include "common/types/NumberParsers.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Application_Velmar {

namespace {

// Longest line the line tests read; test 7 reads longer ones.
constexpr std::size_t kLineLimit = 254;
constexpr std::size_t kLongLineLimit = 1023;

// A file opened for reading, only when it is a regular file: opening a FIFO or a device
// could block or have effects, so they are never read. Every byte taken is counted.
class CRegularFile {
public:
    CRegularFile(const std::string& path, std::uint64_t* counter) : m_counter(counter)
    {
        // O_NONBLOCK keeps the open of a FIFO with no writer from waiting; O_CLOEXEC keeps the
        // descriptor out of spawned children.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info {};
        // Checking the opened descriptor, not the path, tests the very file that will be read;
        // anything but a regular file leaves IsOpen false.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return;
        }
        // On success the stream owns the descriptor and fclose closes it; on failure it is still
        // ours to close.
        m_file = ::fdopen(fd, "rb");
        if (m_file == nullptr)
            ::close(fd);
    }
    ~CRegularFile()
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    bool Failed() const { return std::ferror(m_file) != 0; }
    int Getc()
    {
        const int c = std::fgetc(m_file);
        if (c != EOF && m_counter != nullptr)
            ++*m_counter;
        return c;
    }
    std::size_t Read(void* buffer, std::size_t size)
    {
        const std::size_t count = std::fread(buffer, 1, size, m_file);
        if (m_counter != nullptr)
            *m_counter += count;
        return count;
    }

private:
    std::FILE* m_file = nullptr;
    std::uint64_t* m_counter;
};

enum class ERead { Line, TooLong, End, Error };

// Reads the lines of a file as the line tests count them: every read is a line, including the
// empty one that meets the end of a file ending with a line feed; a line feed ends a line
// and is not kept.
class CLineReader {
public:
    CLineReader(CRegularFile& file, std::size_t limit) : m_file(file), m_limit(limit) {}

    // TooLong as soon as the line holds one character more than the limit: reading stops
    // there, never going on through a long line (a file without line feeds can be huge).
    ERead Read(std::string& line)
    {
        line.clear();
        if (m_atEnd)
            return ERead::End;
        for (;;) {
            const int c = m_file.Getc();
            // The end of the file closes the last line, even an empty one after a final line feed;
            // the next Read gives End. A stream error wins over that.
            if (c == EOF) {
                if (m_file.Failed())
                    return ERead::Error;
                m_atEnd = true;
                return ERead::Line;
            }
            if (c == '\n')
                return ERead::Line;
            // A line of exactly m_limit characters still reads as Line; the next non-feed
            // character, say the 255th with kLineLimit, gives TooLong, is counted as read but
            // dropped, and marks the end so every later Read returns End.
            if (line.size() == m_limit) {
                m_atEnd = true;
                return ERead::TooLong;
            }
            line.push_back(static_cast<char>(c));
        }
    }

private:
    CRegularFile& m_file;
    std::size_t m_limit;
    bool m_atEnd = false;
};

enum class EResult { Match, NoMatch, Error };

bool StartsWith(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

bool IsUpperLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Runs `test` over at most `maxLines` lines; the test answers true to end with a match.
template <class Test>
EResult ScanLines(const std::string& path, std::uint64_t* counter, std::size_t maxLines, std::size_t limit,
                  Test&& test)
{
    CRegularFile file(path, counter);
    if (!file.IsOpen())
        return EResult::NoMatch;
    CLineReader reader(file, limit);
    std::string line;
    // Both End and TooLong stop the scan without a match, so one overlong line ends a test even if
    // a match lay further on.
    for (std::size_t i = 0; i < maxLines; ++i) {
        switch (reader.Read(line)) {
        case ERead::Error:
            return EResult::Error;
        case ERead::End:
        case ERead::TooLong:
            return EResult::NoMatch;
        case ERead::Line:
            if (test(line))
                return EResult::Match;
            break;
        }
    }
    return EResult::NoMatch;
}

// Counted lines × 100 / lines read ≥ 80 over at most `maxLines` lines.
template <class Counts>
EResult ScanRatio(const std::string& path, std::uint64_t* counter, std::size_t maxLines, std::size_t limit,
                  Counts&& counts)
{
    std::size_t read = 0;
    std::size_t counted = 0;
    const EResult result = ScanLines(path, counter, maxLines, limit, [&](const std::string& line) {
        ++read;
        if (counts(line))
            ++counted;
        return false;
    });
    // Only Error matters here: lines read before an end or an overlong line still count toward the
    // ratio.
    if (result == EResult::Error)
        return result;
    // The empty read after a final line feed counts as a line: four good lines ending in a line
    // feed make 400 / 5 = 80, a match, but three make 300 / 4 = 75, none.
    return read > 0 && counted * 100 / read >= 80 ? EResult::Match : EResult::NoMatch;
}

bool IsPacketFile(CRegularFile& file)
{
    char magic[3];
    // Reads from the current position, so it must be the first read of the file; a short read
    // leaves the check false.
    return file.Read(magic, 3) == 3 && std::memcmp(magic, "KVF", 3) == 0;
}

// "$" and a two-letter talker, then the sentence.
bool IsSentence(std::string_view line, std::string_view sentence)
{
    // Needs six bytes so that indexes 1 and 2 exist and the three sentence letters are whole.
    return line.size() >= 6 && line[0] == '$' && IsUpperLetter(line[1]) && IsUpperLetter(line[2]) &&
           line.substr(3, 3) == sentence;
}

EResult TestNmea(const std::string& path, std::uint64_t* counter)
{
    bool gga = false;
    bool gst = false;
    bool zda = false;
    return ScanLines(path, counter, 100, kLineLimit, [&](const std::string& line) {
        // The flags outlive each line, so the three sentences may come on any lines and in any
        // order within the first 100.
        gga = gga || IsSentence(line, "GGA");
        gst = gst || IsSentence(line, "GST");
        zda = zda || IsSentence(line, "ZDA");
        return gga && gst && zda;
    });
}

EResult TestAcousticPositioning(const std::string& path, std::uint64_t* counter)
{
    return ScanLines(path, counter, 200, kLineLimit, [](const std::string& line) { return StartsWith(line, "$PTSAG"); });
}

EResult TestGnssExport(const std::string& path, std::uint64_t* counter)
{
    static constexpr std::array<std::string_view, 4> headers = {
        "Program:     GrafNav", "GRAFNAV TO MARVO INS POST-PROCESSED GPS DATA", "Program:     Inertial Explorer",
        "Program:     POSGNSS"};
    return ScanLines(path, counter, 100, kLineLimit, [](const std::string& line) {
        for (const std::string_view header : headers) {
            if (StartsWith(line, header))
                return true;
        }
        return false;
    });
}

// Two '$' bytes, the second as far behind the first as the byte after the first says.
EResult TestRawIns(const std::string& path, std::uint64_t* counter)
{
    CRegularFile file(path, counter);
    if (!file.IsOpen())
        return EResult::NoMatch;
    unsigned char bytes[512];
    const std::size_t count = file.Read(bytes, sizeof bytes);
    // A short read is fine for a small file; only a stream error ends the test.
    if (count < sizeof bytes && file.Failed())
        return EResult::Error;
    for (std::size_t p = 0; p + 1 < count; ++p) {
        if (bytes[p] != '$')
            continue;
        // The byte after each '$' is read as an offset from it: for bytes '$', 4, 'a', 'b', '$', q
        // = 4 holds '$', a match; a q past the bytes read is skipped.
        const std::size_t q = p + bytes[p + 1];
        if (q < count && bytes[q] == '$')
            return EResult::Match;
    }
    return EResult::NoMatch;
}

EResult TestPd6(const std::string& path, std::uint64_t* counter)
{
    static constexpr std::array<std::string_view, 11> codes = {"UT", "SA", "TS", "WI", "WS", "WE",
                                                               "WD", "BI", "BS", "BE", "BD"};
    return ScanRatio(path, counter, 100, kLineLimit, [](const std::string& line) {
        // A line qualifies as a colon, a two-letter code from the list, then a comma at index 3,
        // as in ":TS,".
        if (line.size() < 4 || line[0] != ':' || line[3] != ',')
            return false;
        const std::string_view code = std::string_view(line).substr(1, 2);
        for (const std::string_view known : codes) {
            if (code == known)
                return true;
        }
        return false;
    });
}

EResult TestDecodedIns(const std::string& path, std::uint64_t* counter)
{
    static constexpr std::array<std::string_view, 41> tags = {
        "FOGACC", "IMU   ", "IMU___", "INCSYS", "HINGE1", "HINGIS", "FYRDAL", "REF   ", "NAV___", "GPS   ", "GPSnv ",
        "GPS2nv", "GPSMnv", "GPS___", "GPS2__", "GPSM__", "UTC   ", "UTC___", "EV1   ", "EV2   ", "EV3   ", "EV4   ",
        "LOG   ", "LOG___", "LOGEM ", "LOGEM_", "WATTRK", "WLOG__", "DEPTH ", "DEPTH_", "USBL  ", "USBLnv", "USBL__",
        "LBL   ", "LBLnv ", "LBL___", "VEXA  ", "TEMP__", "SYNEXT", "MISSED", "UNKNOW"};
    return ScanRatio(path, counter, 100, kLongLineLimit, [](const std::string& line) {
        // A six-character tag, blanks and underscores included, then ':' at index 6; lines may run
        // to kLongLineLimit.
        if (line.size() < 7 || line[6] != ':')
            return false;
        const std::string_view tag = std::string_view(line).substr(0, 6);
        for (const std::string_view known : tags) {
            if (tag == known)
                return true;
        }
        return false;
    });
}

// A dated line: date and time (year/month/day), then an optional event number 0 to 3, then
// an optional unsigned count, separated by runs of tabs.
bool IsEventLine(std::string line, const Metier_UserInterface_Text::CDateTimeAdaptor& dates)
{
    // The line is taken by value, so trimming a carriage return leaves the caller's copy whole.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::string fields[3];
    std::size_t count = 0;
    std::size_t pos = 0;
    // Runs of tabs count as one separator; at most three fields are cut and anything after the
    // third is ignored, so "d\t\t2\t17" gives "d", "2" and "17".
    while (count < 3) {
        pos = line.find_first_not_of('\t', pos);
        if (pos == std::string::npos)
            break;
        const std::size_t end = line.find('\t', pos);
        fields[count++] = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (end == std::string::npos)
            break;
        pos = end;
    }
    Outils_Temps::CDateTime date;
    // An empty or unparsable first field rejects the line; the date must follow the year/month/day
    // notation set by the caller.
    if (!dates.Parse(fields[0], date))
        return false;
    if (!(fields[1].empty() || fields[1] == "0" || fields[1] == "1" || fields[1] == "2" || fields[1] == "3"))
        return false;
    std::uint32_t number = 0;
    // An empty third field is allowed; otherwise ParseUnsignedLong must accept it in base 10 into
    // a 32-bit value.
    return fields[2].empty() || ParseUnsignedLong(fields[2], number, 10);
}

EResult TestEvents(const std::string& path, std::uint64_t* counter)
{
    CRegularFile file(path, counter);
    if (!file.IsOpen())
        return EResult::NoMatch;
    Metier_UserInterface_Text::CDateTimeAdaptor dates;
    dates.SetNotation(Metier_UserInterface_Text::DateNotation::YearMonthDay);
    // A line too long for an event line ends the test: nothing after it is read.
    CLineReader reader(file, kLongLineLimit);
    std::string line;
    // Good lines need not be consecutive: any four of the first 20 reads match, and reading stops
    // at the end of the file or at an overlong line.
    int good = 0;
    for (int i = 0; i < 20; ++i) {
        const ERead read = reader.Read(line);
        if (read == ERead::Error)
            return EResult::Error;
        if (read == ERead::End || read == ERead::TooLong)
            break;
        if (read == ERead::Line && IsEventLine(line, dates) && ++good >= 4)
            return EResult::Match;
    }
    return EResult::NoMatch;
}

EResult TestFirstLine(const std::string& path, std::uint64_t* counter, std::string_view header)
{
    return ScanLines(path, counter, 1, kLineLimit, [header](const std::string& line) { return StartsWith(line, header); });
}

} // namespace

bool DetectDataFileType(E_dataFileType& type, const std::string& path, std::uint64_t* bytesRead)
{
    using namespace Outils_Application;
    // Set before any return, so a false result or an unmatched file leaves it unrecognised.
    type = kDataFileUnrecognised;
    {
        CRegularFile file(path, bytesRead);
        if (!file.IsOpen())
            return false;
        if (IsPacketFile(file)) {
            type = kDataFilePacketFile;
            return true;
        }
        // A short read with no stream error is just a file under three bytes, which goes on to the
        // tests.
        if (file.Failed())
            return false;
    }
    struct STest {
        E_dataFileType type;
        EResult (*run)(const std::string&, std::uint64_t*);
    };
    // Platform orientation (11) is tried before USBL (10).
    static constexpr STest tests[] = {
        {kDataFileNmea, TestNmea},
        {kDataFileAcousticPositioning, TestAcousticPositioning},
        {kDataFileGnssExport, TestGnssExport},
        {kDataFileRawIns, TestRawIns},
        {kDataFilePd6, TestPd6},
        {kDataFileDecodedIns, TestDecodedIns},
        {kDataFileEvents, TestEvents},
        {kDataFileRange,
         [](const std::string& p, std::uint64_t* c) { return TestFirstLine(p, c, "RANGE TO MARVO INS EXTERNAL DATA"); }},
        {kDataFilePlatformOrientation,
         [](const std::string& p, std::uint64_t* c) {
             return TestFirstLine(p, c, "PLATFORM ORIENTATION TO MARVO INS EXTERNAL DATA");
         }},
        {kDataFileUsbl,
         [](const std::string& p, std::uint64_t* c) { return TestFirstLine(p, c, "USBL TO MARVO INS EXTERNAL DATA"); }},
    };
    // Each test reopens the file and adds its bytes to bytesRead, so the count covers every test
    // run, not the file size.
    for (const STest& test : tests) {
        switch (test.run(path, bytesRead)) {
        case EResult::Error:
            // A read error abandons the remaining tests; type stays unrecognised.
            return false;
        case EResult::Match:
            type = test.type;
            return true;
        case EResult::NoMatch:
            break;
        }
    }
    return true;
}

} // namespace Application_Velmar
