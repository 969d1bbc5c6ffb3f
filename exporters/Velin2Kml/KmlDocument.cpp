/*
 * Builds the KML text in a memory buffer and writes it to the staged file. The buffer is written
 * out whenever it reaches 1 MiB after a head, placemark or line string, and in full by Close,
 * which then puts the file in place. The head, folders and placemarks appear in the order they are
 * called. CKmlTrack gathers points into line strings of up to 128 segments and writes each one
 * through the document as a separate placemark. Each string ends at the point that begins the next
 * string.
 */
#include "exporters/Velin2Kml/KmlDocument.h"

#include "exporters/Velin2Kml/KmlText.h"

namespace Application_Velin2Kml
{

namespace
{
// Threshold for Commit: the buffer is written only once it holds at least 1,048,576 bytes, so most
// calls merely append.
constexpr std::size_t kFlushSize = 1 << 20;
const char* const kListStyle = "<Style><ListStyle><listItemType>checkHideChildren</listItemType></ListStyle></Style>\n";
}  // namespace

bool CKmlDocument::Create(const std::string& path, std::string& reason) { return m_file.Create(path, reason); }

void CKmlDocument::Flush()
{
    // Writes the whole buffer and empties it, so the next Commit measures only text appended
    // since.
    m_file.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void CKmlDocument::Commit()
{
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void CKmlDocument::WriteHead(const SKmlHead& head)
{
    std::string& b = m_buffer;
    b += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    b += "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n";
    b += "<Document>\n";
    b += "<name>" + KmlEscape(head.name) + "</name>\n";
    b += "<open>1</open>\n";
    // The description is CDATA, so the name and paths pass through KmlCdata, which splits any
    // "]]>" instead of escaping entities.
    b += "<description><![CDATA[" + KmlCdata(head.generatorLine) + "\n";
    b += "Source filename: " + KmlCdata(head.inputPath) + "\n";
    b += "Target filename: " + KmlCdata(head.outputPath) + "\n";
    b += "]]></description>\n";
    for (const SKmlIconStyle& style : head.iconStyles)
    {
        // Ids and colours are escaped, but style.icon is appended unescaped, as markup for the
        // Icon element.
        b += "<Style id=\"" + KmlEscape(style.id) + "\"><IconStyle><color>" + KmlEscape(style.color) + "</color>";
        b += "<scale>" + FormatShortNumber(style.scale) + "</scale>";
        b += "<Icon>" + style.icon + "</Icon></IconStyle></Style>\n";
    }
    // The line style has the fixed id "li", which WriteLineString references as "#li".
    b += "<Style id=\"li\"><LineStyle><color>" + KmlEscape(head.lineStyle.color) + "</color>";
    b += "<width>" + FormatShortNumber(head.lineStyle.width) + "</width></LineStyle></Style>\n";
    Commit();
}

void CKmlDocument::BeginFolder(const std::string& name)
{
    m_buffer += "<Folder>\n<name>" + KmlEscape(name) + "</name>\n";
    // Every folder gets a checkHideChildren list style, which hides its children in the list view.
    m_buffer += kListStyle;
}

void CKmlDocument::EndFolder() { m_buffer += "</Folder>\n"; }

void CKmlDocument::WritePlacemark(const std::string& description, const std::string& styleId, bool clampToGround,
                                  const std::string& coordinates, const std::string& utc)
{
    std::string& b = m_buffer;
    b += "<Placemark>";
    if (!description.empty())
        b += "<description>" + KmlEscape(description) + "</description>";
    // Unlike description, utc, styleId and coordinates are appended without escaping.
    if (!utc.empty())
        b += "<TimeStamp><when>" + utc + "</when></TimeStamp>";
    b += "<styleUrl>#" + styleId + "</styleUrl><Point>";
    // When clamped, no altitudeMode is written, which leaves KML's default of clamping to the
    // ground.
    if (!clampToGround)
        b += "<altitudeMode>absolute</altitudeMode>";
    b += "<coordinates>" + coordinates + "</coordinates></Point></Placemark>\n";
    Commit();
}

void CKmlDocument::WriteLineString(bool clampToGround, const std::string& coordinates, const std::string& begin,
                                   const std::string& end)
{
    std::string& b = m_buffer;
    b += "<Placemark>";
    // A time span needs both ends; if either is empty, the line string has no time at all.
    if (!begin.empty() && !end.empty())
        b += "<TimeSpan><begin>" + begin + "</begin><end>" + end + "</end></TimeSpan>";
    b += "<styleUrl>#li</styleUrl><LineString>";
    if (!clampToGround)
        b += "<altitudeMode>absolute</altitudeMode>";
    b += "<coordinates>" + coordinates + "</coordinates></LineString></Placemark>\n";
    Commit();
}

bool CKmlDocument::Close(std::string& reason)
{
    // With no open file nothing is written and false is returned, leaving reason as it was.
    if (!m_file.IsOpen())
        return false;
    m_buffer += "</Document>\n</kml>\n";
    Flush();
    return m_file.PutInPlace(reason);
}

void CKmlTrack::AddPoint(const std::string& coordinates, const std::string& utc)
{
    // Every 128th point after the first closes the string under way. The point is appended as that
    // string's last point, and its time becomes the string's end. The block below then starts the
    // next string with the same point. For example, points 0 to 127 fill the first string; point
    // 128 closes it with 129 points (128 segments) and opens the next string.
    if (m_count > 0 && m_count % kSegments == 0)
    {
        m_coordinates += coordinates;
        Close(utc);
    }
    // Also true for the very first point, which sets m_begin; after a Close this restarts the
    // string with the point just used as its end.
    if (m_count % kSegments == 0)
    {
        m_begin = utc;
        m_coordinates.clear();
        m_points = 0;
    }
    m_coordinates += coordinates;
    m_coordinates += ' ';
    m_last = utc;
    ++m_points;
    ++m_count;
}

void CKmlTrack::Close(const std::string& endUtc)
{
    m_document.WriteLineString(m_clamp, m_coordinates, m_begin, endUtc);
    m_coordinates.clear();
    m_points = 0;
}

void CKmlTrack::Finish()
{
    // A line string needs two points. A lone last point is already the end of the previous
    // string (or the whole track): nothing is lost by leaving it out.
    if (m_points >= 2)
        Close(m_last);
    m_coordinates.clear();
    m_points = 0;
}

}  // namespace Application_Velin2Kml
