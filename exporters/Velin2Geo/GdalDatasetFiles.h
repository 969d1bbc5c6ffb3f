#pragma once

#include <string>
#include <vector>

class GDALDriver;

namespace Application_Velin2Geo
{

// The files that GDAL counts as the data set of `driver` at `path`: those the driver's own Delete
// removes, found without removing anything (the driver is given the path through a file system
// that reads as the disk does and only records what would be removed and refuses any write), or,
// for a driver without its own Delete, those the data set lists once that driver opened it, and
// for GML the schema that its file names beside it. Paths as GDAL forms them from `path` (absolute
// or relative); empty when GDAL finds no data set there.
std::vector<std::string> GdalDatasetFiles(GDALDriver& driver, const std::string& path);

// The files of the data set at `path` (GdalDatasetFiles) when a driver with its own Delete takes it
// for one of its data sets (the files of a MapInfo table or a shapefile, found by their names, no
// data set read through); empty otherwise.
std::vector<std::string> GdalClaimedFiles(const std::string& path);

}  // namespace Application_Velin2Geo
