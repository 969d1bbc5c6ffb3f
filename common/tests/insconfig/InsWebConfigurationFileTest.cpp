/*
 * Checks how CInsWebConfigurationFile reads bracketed, comma-separated lists stored under exact
 * keys. It can return the text of one item, a double from one item, a sensor's lever arm from
 * three items, and a USBL configuration word. Table-driven cases pin down empty items, trailing
 * commas, missing brackets and out-of-range indices. The tests also show which outputs stay
 * untouched on failure and which keep partial parser results.
 */
#include "common/insconfig/InsWebConfigurationFile.h"

#include "TestNames.h"

#include <gtest/gtest.h>

namespace {

using Persistance::CInsWebConfigurationFile;

// One GetValue case: the stored text, the zero-based item index, whether the call succeeds, and
// the item text expected on success.
struct ItemCase {
    const char* value;
    std::uint32_t index;
    bool ok;
    const char* item; // expected text when ok
};

// gtest prints a failing parameter with this, as its value text followed by the item index.
void PrintTo(const ItemCase& c, std::ostream* os) {
    testnames::PrintText(c.value, os);
    *os << "_item" << c.index;
}

class InsConfigItems : public testing::TestWithParam<ItemCase> {};

TEST_P(InsConfigItems, GetValue) {
    const ItemCase& c = GetParam();
    CInsWebConfigurationFile file;
    file.SetValue("KEY", c.value);
    std::string item = "untouched";
    EXPECT_EQ(file.GetValue("KEY", c.index, item), c.ok) << c.value << " #" << c.index;
    EXPECT_EQ(item, c.ok ? c.item : "untouched") << c.value << " #" << c.index;
}

// Empty items between commas are skipped, so "[1.0,,2.0]" has "2.0" at index 1. The index just
// past the last item still succeeds with empty text ("[1,2]" at 2, "[]" at 0), and the one after
// it fails. Both brackets must be present and outermost, and blanks inside an item are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, InsConfigItems,
    testing::Values(ItemCase{"[0.1,-0.25,1.5]", 0, true, "0.1"}, ItemCase{"[0.1,-0.25,1.5]", 2, true, "1.5"},
                    ItemCase{"[1.0,,2.0]", 1, true, "2.0"}, ItemCase{",[1.0,,2.0]", 0, false, ""},
                    ItemCase{"[,,1,]", 0, true, "1"}, ItemCase{"[,,1,]", 1, true, ""},
                    ItemCase{"[,,1,]", 2, false, ""}, ItemCase{"[ 1.5 , 2 ]", 0, true, " 1.5 "},
                    ItemCase{"[ 1.5 , 2 ]", 1, true, " 2 "}, ItemCase{"[1,2]", 2, true, ""},
                    ItemCase{"[1,2]", 3, false, ""}, ItemCase{"[]", 0, true, ""}, ItemCase{"[]", 1, false, ""},
                    ItemCase{"1,2,3", 0, false, ""}, ItemCase{"[1,2", 0, false, ""}, ItemCase{"1,2]", 0, false, ""},
                    ItemCase{"[", 0, false, ""}, ItemCase{"", 0, false, ""},
                    ItemCase{"[1,2]", 0xFFFFFFFFu, false, ""}));

// Keys match byte for byte, including a trailing blank, and a second SetValue replaces the earlier
// value.
TEST(InsConfig, KeysAreExactAndCaseSensitive) {
    CInsWebConfigurationFile file;
    file.SetValue("GPSLVA", "[1,2,3]");
    std::string item;
    EXPECT_FALSE(file.GetValue("gpslva", 0, item));
    EXPECT_FALSE(file.GetValue("GPSLVA ", 0, item));
    EXPECT_TRUE(file.GetValue("GPSLVA", 0, item));
    file.SetValue("GPSLVA", "[7]");
    EXPECT_TRUE(file.GetValue("GPSLVA", 0, item));
    EXPECT_EQ(item, "7");
}

TEST(InsConfig, GetDoubleParsesBlanksAndKeepsPartialNumbers) {
    CInsWebConfigurationFile file;
    // Blanks around a number are accepted. "2x" fails yet leaves 2.0 in v, and index 2 is the
    // empty item past the end: GetValue finds it, but it is not a number.
    file.SetValue("DVLCAL", "[ 1.5 ,2x,,]");
    double v = -1;
    EXPECT_TRUE(file.GetDouble("DVLCAL", 0, v));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(file.GetDouble("DVLCAL", 1, v));
    EXPECT_EQ(v, 2.0); // partial result of the parser
    v = -1;
    EXPECT_FALSE(file.GetDouble("DVLCAL", 2, v)); // empty item past the end
    EXPECT_FALSE(file.GetDouble("DVLCAL", 3, v));
    EXPECT_FALSE(file.GetDouble("MISSING", 0, v));
}

