#pragma once

#include "adaptors/time/DateTimeAdaptor.h"
#include "common/time/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Application_Velmar {

// Checks of the import dialog's rows and of its Start button. Each answers 0 when the value
// is taken (and stores it), else the id of the message to show with the warning icon.

// Beacon number: an integer from 1 to 127 (728).
int CheckBeaconNumber(const std::string& text, int& beacon);
// Skip (737) or Stop at (738): empty stores 0; otherwise an unsigned decimal number, and
// `text` is rewritten as that number. A negative number is refused.
int CheckPeriodBound(std::string& text, bool stopAt, std::uint32_t& value);
// INS clock cycle: an integer above 0 (749).
int CheckClockCycle(const std::string& text, int& cycle);
// Either Date row: a date in the notation of `adaptor`, without time part (739).
int CheckImporterDate(const std::string& text, const Metier_UserInterface_Text::CDateTimeAdaptor& adaptor,
                      Outils_Temps::CDateTime& date);

// The Start button's checks, in order: the source exists (736), a target is named (731), the
// target is not the source (3601, asked before anything may delete it), an existing target
// may be overwritten (question 732, asked through `confirm`, which answers
// true to go on; a refusal answers -1, with nothing more to show), and for kind 3 a Skip
// below Stop at when both are given (746).
int CheckImportStart(int kind, const std::string& source, const std::string& target, std::uint32_t skip,
                     std::uint32_t stopAt, const std::function<bool(int question)>& confirm);

} // namespace Application_Velmar
