/*
 * Tests the validation rules that a simulation parameters object owns. Each table case starts from
 * parameters that pass every rule, applies one change, runs every rule in list order into one
 * shared violation list, and compares the message ids it collects. Further tests check which
 * object each violation names, that Check only appends, that the usable-values rule names exactly
 * the offending object, and the fixed order and texts of the sixteen rules. Helpers create sensors
 * and channels owned by the parameters object and keep raw pointers to them for the changes.
 */
#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rules.h"
#include "model/sensors/Sensors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace Metier_Velmar;
using Metier_Velmar_Regles::CVlmRuleViolation;

// Runs every rule in list order with one shared list, without stopping at a failure.
std::vector<CVlmRuleViolation> CheckAll(const CVlmSimulationParameters& p, bool& ok) {
    std::vector<CVlmRuleViolation> violations;
    ok = true;
    // Check is called before "&& ok", so a failed rule never short-circuits the rules after it.
    for (const auto& rule : p.m_rules)
        ok = rule->Check(violations) && ok;
    return violations;
}

// A parameters object that passes every rule.
std::unique_ptr<CVlmSimulationParameters> ValidParameters() {
    auto p = std::make_unique<CVlmSimulationParameters>();
    // The default end fails rule 9507 (see "default_parameters"); an end of ten ticks after the
    // default begin passes.
    p->m_simulationEnd = CDateTimeSpan(10);
    return p;
}

void SetPeriod(CVlmPeriod& period, std::int64_t begin, std::int64_t end) {
    period.m_begin = CDateTimeSpan(begin);
    period.m_end = CDateTimeSpan(end);
}

// The sensor points back at p and at the optional channel, then p.m_sensors takes ownership. The
// returned raw pointer stays valid only while p lives.
template <class T>
T* AddSensor(CVlmSimulationParameters& p, CVlmDataFileChannel* channel = nullptr) {
    auto sensor = std::make_unique<T>();
    sensor->m_parameters = &p;
    sensor->m_channel = channel;
    T* raw = sensor.get();
    p.m_sensors.push_back(std::move(sensor));
    return raw;
}

// Each call appends a new channel object to the input data file and returns it, so two calls never
// give the same pointer.
CVlmDataFileChannel* NewChannel(CVlmSimulationParameters& p) {
    p.m_inputDataFile->m_channels.push_back(std::make_unique<CVlmDataFileChannel>());
    return p.m_inputDataFile->m_channels.back().get();
}

