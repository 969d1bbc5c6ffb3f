#pragma once

#include "platform/StagedFile.h"

#include <string>
#include <vector>

namespace Application_Velin2Kml
{

// A point style: id, colour (aabbggrr), scale and the content of its icon element.
struct SKmlIconStyle
{
    std::string id;
    std::string color;
    double scale = 0.2;
    std::string icon;
};

struct SKmlLineStyle
{
    std::string color;
    double width = 1.0;
};

// What the document's head says about the export.
struct SKmlHead
{
    std::string name;           // document name
    std::string generatorLine;  // first line of the description
    std::string inputPath;
    std::string outputPath;
    std::vector<SKmlIconStyle> iconStyles;
    SKmlLineStyle lineStyle;
};

// The KML 2.2 document of the exporters, written through a buffer beside the output's name and put
// in place whole by Close (platform::CStagedFile). Every text from outside is escaped; children
// are written in the order the schema asks for. A failed write is kept and reported by Close; a
// document not closed leaves the earlier file of that name as it was.
class CKmlDocument
{
public:
    CKmlDocument() = default;
    CKmlDocument(const CKmlDocument&) = delete;
    CKmlDocument& operator=(const CKmlDocument&) = delete;
    ~CKmlDocument() = default;

    // False with "<path>: <reason>" (a folder at the name is refused).
    bool Create(const std::string& path, std::string& reason);
    void WriteHead(const SKmlHead& head);
    void BeginFolder(const std::string& name);
    void EndFolder();
    // description empty: none; utc empty: no time stamp.
    void WritePlacemark(const std::string& description, const std::string& styleId, bool clampToGround,
                        const std::string& coordinates, const std::string& utc);
    void WriteLineString(bool clampToGround, const std::string& coordinates, const std::string& begin,
                         const std::string& end);
    // Ends the document, closes the file and gives it its name; false with "<path>: <reason>" when
    // any write or the renaming failed.
    bool Close(std::string& reason);

private:
    void Commit();
    void Flush();

    platform::CStagedFile m_file;
    std::string m_buffer;
};

// The track folder's line strings: at most 128 segments each, the last point of one being
// the first of the next; never a string of one point.
class CKmlTrack
{
public:
    CKmlTrack(CKmlDocument& document, bool clampToGround) : m_document(document), m_clamp(clampToGround) {}

    // utc empty: this point has no time.
    void AddPoint(const std::string& coordinates, const std::string& utc);
    // Writes the line string under way, if any.
    void Finish();

    static constexpr int kSegments = 128;

private:
    void Close(const std::string& endUtc);

    CKmlDocument& m_document;
    bool m_clamp;
    long long m_count = 0;
    int m_points = 0;  // in the string under way
    std::string m_coordinates;
    std::string m_begin;
    std::string m_last;
};

}  // namespace Application_Velin2Kml
