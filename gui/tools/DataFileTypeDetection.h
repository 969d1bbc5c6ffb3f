#pragma once

#include <string>

namespace Application_Velmar {

// Tells what a data file is from its first bytes or lines: 0 unrecognised, 1 packet file,
// 2 NMEA log, 3 acoustic positioning log, 4 GNSS post-processing export, 5 raw INS binary
// log, 6 PD6 DVL text log, 7 decoded INS text log, 8 event file, 9 range file, 10 USBL file,
// 11 platform orientation file. `type` is set to 0 first. False, with `type` 0, when the path
// is not a regular file or cannot be opened, or a read fails; the file is never written.
bool DetectDataFileType(int& type, const std::string& path);

} // namespace Application_Velmar
