#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Application_Velin2Geo
{

// The names a format writes for an output's name, as paths in the output's folder (kOutputForms).
struct SOutputNames
{
    std::string main;                 // the data set's own file, which its driver identifies
    std::vector<std::string> written;  // what an export writes, the main file first
    std::vector<std::string> others;   // of the data set too: indexes and code pages other programs add
    bool known = false;  // false: the format's names are not known; the output is the name given, and a
                         // folder there (a folder data set) is the output's as a whole
    // The written names and the others.
    std::vector<std::string> All() const;
};

// What `driver` writes for the output `name` (a name in its folder) with its layer `layer`.
SOutputNames OutputNames(const std::string& driver, const std::string& name, const std::string& layer);

// The main files of the other data sets, of the formats whose files are named after a stem, that own
// `path` (a path in a folder): "out.tab" (MapInfo File) and "out.shp" (ESRI Shapefile) for "out.ind".
struct SOwner
{
    std::string driver;
    std::string main;
};
std::vector<SOwner> OwnersOf(const std::string& path);

// Whether `name` is longer than `extension` and ends with it, in any case.
bool HasExtension(std::string_view name, std::string_view extension);

// A name less its last extension ("out" for "out.shp", "a.b" for "a.b.gml"); a leading dot starts
// none (".gml" is its own stem), as GDAL reads names.
std::string_view Stem(std::string_view name);

}  // namespace Application_Velin2Geo
