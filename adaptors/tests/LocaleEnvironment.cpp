#include <gtest/gtest.h>

#include <clocale>

namespace {

// Every adaptor test runs as the windowed program does: the user's decimal-comma locale,
// with LC_NUMERIC "C". Where no such locale is installed the tests run in "C".
class DecimalCommaLocale : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* name : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
            if (std::setlocale(LC_ALL, name)) {
                std::setlocale(LC_NUMERIC, "C");
                return;
            }
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

[[maybe_unused]] ::testing::Environment* const kLocale =
    ::testing::AddGlobalTestEnvironment(new DecimalCommaLocale);

} // namespace
