#pragma once

#include "gui/tools/ExporterOptions.h"

#include <functional>
#include <string>

namespace Application_Velmar {

// Checks of the export dialog's rows and of its Start button. Each answers 0 when the value
// is taken (and stores it), else the id of the message to show with the warning icon.

// Decimation value: an integer above 0 (537).
int CheckDecimationValue(const std::string& text, int& value);
// Template row: an existing file (638).
int CheckTemplateFile(const std::string& path);

// The Start button's checks, in order: for user defined the template exists (641); SBET only
// from the result file (852); the source exists (511 for the result file, else 551); a target
// is named (545); the target is not the source (3601); an existing target may be overwritten
// (question 546, asked through `confirm`, which answers true to go on; a refusal answers -1,
// with nothing more to show).
int CheckExportStart(const SExporterOptions& options, const std::string& source, const std::string& target,
                     const std::function<bool(int question)>& confirm);

} // namespace Application_Velmar