struct RuleCase {
    const char* name;
    std::function<void(CVlmSimulationParameters&)> change;
    // The change is applied to ValidParameters() before the rules run. An empty ids list means
    // every rule should pass.
    std::vector<int> ids; // message ids of the violations, in order
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class Rules : public testing::TestWithParam<RuleCase> {};

TEST_P(Rules, ReportTheirViolationsInOrder) {
    const RuleCase& c = GetParam();
    auto p = ValidParameters();
    c.change(*p);
    bool ok = false;
    const std::vector<CVlmRuleViolation> violations = CheckAll(*p, ok);
    std::vector<int> ids;
    for (const auto& v : violations)
        ids.push_back(v.m_rule->GetMessageId());
    EXPECT_EQ(ids, c.ids);
    // ok should be false exactly when at least one violation is expected.
    EXPECT_EQ(ok, c.ids.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Rules,
    testing::Values(
        RuleCase{"valid", [](CVlmSimulationParameters&) {}, {}},
        RuleCase{"default_parameters", [](CVlmSimulationParameters& p) { p.m_simulationEnd = CDateTimeSpan(0); },
                 {9507}},
        RuleCase{"end_before_begin", [](CVlmSimulationParameters& p) { p.m_simulationBegin = CDateTimeSpan(11); },
                 {9507}},
        RuleCase{"invalid_begin_passes",
                 [](CVlmSimulationParameters& p) {
                     // Same begin tick as "end_before_begin", but flagged invalid: the begin is
                     // then not compared and rule 9507 stays quiet.
                     p.m_simulationBegin = CDateTimeSpan(11, CDateTimeSpan::kInvalid);
                 },
                 {}},
        RuleCase{"default_rate_zero", [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = 0; }, {9501}},
        // The rates the engine refuses: not finite, or under one tick.
        RuleCase{"default_rate_nan", [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = std::nan(""); }, {9501}},
        RuleCase{"default_rate_infinite",
                 [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = HUGE_VAL; }, {9501}},
        RuleCase{"default_rate_under_a_tick",
                 [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = 1e-300; }, {9501}},
        RuleCase{"default_rate_one_tick",
                 [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = 0.0000001; }, {}},
        RuleCase{"period_rate_nan_and_under_a_tick",
                 [](CVlmSimulationParameters& p) {
                     // NaN and 9e-8 each give one 9503, while 0.0000001, one tick, is accepted, as
                     // for the default rate.
                     for (const double rate : {std::nan(""), 9e-8, 0.0000001}) {
                         p.m_outputRates.push_back(std::make_unique<CVlmOutputRate>());
                         SetPeriod(*p.m_outputRates.back(), 1, 2);
                         p.m_outputRates.back()->m_rate = rate;
                     }
                 },
                 {9503, 9503}},
        RuleCase{"three_sensors_one_channel",
                 [](CVlmSimulationParameters& p) {
                     // Three sensors on one channel give two 9506 violations, one for each sensor
                     // after the first; the test at the end of this table shows the second sensor
                     // is the one named.
                     CVlmDataFileChannel* c = NewChannel(p);
                     AddSensor<CVlmSensorGps>(p, c);
                     AddSensor<CVlmSensorDepth>(p, c);
                     AddSensor<CVlmSensorLbl>(p, c);
                 },
                 {9506, 9506}},
        RuleCase{"two_sensors_without_channel",
                 [](CVlmSimulationParameters& p) {
                     // Two sensors without a channel share the null channel and give one 9506.
                     AddSensor<CVlmSensorGps>(p);
                     AddSensor<CVlmSensorDepth>(p);
                 },
                 {9506}},
        RuleCase{"two_channel_objects_same_id",
                 [](CVlmSimulationParameters& p) {
                     // Two distinct channel objects, both built with defaults, do not offend, so
                     // channel sharing is judged by object here.
                     AddSensor<CVlmSensorGps>(p, NewChannel(p));
                     AddSensor<CVlmSensorGps>(p, NewChannel(p));
                 },
                 {}},
        RuleCase{"rejection_instruction_any_sensor_kind",
                 [](CVlmSimulationParameters& p) {
                     // The rule applies to an event marker too. Periods 0..0 and 7..3 fail and
                     // 0..5 passes, because the end must be strictly after the begin.
                     auto* marker = AddSensor<CVlmSensorEventMarker>(p);
                     marker->m_rejectionGroups.push_back(std::make_unique<CVlmRejectionGroup>());
                     for (auto [b, e] : {std::pair{0, 0}, {0, 5}, {7, 3}}) {
                         marker->m_rejectionGroups[0]->m_instructions.push_back(
                             std::make_unique<CVlmRejectionInstruction>());
                         SetPeriod(*marker->m_rejectionGroups[0]->m_instructions.back(), b, e);
                     }
                 },
                 {9504, 9504}},
        RuleCase{"output_rate_zero_and_empty",
                 [](CVlmSimulationParameters& p) {
                     // The empty period gives 9502 and the zero rate gives 9503. The ids come in
                     // rule order, not in the order the fields are checked.
                     p.m_outputRates.push_back(std::make_unique<CVlmOutputRate>());
                     p.m_outputRates.back()->m_rate = 0;
                 },
                 {9502, 9503}},
        RuleCase{"periods_in_rule_order",
                 [](CVlmSimulationParameters& p) {
                     // The default altitude mode and zero-velocity update offend their period
                     // rules (9508, 9500). The output rate has a valid period, so only its rate of
                     // -1 offends (9503).
                     p.m_altitudeModes.push_back(std::make_unique<CVlmAltitudeMode>());
                     p.m_zupts.push_back(std::make_unique<CVlmZupt>());
                     p.m_outputRates.push_back(std::make_unique<CVlmOutputRate>());
                     p.m_outputRates.back()->m_rate = -1;
                     SetPeriod(*p.m_outputRates.back(), 1, 2);
                 },
                 {9508, 9500, 9503}},
        RuleCase{"rough_codes",
                 [](CVlmSimulationParameters& p) { p.m_insConfiguration->m_roughMisalignment = 24; },
                 {9505}},
        RuleCase{"rough_negative",
                 [](CVlmSimulationParameters& p) { p.m_insConfiguration->m_roughMisalignment = -1; },
                 {9505}},
        RuleCase{"rough_23", [](CVlmSimulationParameters& p) { p.m_insConfiguration->m_roughMisalignment = 23; },
                 {}},
        RuleCase{"default_instruction_never_offends",
                 [](CVlmSimulationParameters& p) {
                     // A period of 9..1 would fail, but an instruction still flagged default is
                     // not checked.
                     auto* gps = AddSensor<CVlmSensorGps>(p);
                     SetPeriod(*gps->m_instruction, 9, 1);
                 },
                 {}},
        RuleCase{"every_instruction_kind_in_rule_order",
                 [](CVlmSimulationParameters& p) {
                     // Sensors in reverse rule order: the violations still come rule by rule.
                     auto* odo = AddSensor<CVlmSensorOdometer>(p, NewChannel(p));
                     // Each sensor gets its own channel so that 9506 stays out of the result. Its
                     // instruction is made non-default with its built-in period, which offends.
                     // The DVL gives two 9509 violations (bottom and water track), then come GPS
                     // 9510, USBL 9511, depth 9512, LBL 9513, EM log 9514 and odometer 9515.
                     odo->m_instruction->m_default = false;
                     auto* em = AddSensor<CVlmSensorEMLog>(p, NewChannel(p));
                     em->m_instruction->m_default = false;
                     auto* lbl = AddSensor<CVlmSensorLbl>(p, NewChannel(p));
                     lbl->m_instruction->m_default = false;
                     auto* depth = AddSensor<CVlmSensorDepth>(p, NewChannel(p));
                     depth->m_instruction->m_default = false;
                     auto* usbl = AddSensor<CVlmSensorUsbl>(p, NewChannel(p));
                     usbl->m_instruction->m_default = false;
                     auto* gps = AddSensor<CVlmSensorGps>(p, NewChannel(p));
                     gps->m_instruction->m_default = false;
                     auto* dvl = AddSensor<CVlmSensorDvl>(p, NewChannel(p));
                     dvl->m_bottomTrackInstruction->m_default = false;
                     dvl->m_waterTrackInstruction->m_default = false;
                 },
                 {9509, 9509, 9510, 9511, 9512, 9513, 9514, 9515}}));

// Four rules fail here, and their violations follow rule order: the default rate (index 1) names
// the parameters, channel sharing (index 2) names the second GPS, the rough misalignment (index 8)
// names the INS configuration, and the DVL rule (index 9) names the water-track instruction, not
// the DVL.
TEST(RulesObjects, ViolationsNameTheOffendingObjects) {
    auto p = ValidParameters();
    CVlmDataFileChannel* c = NewChannel(*p);
    AddSensor<CVlmSensorGps>(*p, c);
    auto* second = AddSensor<CVlmSensorGps>(*p, c);
    auto* dvl = AddSensor<CVlmSensorDvl>(*p, NewChannel(*p));
    dvl->m_waterTrackInstruction->m_default = false;
    p->m_insConfiguration->m_roughMisalignment = 99;
    p->m_defaultOutputRate = -1;
    bool ok = true;
    const auto violations = CheckAll(*p, ok);
    ASSERT_EQ(violations.size(), 4u);
    EXPECT_EQ(violations[0].m_object, p.get());
    EXPECT_EQ(violations[1].m_object, second);
    EXPECT_EQ(violations[2].m_object, p->m_insConfiguration.get());
    EXPECT_EQ(violations[3].m_object, dvl->m_waterTrackInstruction.get());
}

// The list starts with two default entries. Rule 1 (default rate) appends one for the zero rate
// and returns false, and rule 0 passes without touching the list.
TEST(RulesObjects, CheckAppendsAndNeverRemoves) {
    auto p = ValidParameters();
    p->m_defaultOutputRate = 0;
    std::vector<CVlmRuleViolation> violations(2);
    EXPECT_FALSE(p->m_rules[1]->Check(violations));
    EXPECT_EQ(violations.size(), 3u);
    EXPECT_TRUE(p->m_rules[0]->Check(violations));
    EXPECT_EQ(violations.size(), 3u);
}

// Values the editor refuses typed, as a file may hold them: each names the object holding it.
TEST(RulesObjects, UnusableValuesNameTheirObject) {
    using Metier_Velmar_Regles::CVlmRuleUsableValues;
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Case {
        const char* name;
        // Returns the object the single usable-values violation must name; this is not always a
        // sensor, for example the GPS threshold or an instruction.
        std::function<const CVlmObject*(CVlmSimulationParameters&)> change;
    };
    const Case cases[] = {
        {"latitude NaN", [&](auto& p) { p.m_referencePosition.m_latitude = nan; return &p; }},
        {"latitude 90.5", [&](auto& p) { p.m_referencePosition.m_latitude = 90.5; return &p; }},
        {"longitude -inf", [&](auto& p) { p.m_referencePosition.m_longitude = -inf; return &p; }},
        {"longitude 180.5", [&](auto& p) { p.m_referencePosition.m_longitude = 180.5; return &p; }},
        {"altitude inf", [&](auto& p) { p.m_referencePosition.m_altitude = inf; return &p; }},
        {"default output rate NaN", [&](auto& p) { p.m_defaultOutputRate = nan; return &p; }},
        {"output rate inf", [&](auto& p) { auto* r = p.AddOutputRate(); r->m_rate = inf; return r; }},
        {"GPS lever arm",
         [&](auto& p) { auto* s = AddSensor<CVlmSensorGps>(p); s->m_leverArm->m_y = nan; return s; }},
        {"GPS threshold",
         [&](auto& p) { auto* t = AddSensor<CVlmSensorGps>(p)->m_threshold.get(); t->m_altitude = nan; return t; }},
        {"DVL scale factor",
         [&](auto& p) { auto* s = AddSensor<CVlmSensorDvl>(p); s->m_scaleFactor = nan; return s; }},
        {"DVL speed bias",
         [&](auto& p) { auto* s = AddSensor<CVlmSensorDvl>(p); s->m_speedBias->m_z = inf; return s; }},
        {"DVL water track",
         [&](auto& p) {
             auto* i = AddSensor<CVlmSensorDvl>(p)->m_waterTrackInstruction.get();
             i->m_x = -inf;
             return i;
         }},
        {"odometer misalignment",
         [&](auto& p) { auto* s = AddSensor<CVlmSensorOdometer>(p); s->m_misalignment->m_roll = nan; return s; }},
        {"mount platform lever arm",
         [&](auto& p) {
             auto* s = AddSensor<CVlmSensorPlatformOrientation>(p);
             s->m_platformLeverArm->m_x = inf;
             return s;
         }},
        {"depth instruction",
         [&](auto& p) { auto* i = AddSensor<CVlmSensorDepth>(p)->m_instruction.get(); i->m_value = nan; return i; }},
        {"USBL instruction",
         [&](auto& p) {
             auto* i = AddSensor<CVlmSensorUsbl>(p)->m_instruction.get();
             i->m_crossvariance = inf;
             return i;
         }},
        {"INS user misalignment",
         [&](auto& p) {
             p.m_insConfiguration->m_userMisalignment->m_pitch = nan;
             return p.m_insConfiguration.get();
         }},
        {"INS gravity centre",
         [&](auto& p) {
             p.m_insConfiguration->m_gravityCentreLeverArm->m_z = inf;
             return p.m_insConfiguration.get();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = ValidParameters();
        // Gives each case a sensor on its own channel whose values stay usable, so that only the
        // changed object may be named.
        AddSensor<CVlmSensorEMLog>(*p, NewChannel(*p)); // a sensor with usable values
        const CVlmObject* object = c.change(*p);
        std::vector<CVlmRuleViolation> violations;
        // Validate may report other rules as well; only violations whose rule has the
        // usable-values runtime class are kept, and exactly one is expected.
        EXPECT_FALSE(p->Validate(violations));
        std::vector<const CVlmObject*> named;
        for (const CVlmRuleViolation& violation : violations)
            if (violation.m_rule->GetRuntimeClass() == RUNTIME_CLASS(CVlmRuleUsableValues))
                named.push_back(violation.m_object);
        EXPECT_EQ(named, std::vector<const CVlmObject*>{object});
    }
    // The limits themselves are accepted, as typed.
    auto p = ValidParameters();
    // Values at the range limits, and a huge but finite one, pass just as they would when typed.
    p->m_referencePosition = Metier_Positioning::CPosition(-180.0, 90.0, -1e300, 0);
    std::vector<CVlmRuleViolation> violations;
    EXPECT_TRUE(p->Validate(violations));
    EXPECT_EQ(p->m_valueRule->GetMessage(), "Some values are not numbers, are infinite or are out of range");
}

TEST(RulesObjects, MessagesAndOrder) {
    // A default-built parameters object already holds the sixteen rules in this fixed order, which
    // is the order CheckAll reports violations in. The ids are deliberately not sorted.
    CVlmSimulationParameters p;
    const int ids[] = {9507, 9501, 9506, 9504, 9508, 9502, 9500, 9503,
                       9505, 9509, 9510, 9511, 9512, 9513, 9514, 9515};
    ASSERT_EQ(p.m_rules.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(p.m_rules[i]->GetMessageId(), ids[i]) << i;
    // The texts are compared character for character, so any change to a rule message must be made
    // here too.
    EXPECT_EQ(p.m_rules[2]->GetMessage(), "Some sensors uses the same datafile channel");
    EXPECT_EQ(p.m_rules[3]->GetMessage(), "Rejection intruction end time should be strictly greater than begin time");
    EXPECT_EQ(p.m_rules[8]->GetMessage(), "Bad rough misalignement value");
    EXPECT_EQ(p.m_rules[14]->GetMessage(),
              "EM Log standard deviation instruction end time should be strictly greater than begin time");
}

} // namespace
