#pragma once

#include <string>
#include <vector>

namespace Application_Velin2Geo
{

// While it lives, takes the GDAL messages of the calling thread instead of letting GDAL print
// them on standard error: errors and warnings are kept for the job to report. Traps nest.
class CGdalErrorTrap
{
public:
    CGdalErrorTrap();
    ~CGdalErrorTrap();
    CGdalErrorTrap(const CGdalErrorTrap&) = delete;
    CGdalErrorTrap& operator=(const CGdalErrorTrap&) = delete;

    bool HasError() const { return !m_errors.empty(); }
    // The first messages of each kind (a long run is cut short).
    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    // GDAL's last word: why the call that failed failed, where earlier errors may be of a probe
    // that went on.
    const std::string& LastError() const { return m_lastError; }

    // Called by GDAL's handler.
    void Record(bool error, const char* text);

private:
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    std::string m_lastError;
};

}  // namespace Application_Velin2Geo
