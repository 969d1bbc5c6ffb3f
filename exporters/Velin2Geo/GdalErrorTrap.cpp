/*
 * Routes the calling thread's GDAL messages to the innermost live trap: construction pushes a
 * handler carrying the trap as user data, destruction pops it. Failures and fatal errors count as
 * errors, other non-debug messages as warnings.
 */
#include "exporters/Velin2Geo/GdalErrorTrap.h"

#include <cpl_error.h>

namespace Application_Velin2Geo
{
namespace
{
constexpr std::size_t kKept = 16;

void CPL_STDCALL OnGdalMessage(CPLErr level, CPLErrorNum, const char* text)
{
    auto* trap = static_cast<CGdalErrorTrap*>(CPLGetErrorHandlerUserData());
    if (trap == nullptr || level == CE_None || level == CE_Debug)
        return;
    trap->Record(level == CE_Failure || level == CE_Fatal, text);
}
}  // namespace

CGdalErrorTrap::CGdalErrorTrap() { CPLPushErrorHandlerEx(&OnGdalMessage, this); }

CGdalErrorTrap::~CGdalErrorTrap() { CPLPopErrorHandler(); }

void CGdalErrorTrap::Record(bool error, const char* text)
{
    std::vector<std::string>& into = error ? m_errors : m_warnings;
    // Past 16 entries of a kind nothing more is stored, yet LastError still follows every error.
    if (into.size() < kKept)
        into.emplace_back(text != nullptr ? text : "");
    if (error)
        m_lastError = text != nullptr ? text : "";
}

}  // namespace Application_Velin2Geo
