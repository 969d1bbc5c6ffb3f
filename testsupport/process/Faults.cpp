/*
 * Builds the environment that preloads the fault library into a child, optionally exports it into
 * this process and restores it later, and reads back what the library recorded. A CFaults holds
 * the rules and the paths of the hold, count and trace files. Environment produces the entries,
 * and Export sets them and saves the old values for the destructor. RecordFolderCalls must come
 * before either, so that the count and trace entries are included. MergeEnvironments combines
 * these entries with another preload's.
 */
#include "testsupport/process/Faults.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport
{

namespace
{

std::string Current(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string NameOf(const std::string& entry)
{
    // Without an '=', the whole entry is the name.
    return entry.substr(0, entry.find('='));
}

std::string ValueOf(const std::string& entry)
{
    const std::size_t equals = entry.find('=');
    return equals == std::string::npos ? std::string() : entry.substr(equals + 1);
}

std::vector<std::string> Parts(const std::string& list)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    // Empty parts are dropped, so "a::b:" gives "a" and "b". The loop stops once at passes one
    // beyond the end of the list.
    while (at <= list.size())
    {
        const std::size_t end = std::min(list.find(':', at), list.size());
        if (end > at)
            parts.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The ':'-separated parts of `value` and those of `more` it lacks, these ahead of the first part
// both share: two preloads that each prepend themselves to the same list keep it last.
std::string JoinParts(const std::string& value, const std::string& more)
{
    std::vector<std::string> parts = Parts(value);
    const std::vector<std::string> others = Parts(more);
    std::vector<std::string> added;
    // Collects, in order and each once, the parts of more that value lacks.
    for (const std::string& part : others)
        if (std::find(parts.begin(), parts.end(), part) == parts.end() &&
            std::find(added.begin(), added.end(), part) == added.end())
            added.push_back(part);
    const auto shared = std::find_if(parts.begin(), parts.end(), [&](const std::string& part) {
        return std::find(others.begin(), others.end(), part) != others.end();
    });
    // They are inserted before the first part both lists hold, or at the end when none is shared.
    // For example, "v.so:base.so" and "f.so:base.so" give "v.so:f.so:base.so", so base.so stays
    // last.
    parts.insert(shared, added.begin(), added.end());
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ":") + part;
    return joined;
}

}  // namespace

// Saved in place of an old value for a name that was unset; the destructor compares against it by
// content.
constexpr const char* kUnset = "\1";

// m_hold is empty when no hold folder is given; Hold then returns false and Release does nothing.
CFaults::CFaults(std::string rules, const std::string& holdFolder)
    : m_rules(std::move(rules)),
      m_hold(holdFolder.empty() ? std::string() : (std::filesystem::path(holdFolder) / "faults.hold").string())
{
}

CFaults::~CFaults()
{
    // Puts back each name that Export changed, unsetting those it found unset, then removes any
    // hold file left behind.
    for (const auto& [name, value] : m_saved)
    {
        if (value == kUnset)
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    Release();
}

std::vector<std::string> CFaults::Environment() const
{
    const std::string preload = Current("LD_PRELOAD");
    const std::string asan = Current("ASAN_OPTIONS");
    std::vector<std::string> entries{
        "LD_PRELOAD=" + std::string(INERTIAL_FAULTS_LIBRARY) + (preload.empty() ? "" : ":" + preload),
        "FAULTS=" + m_rules,
        "ASAN_OPTIONS=" + (asan.empty() ? std::string() : asan + ":") + "verify_asan_link_order=0"};
    // The hold and count entries are added only when set up; count and trace always go together.
    if (!m_hold.empty())
        entries.push_back("FAULTS_HOLD=" + m_hold);
    if (!m_count.empty())
    {
        entries.push_back("FAULTS_COUNT=" + m_count);
        entries.push_back("FAULTS_TRACE=" + m_trace);
    }
    return entries;
}

void CFaults::Export()
{
    for (const std::string& entry : Environment())
    {
        const std::string name = NameOf(entry);
        const char* old = std::getenv(name.c_str());
        // Saves each old value before its setenv, so the destructor restores what was there
        // before.
        m_saved.emplace_back(name, old != nullptr ? old : kUnset);
        ::setenv(name.c_str(), ValueOf(entry).c_str(), 1);
    }
}

bool CFaults::Hold() const
{
    if (m_hold.empty())
        return false;
    // Holding means the file exists, created empty; Release removes it. Returns whether the file
    // could be written.
    std::ofstream out(m_hold);
    return static_cast<bool>(out.flush());
}

void CFaults::Release() const
{
    std::error_code ignored;
    if (!m_hold.empty())
        std::filesystem::remove(m_hold, ignored);
}

void CFaults::RecordFolderCalls(const std::string& folder)
{
    // Removing earlier files means FolderCalls returns 0 and FolderCallTrace returns nothing until
    // the library writes again.
    m_count = (std::filesystem::path(folder) / "faults.count").string();
    m_trace = (std::filesystem::path(folder) / "faults.trace").string();
    std::error_code ignored;
    std::filesystem::remove(m_count, ignored);
    std::filesystem::remove(m_trace, ignored);
}

std::uint64_t CFaults::FolderCalls() const
{
    std::ifstream in(m_count, std::ios::binary);
    // No recording, or no file yet, counts as no calls.
    if (m_count.empty() || !in)
        return 0;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string digits = text.str();
    // At most 19 digits keeps the value below 10^19, so stoull cannot overflow std::uint64_t.
    // Anything else, an empty file included, throws.
    if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("faults: not a count in " + m_count + ": \"" + digits + "\"");
    return std::stoull(digits);
}

std::vector<std::string> CFaults::FolderCallTrace() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_trace, std::ios::binary);
    // With no trace path set, the loop yields no lines.
    for (std::string line; !m_trace.empty() && std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> MergeEnvironments(const std::vector<std::string>& first,
                                           const std::vector<std::string>& second)
{
    std::vector<std::string> merged = first;
    for (const std::string& entry : second)
    {
        const std::string name = NameOf(entry);
        const auto same = std::find_if(merged.begin(), merged.end(),
                                       [&](const std::string& had) { return NameOf(had) == name; });
        // A name only in second is appended. LD_PRELOAD and ASAN_OPTIONS are joined with first's
        // parts ahead, so first's library still loads first. Any other name takes second's value.
        if (same == merged.end())
            merged.push_back(entry);
        else if (name == "LD_PRELOAD" || name == "ASAN_OPTIONS")
            *same = name + "=" + JoinParts(ValueOf(*same), ValueOf(entry));
        else
            *same = entry;
    }
    return merged;
}

}  // namespace testsupport
