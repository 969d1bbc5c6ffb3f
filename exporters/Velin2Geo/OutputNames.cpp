/*
 * Works out which files a GDAL driver writes for an output name, and which data sets own a given
 * file. kOutputForms is a table of filename patterns, each row tied to a driver and to the name
 * extensions it fits. OutputNames takes the first row that fits, and Names expands that row's
 * patterns through Expand. OwnersOf goes the other way: it rebuilds each row's name set from a
 * file's stem and keeps the rows whose set holds that file. Stem and HasExtension are shared by
 * both paths.
 */
#include "exporters/Velin2Geo/OutputNames.h"

#include "importers/framework/converter/ConverterCommandLine.h"

#include <algorithm>

namespace Application_Velin2Geo
{
namespace
{
// What GDAL 3.6 writes for a name, by the name's extension (any case; "" a name without one, "."
// any name with one, "*" any name), the first row that fits: "{name}" is the name, "{stem}" the
// name less its last extension, "{layer}" the layer's name. A format without a row writes the
// name given.
struct SOutputForm
{
    const char* driver;
    // A row fits when any one of these fits the name. Rows are tried in table order, so for "ESRI
    // Shapefile" the name "out.shp" takes the second row, and "out" falls through to the "*" row.
    std::vector<const char*> extensions;
    std::vector<const char*> written;  // the main file first
    std::vector<const char*> others;
};
// Order matters: a driver's specific rows come before its "*" or "" row, because only the first
// fitting row is used.
const SOutputForm kOutputForms[] = {
    {"ESRI Shapefile", {".shz", ".shp.zip"}, {"{name}"}, {}},
    {"ESRI Shapefile",
     {".shp", ".dbf"},
     {"{stem}.shp", "{stem}.shx", "{stem}.dbf", "{stem}.prj"},
     {"{stem}.cpg", "{stem}.qix", "{stem}.sbn", "{stem}.sbx", "{stem}.qpj", "{stem}.ind", "{stem}.idm"}},
    {"ESRI Shapefile",
     {"*"},
     {"{name}/{layer}.shp", "{name}/{layer}.shx", "{name}/{layer}.dbf", "{name}/{layer}.prj"},
     {"{name}/{layer}.cpg", "{name}/{layer}.qix", "{name}/{layer}.sbn", "{name}/{layer}.sbx", "{name}/{layer}.qpj",
      "{name}/{layer}.ind", "{name}/{layer}.idm"}},
    {"MapInfo File",
     {".tab", ".map", ".dat"},
     {"{stem}.tab", "{stem}.dat", "{stem}.map", "{stem}.id"},
     {"{stem}.ind"}},
    {"MapInfo File", {".mif", ".mid"}, {"{stem}.mif", "{stem}.mid"}, {}},
    {"MapInfo File",
     {""},
     {"{name}/{layer}.tab", "{name}/{layer}.dat", "{name}/{layer}.map", "{name}/{layer}.id"},
     {"{name}/{layer}.ind"}},
    {"GML", {"*"}, {"{name}", "{stem}.xsd"}, {}},
    {"PDS4", {"."}, {"{name}", "{stem}/{layer}.csv", "{stem}/{layer}.vrt"}, {}},
    {"CSV", {".csv"}, {"{name}"}, {}},
    {"CSV", {"*"}, {"{name}/{layer}.csv"}, {}},
    {"FlatGeobuf", {".fgb"}, {"{name}"}, {}},
    {"FlatGeobuf", {"*"}, {"{name}/{layer}.fgb"}, {}},
};

// Whether a name fits one table extension. For "out", Stem gives "out", so it has no extension: ""
// fits and "." does not. ".gml" also counts as having none, because its stem is the whole name.
bool Fits(const std::string& name, const char* extension)
{
    const std::string_view wanted(extension);
    if (wanted == "*")
        return true;
    const bool hasOne = Stem(name).size() != name.size();
    if (wanted.empty() || wanted == ".")
        return hasOne == (wanted == ".");
    // HasExtension needs the name to be strictly longer, so a bare ".shp" does not fit ".shp".
    return HasExtension(name, wanted);
}

// A pattern's path; empty when it would not be a path of names in the folder ("." or ".." on the way).
std::string Expand(std::string_view pattern, const std::string& name, const std::string& layer)
{
    std::string path;
    for (std::size_t at = 0; at < pattern.size();)
    {
        const std::size_t open = pattern.find('{', at);
        // When no brace is left, open is npos and substr takes the rest of the pattern.
        path += pattern.substr(at, open - at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = pattern.find('}', open);
        const std::string_view key = pattern.substr(open + 1, close - open - 1);
        // Any key other than name or stem gives the layer. "{stem}.shx" with "out.shp" gives
        // "out.shx".
        path += key == "name" ? name : key == "stem" ? std::string(Stem(name)) : layer;
        at = close + 1;
    }
    // The <= bound also checks the part after the last slash. An empty path, a leading or trailing
    // slash, or "//" gives an empty part and is refused.
    for (std::size_t at = 0; at <= path.size();)
    {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = std::string_view(path).substr(at, end - at);
        if (part.empty() || part == "." || part == "..")
            return {};
        at = end + 1;
    }
    return path;
}

// The names of `form` for `name`; not known when one is no path in the folder.
SOutputNames Names(const SOutputForm& form, const std::string& name, const std::string& layer)
{
    SOutputNames names;
    // Two passes: the written patterns go into names.written, then the others go into
    // names.others.
    for (const auto& [patterns, into] : {std::pair{&form.written, &names.written}, {&form.others, &names.others}})
        for (const char* pattern : *patterns)
        {
            const std::string path = Expand(pattern, name, layer);
            if (path.empty())
                return {};
            // A path already in either list is dropped. For GML and "out.xsd", both "{name}" and
            // "{stem}.xsd" give "out.xsd", so written keeps only one entry.
            if (std::find(names.written.begin(), names.written.end(), path) == names.written.end() &&
                std::find(names.others.begin(), names.others.end(), path) == names.others.end())
                into->push_back(path);
        }
    // The first written pattern is never a duplicate, so written is non-empty here.
    names.main = names.written.front();
    names.known = true;
    return names;
}
}  // namespace

bool HasExtension(std::string_view name, std::string_view extension)
{
    return name.size() > extension.size() &&
           Application::EqualsNoCase(name.substr(name.size() - extension.size()), extension);
}

std::string_view Stem(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

std::vector<std::string> SOutputNames::All() const
{
    std::vector<std::string> all = written;
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

// Only the first row with a matching driver and extension is tried. If its names cannot be known,
// break skips the later rows and returns the plain name with known left false.
SOutputNames OutputNames(const std::string& driver, const std::string& name, const std::string& layer)
{
    for (const SOutputForm& form : kOutputForms)
        if (Application::EqualsNoCase(driver, form.driver) &&
            std::any_of(form.extensions.begin(), form.extensions.end(),
                        [&name](const char* extension) { return Fits(name, extension); }))
        {
            SOutputNames names = Names(form, name, layer);
            if (names.known)
                return names;
            break;
        }
    SOutputNames names;
    names.main = name;
    names.written = {name};
    return names;
}

// Splits the path into its folder prefix (up to and including the last slash) and the stem of its
// last part. For "data/out.dbf" that gives "data/" and "out". The .shp row then rebuilds
// "out.shp", whose written names include "out.dbf", so the owner is "data/out.shp". One path can
// have several owners.
std::vector<SOwner> OwnersOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string_view stem = Stem(std::string_view(path).substr(prefix.size()));
    std::vector<SOwner> owners;
    for (const SOutputForm& form : kOutputForms)
    {
        const std::string_view main = form.written.front();
        // Only rows whose main file is "{stem}.<ext>" with no other key are tried; rows keyed by
        // {name} or {layer} are skipped.
        if (!main.starts_with("{stem}.") || main.find('{', 1) != std::string_view::npos)
            continue;
        // "{stem}" is six characters, so substr(6) is the dot and the extension.
        const std::string name = std::string(stem) + std::string(main.substr(6));
        const SOutputNames names = Names(form, name, "");
        for (const std::string& owned : names.All())
            if (prefix + owned == path)
                owners.push_back({form.driver, prefix + names.main});
    }
    return owners;
}

}  // namespace Application_Velin2Geo
