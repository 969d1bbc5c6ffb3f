#pragma once

// The build's folders, as the build was configured: compiled once into each test program, so that
// the tests' own objects never depend on where the checkout is (a compiler cache shares them
// between checkouts). Every test source sees this header first.

namespace testsupport::paths
{

const char* Bin();       // the programs
const char* Source();    // the checkout
const char* TestData();  // the shared test data found beside it
// A program of the tests' own folder (fakechild, console_test_child...), by its file name.
const char* TestProgram(const char* name);

}  // namespace testsupport::paths

#define INERTIAL_BIN_DIR ::testsupport::paths::Bin()
#define INERTIAL_SOURCE_DIR ::testsupport::paths::Source()
#define INERTIAL_TESTDATA_DIR ::testsupport::paths::TestData()
#define FAKE_CHILD ::testsupport::paths::TestProgram("fakechild")
#define CONSOLE_TEST_CHILD ::testsupport::paths::TestProgram("console_test_child")
#define FAULTS_PROBE ::testsupport::paths::TestProgram("faults_probe")