// A sensor number and the key GetLeverArm should read for it.
struct LeverArmCase {
    std::int32_t sensor;
    const char* key; // null: the code selects no key
};

void PrintTo(const LeverArmCase& c, std::ostream* os) { *os << "sensor" << c.sensor; }

class InsConfigLeverArms : public testing::TestWithParam<LeverArmCase> {};

TEST_P(InsConfigLeverArms, SelectsTheKeyOfTheSensor) {
    const LeverArmCase& c = GetParam();
    CInsWebConfigurationFile file;
    // Every key first holds [9,9,9], so reading the wrong key would give 9s instead of the
    // expected components.
    for (const char* key : {"GPSLVA", "GPS2LVA", "DepthLVA", "DVLLVA", "LEMLVA", "LBLLVA", "USBL0LVA", "USBL1LVA",
                            "USBL2LVA", "ODOLVA"})
        file.SetValue(key, "[9,9,9]");
    if (c.key)
        file.SetValue(c.key, "[0.1,-0.25,1.5]");
    double x = 42, y = 42, z = 42;
    EXPECT_EQ(file.GetLeverArm(c.sensor, x, y, z), c.key != nullptr) << c.sensor;
    if (c.key) {
        EXPECT_EQ(x, 0.1);
        EXPECT_EQ(y, -0.25);
        EXPECT_EQ(z, 1.5);
    } else {
        // All three stay at 42 (sum 126): a sensor without a key writes none of them.
        EXPECT_EQ(x + y + z, 126.0);
    }
}

// Sensors 1 to 4 and 6 to 11 each select a key; 0, 5, 12 and negative numbers select none.
INSTANTIATE_TEST_SUITE_P(Table, InsConfigLeverArms,
                         testing::Values(LeverArmCase{1, "GPSLVA"}, LeverArmCase{2, "GPS2LVA"},
                                         LeverArmCase{3, "DepthLVA"}, LeverArmCase{4, "DVLLVA"},
                                         LeverArmCase{6, "LEMLVA"}, LeverArmCase{7, "LBLLVA"},
                                         LeverArmCase{8, "USBL0LVA"}, LeverArmCase{9, "USBL1LVA"},
                                         LeverArmCase{10, "USBL2LVA"}, LeverArmCase{11, "ODOLVA"},
                                         LeverArmCase{0, nullptr}, LeverArmCase{5, nullptr},
                                         LeverArmCase{12, nullptr}, LeverArmCase{-1, nullptr}));

TEST(InsConfig, LeverArmFillsTheComponentsFoundWhenOneFails) {
    CInsWebConfigurationFile file;
    // Components are parsed in order and each output is written even when its parse fails. So the
    // call fails, yet x becomes 1.25, and both "abc" and the empty item past the end leave 0.
    file.SetValue("DVLLVA", "[1.25,abc]");
    double x = 0, y = 5, z = 7;
    EXPECT_FALSE(file.GetLeverArm(4, x, y, z));
    EXPECT_EQ(x, 1.25);
    EXPECT_EQ(y, 0.0); // partial parse of "abc"
    EXPECT_EQ(z, 0.0); // the empty item past the end parses as a failed 0

    double a = 3, b = 3, c = 3;
    EXPECT_FALSE(file.GetLeverArm(1, a, b, c)); // key missing: nothing touched
    EXPECT_EQ(a + b + c, 9.0);
}

// Sensors 8, 9 and 10 read item 0 of USBL0Conf, USBL1Conf and USBL2Conf. A missing key fails, and
// any other sensor fails and leaves conf unchanged.
TEST(InsConfig, UsblConfiguration) {
    CInsWebConfigurationFile file;
    file.SetValue("USBL0Conf", "[ABC,1]");
    file.SetValue("USBL2Conf", "[XYZ]");
    std::string conf = "none";
    EXPECT_TRUE(file.GetUsblConfiguration(8, conf));
    EXPECT_EQ(conf, "ABC");
    EXPECT_FALSE(file.GetUsblConfiguration(9, conf)); // key missing
    EXPECT_TRUE(file.GetUsblConfiguration(10, conf));
    EXPECT_EQ(conf, "XYZ");
    conf = "none";
    EXPECT_FALSE(file.GetUsblConfiguration(1, conf));
    EXPECT_FALSE(file.GetUsblConfiguration(11, conf));
    EXPECT_EQ(conf, "none");
}

} // namespace
