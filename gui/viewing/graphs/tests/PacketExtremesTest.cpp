// The folding of packets into the minimum and maximum of their sample.
#include "common/kvf/KvfPacketLayout.h"
#include "gui/viewing/graphs/PacketExtremes.h"
#include "testsupport/kvf/ReferenceSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace Application_Velmar;
using namespace Persistance_Kvf;
using Outils_Temps::CDateTimeSpan;

namespace {

// A packet with a field of every type, each twice: as a value and as a coded status; and an
// array, which is not one value.
class CEveryTypePacket final : public CKvfFixedPacket<8 + 2 * (1 + 2 + 4 + 1 + 2 + 4 + 4 + 8) + 12> {
public:
    static const CKvfPacketLayout& Layout() {
        // Built once as a function-local static and shared by every packet of this class. Field 0
        // is the date, 1 to 8 hold one value of each type, 9 to 16 the same types with kind 22,
        // and 17 is an array of three.
        static const CKvfPacketLayout layout(
            200, 1,
            {{"Date", E_kvfFieldDate, 1, 0, -1, ""},
             {"u8", E_kvfFieldU8, 1, 0, -1, ""},   {"u16", E_kvfFieldU16, 1, 0, -1, ""},
             {"u32", E_kvfFieldU32, 1, 0, -1, ""}, {"char", E_kvfFieldChar, 1, 0, -1, ""},
             {"i16", E_kvfFieldI16, 1, 0, -1, ""}, {"i32", E_kvfFieldI32, 1, 0, -1, ""},
             {"f32", E_kvfFieldF32, 1, 0, 3, ""},  {"f64", E_kvfFieldF64, 1, 0, 3, ""},
             {"s8", E_kvfFieldU8, 1, 22, -1, ""},  {"s16", E_kvfFieldU16, 1, 22, -1, ""},
             {"s32", E_kvfFieldU32, 1, 22, -1, ""}, {"schar", E_kvfFieldChar, 1, 22, -1, ""},
             {"si16", E_kvfFieldI16, 1, 22, -1, ""}, {"si32", E_kvfFieldI32, 1, 22, -1, ""},
             {"sf32", E_kvfFieldF32, 1, 22, 3, ""}, {"sf64", E_kvfFieldF64, 1, 22, 3, ""},
             {"array", E_kvfFieldI32, 3, 0, -1, ""}});
        return layout;
    }
    const CKvfPacketLayout& GetLayout() const override { return Layout(); }
};

// Fields 1 to 8 are values and 9 to 16 their status twins, so loops bounded by kFirstStatus + 8
// stop before the array.
constexpr int kFirstStatus = 9;

// Field i set from a number, whatever its type; integers wrap to the field's width.
void Set(CKvfPacket& packet, int i, double v) {
    int type = 0, count = 0, kind = 0;
    // The type comes from the packet's own layout, so one number can be stored into any field by
    // the same call.
    packet.GetFieldInfo(i, type, count, kind);
    // Going through int64 first makes a negative number wrap in an unsigned field: -1 stored in
    // the u16 field reads back as 65535.
    const auto n = static_cast<std::int64_t>(v);
    switch (type) {
    case E_kvfFieldU8: packet.SetUCharValue(i, static_cast<std::uint8_t>(n)); break;
    case E_kvfFieldU16: packet.SetUShortValue(i, static_cast<std::uint16_t>(n)); break;
    case E_kvfFieldU32: packet.SetULongValue(i, static_cast<std::uint32_t>(n)); break;
    case E_kvfFieldChar: packet.SetCharValue(i, static_cast<char>(n)); break;
    case E_kvfFieldI16: packet.SetShortValue(i, static_cast<std::int16_t>(n)); break;
    case E_kvfFieldI32: packet.SetLongValue(i, static_cast<std::int32_t>(n)); break;
    case E_kvfFieldF32: packet.SetFloatValue(i, static_cast<float>(v)); break;
    case E_kvfFieldF64: packet.SetDoubleValue(i, v); break;
    // The date and unknown types are left as they are.
    default: break;
    }
}

// A field FieldNumber cannot give as one number reads as -999, which makes a mismatch visible.
double Get(const CKvfPacket& packet, int i) { return testsupport::FieldNumber(packet, i).value_or(-999); }

} // namespace

