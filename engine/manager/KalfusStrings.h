#pragma once

#include <string>

namespace Application_Kalfus {

// Identifiers of the program's string table.
enum E_kalfusString {
    IDS_PAUSE_HELP = 103,
    IDS_RESUME_HELP = 104,
    IDS_ALREADY_RUNNING = 1000,
    IDS_OPEN_PARAMETERS_FAILED = 1001,
    IDS_READ_PARAMETERS_FAILED = 1002,
    IDS_UNSUPPORTED_FILE_VERSION = 1004,
    IDS_START_HELP = 5000,
    IDS_STOP_HELP = 5001,
    IDS_QUIT_HELP = 5002,
};

// The text of a string-table entry; empty for an unknown identifier.
std::string LoadKalfusString(int id);

// `text` with every "%1" replaced by `argument`.
std::string FormatString1(const std::string& text, const std::string& argument);

} // namespace Application_Kalfus
