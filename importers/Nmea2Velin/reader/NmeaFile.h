#pragma once

#include "importers/Nmea2Velin/reader/NmeaFrame.h"
#include "importers/textlog/DayCounter.h"
#include "importers/textlog/TextLineReader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Persistance
{

enum ENmeaSentence : int
{
    E_nmeaGga = 0,
    E_nmeaGst = 1,
    E_nmeaZda = 2,
    E_nmeaUnknown = 3,
};

// Reads an NMEA 0183 log line by line and fills the GGA, GST and ZDA records.
class CNmeaFile
{
public:
    bool Open(const std::string& path, std::string& error) { return m_reader.Open(path, error); }
    void Close() { m_reader.Close(); }
    bool IsOpen() const { return m_reader.IsOpen(); }

    void Rewind() { m_start = 0; }
    std::int64_t GetLength() const { return m_reader.GetLength(); }
    std::int64_t GetStart() const { return m_start; }
    std::int64_t GetPosition() const { return m_reader.GetPosition(); }
    bool Seek(std::int64_t position) { return m_reader.Seek(position); }

    // False at the end of the file or on a read error; an empty line is read as one.
    bool ReadLine();
    const std::string& GetCurrentLine() const { return m_line; }
    void SetCurrentLine(std::string_view line) { m_line.assign(line); }

    // Sets the type of the current line; true for an unknown sentence.
    bool GetSentenceType();
    int GetType() const { return m_type; }

    // Fill the record from the current line; false, the record untouched, when `verify` and
    // the checksums differ.
    bool ParseGga(CGgaFrame& record, bool verify);
    bool ParseGst(CGstFrame& record, bool verify);
    bool ParseZda(CZdaFrame& record, bool verify);

    // Time of day to ticks that keep growing across midnights.
    double TimeToTicks(int hours, int minutes, double seconds);

private:
    bool CheckSum(CNmeaFrame& frame, bool verify, int& read, int& computed) const;
    void SetTime(CNmeaFrame& frame, std::string_view timeField);

    Importers_Text::CDayCounter m_days;
    Importers_Text::CTextLineReader m_reader;
    std::string m_line;
    int m_type = E_nmeaUnknown;
    std::int64_t m_start = 0;
};

}  // namespace Persistance