TEST(PacketExtremes, StatusesAreAndedAndOredValuesComparedAsTheirType) {
    struct SCase {
        const char* name;
        double first, second;
        double minimum, maximum; // for values; statuses give first & second, first | second
    } cases[] = {
        {"5 and 6", 5, 6, 5, 6},
        {"negative against positive", -1, 1, -1, 1},
        {"large unsigned", 200, 100, 100, 200},
    };
    for (const SCase& c : cases) {
        // Both CExtremesFolder and UpdateExtremes run on every case and must give the same result.
        for (bool folder : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (folder ? " folder" : " field by field"));
            CEveryTypePacket a, b, minimum, maximum;
            for (int i = 1; i < kFirstStatus + 8; ++i) {
                Set(a, i, c.first);
                Set(b, i, c.second);
            }
            // Minimum and maximum both start as copies of a, so folding b alone decides the
            // result.
            std::memcpy(minimum.GetData(), a.GetData(), a.GetSize());
            std::memcpy(maximum.GetData(), a.GetData(), a.GetSize());
            if (folder)
                CExtremesFolder(a).Fold(b, minimum, maximum);
            else
                UpdateExtremes(b, minimum, maximum);
            for (int i = 1; i < kFirstStatus + 8; ++i) {
                // What the field holds of the two numbers (an unsigned field wraps -1).
                CEveryTypePacket probe;
                // The expected values pass through a fresh probe, so the field's own width and
                // signedness decide them. For example, -1 in an unsigned field becomes its largest
                // value and so the maximum.
                Set(probe, i, c.first);
                const double first = Get(probe, i);
                Set(probe, i, c.second);
                const double second = Get(probe, i);
                // Only the six integer status fields combine bitwise. The two real fields with the
                // status kind are compared as values.
                const bool status = i >= kFirstStatus && i < kFirstStatus + 6;
                double low = std::min(first, second), high = std::max(first, second);
                if (status) {
                    // For 5 and 6 the minimum is 5 & 6 = 4 and the maximum 5 | 6 = 7; neither is
                    // one of the two inputs.
                    const auto mask = [&](double v) { return static_cast<std::int64_t>(v); };
                    Set(probe, i, static_cast<double>(mask(first) & mask(second)));
                    low = Get(probe, i);
                    Set(probe, i, static_cast<double>(mask(first) | mask(second)));
                    high = Get(probe, i);
                }
                EXPECT_EQ(Get(minimum, i), low) << "field " << i;
                EXPECT_EQ(Get(maximum, i), high) << "field " << i;
            }
        }
    }
    // The status example: 0x05 and 0x06 give 0x04 and 0x07.
    CEveryTypePacket a, b, minimum, maximum;
    Set(a, kFirstStatus, 5);
    Set(b, kFirstStatus, 6);
    minimum = a;
    maximum = a;
    UpdateExtremes(b, minimum, maximum);
    EXPECT_EQ(Get(minimum, kFirstStatus), 4);
    EXPECT_EQ(Get(maximum, kFirstStatus), 7);
}

TEST(PacketExtremes, NaNNeverBecomesAnExtremeAndTheDateStays) {
    for (bool folder : {false, true}) {
        CEveryTypePacket minimum, maximum, packet;
        minimum.SetDateValue(0, CDateTimeSpan(42));
        maximum.SetDateValue(0, CDateTimeSpan(42));
        // Field 7 is f32 and field 8 is f64. The extremes start as NaN in the first, and the
        // folded packet is NaN in the second.
        Set(minimum, 7, std::nan(""));
        Set(maximum, 7, std::nan(""));
        Set(minimum, 8, 1.0);
        Set(maximum, 8, 1.0);
        Set(packet, 7, 3.0);
        Set(packet, 8, std::nan(""));
        packet.SetDateValue(0, CDateTimeSpan(7));
        auto fold = [&](const CKvfPacket& p) {
            if (folder)
                CExtremesFolder(packet).Fold(p, minimum, maximum);
            else
                UpdateExtremes(p, minimum, maximum);
        };
        fold(packet);
        // A NaN extreme is replaced by the first real value, so both become 3. A NaN in the packet
        // leaves 1 in place.
        EXPECT_EQ(Get(minimum, 7), 3.0);
        EXPECT_EQ(Get(maximum, 7), 3.0);
        EXPECT_EQ(Get(minimum, 8), 1.0);
        EXPECT_EQ(Get(maximum, 8), 1.0);
        // The date is not folded: the packet's date 7 does not replace 42.
        EXPECT_EQ(Get(minimum, 0), 42.0);
    }
}

TEST(PacketExtremes, TheFolderFoldsAsFieldByField) {
    // The fixed seed makes a failure repeat. Random bytes give NaNs, negatives and every status
    // bit pattern.
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        CEveryTypePacket packets[4];
        for (auto& packet : packets)
            for (std::uint32_t i = 0; i < packet.GetSize(); ++i)
                packet.GetData()[i] = static_cast<std::uint8_t>(random());
        CEveryTypePacket low1 = packets[0], high1 = packets[0], low2 = packets[0], high2 = packets[0];
        // One folder, built from packets[0], is expected to fold each later packet exactly as
        // UpdateExtremes does.
        const CExtremesFolder folder(packets[0]);
        for (int k = 1; k < 4; ++k) {
            UpdateExtremes(packets[k], low1, high1);
            folder.Fold(packets[k], low2, high2);
        }
        // The packets are compared byte for byte, so even NaN payloads must match.
        ASSERT_EQ(std::memcmp(low1.GetData(), low2.GetData(), low1.GetSize()), 0) << round;
        ASSERT_EQ(std::memcmp(high1.GetData(), high2.GetData(), high1.GetSize()), 0) << round;
    }
}
