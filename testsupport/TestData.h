#pragma once

// The shared third-party test files (receiver logs, the KML schema, SBET samples) live outside
// the repository. INERTIAL_TESTDATA names their folder; without it, the folder found when the
// build was configured (INERTIAL_TESTDATA_DIR) is used. A test whose file is missing is
// skipped, with a message that says what is missing and how to point at it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport
{

inline constexpr const char* kTestDataVariable = "INERTIAL_TESTDATA";

inline std::filesystem::path TestDataFolder()
{
    if (const char* folder = std::getenv(kTestDataVariable); folder != nullptr && *folder != '\0')
        return folder;
#ifdef INERTIAL_TESTDATA_DIR
    return INERTIAL_TESTDATA_DIR;
#else
    return {};
#endif
}

// Marks the running test as skipped; the test goes on with its other checks.
inline void SkipForMissingTestData(const std::filesystem::path& missing)
{
    GTEST_SKIP() << "shared test data missing: " << missing.string() << " (set " << kTestDataVariable
                 << " to the folder of the shared test data)";
}

// The path of a shared test file or folder; empty when it is not there, the running test then
// being marked as skipped.
inline std::string TestDataPath(const std::string& relative)
{
    const std::filesystem::path path = TestDataFolder() / relative;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        SkipForMissingTestData(path);
        return {};
    }
    return path.string();
}

}  // namespace testsupport

// Skips the test at once when a shared test file is missing; else declares `variable` as its path.
#define INERTIAL_REQUIRE_TESTDATA(variable, relative)           \
    const std::string variable = testsupport::TestDataPath(relative); \
    if (variable.empty())                                       \
    return
