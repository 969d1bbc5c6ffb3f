/*
 * Checks the text of the value rows. A measure row reads field 1 as a double, scales it by the
 * kind's factor and formats it with the kind's adaptor. An enum row names the literal indexed by
 * status item 0. Each function gives an empty string when the packet, the field or the literal is
 * missing.
 */
#include "gui/viewing/values/ValueRowText.h"

#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "common/kvf/KvfPacket.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace Application_Velmar;

namespace {

// Field 1 reads as a double when set; status item 0 reads when set.
class FakePacket : public Persistance_Kvf::CKvfPacket {
public:
    std::optional<double> field;
    std::optional<int> status;

    std::uint8_t* GetData() override { return nullptr; }
    const std::uint8_t* GetData() const override { return nullptr; }
    std::uint32_t GetSize() const override { return 0; }
    void Clear() override {}
    std::string ToString(const std::string&) const override { return {}; }
    std::string GetHeaderString(const std::string&) const override { return {}; }
    // Two fields, so index 1 is the last valid one; only the double and status reads return data,
    // and every other member is an empty stub.
    int GetFieldCount() const override { return 2; }
    bool GetFieldInfo(int, int&, int&, int&) const override { return false; }
    bool IsFixedSize() const override { return true; }
    bool GetDoubleValue(int i, double& value) const override
    {
        if (i != 1 || !field)
            return false;
        value = *field;
        return true;
    }
    bool GetStatusValue(int item, int& value) const override
    {
        if (item != 0 || !status)
            return false;
        value = *status;
        return true;
    }
};

} // namespace

TEST(ValueRowTextTest, MeasureRowsShowTheScaledValueInTheKindsAdaptor)
{
    Metier_UserInterface_Text::CPhysicalValueAdaptor speed;
    speed.AddUnit("m/s", 1.0, 1.0, 0.0, "metre per second");
    speed.AddUnit("kn", 1852.0, 3600.0, 0.0, "knot");
    ASSERT_TRUE(speed.SetUnit("kn"));
    speed.SetPrecision(2);
    FakePacket packet;
    packet.field = 1.0;
    const SMeasureKindFormat doubled{E_measureAdaptor::LinearSpeed, 2.0};
    // 1.0 doubled is 2 m/s, and with 1852 over 3600 for the knot that is 2 × 3600 / 1852 ≈ 3.888,
    // shown with the adaptor's two decimals and its unit.
    EXPECT_EQ(MeasureValueText(&packet, 1, doubled, &speed), "3.89 kn");
    // With kind None and no adaptor, the value is printed with six decimals and no unit.
    EXPECT_EQ(MeasureValueText(&packet, 1, {E_measureAdaptor::None, 1.0}, nullptr), "1.000000");
    EXPECT_EQ(MeasureValueText(&packet, 2, doubled, &speed), ""); // field not readable
    EXPECT_EQ(MeasureValueText(nullptr, 1, doubled, &speed), "");
    packet.field.reset();
    EXPECT_EQ(MeasureValueText(&packet, 1, doubled, &speed), "");
}

TEST(ValueRowTextTest, EnumRowsNameTheLiteralOfTheStatusValue)
{
    const std::vector<std::string> literals{"Off", "On", "Fault"};
    FakePacket packet;
    struct Case {
        std::optional<int> status;
        const char* text;
    } cases[] = {{0, "Off"}, {2, "Fault"}, {3, ""}, {-1, ""}, {std::nullopt, ""}};
    for (const Case& c : cases) {
        packet.status = c.status;
        EXPECT_EQ(EnumValueText(&packet, 0, literals), c.text) << c.status.value_or(-99);
    }
    packet.status = 1;
    EXPECT_EQ(EnumValueText(nullptr, 0, literals), "");
    // Any status gives empty text with an empty literal list, as does a null packet above.
    EXPECT_EQ(EnumValueText(&packet, 0, {}), "");
}
