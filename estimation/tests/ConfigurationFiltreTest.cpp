/*
 * Checks the filter configuration held in process-wide state. The setters store a centrale type, a
 * state-group mask and sensor, algorithm and saturation classes, and replace unknown values with
 * 0. filtre_allocate_indices lays the selected groups out as consecutive state indices, which
 * filtre_indice reads back. filtre_set_defauts_groupes and filtre_set_defauts_bruits fill in
 * defaults from whatever the setters stored, so each test sets the configuration before allocating
 * or filling defaults.
 */
#include "estimation/filter/ConfigurationFiltre.h"

#include <gtest/gtest.h>

#include "estimation/core/Contexte.h"

namespace {

class ConfigurationFiltreTest : public ::testing::Test {
protected:
    // Both the context and the filter configuration are global, so resetting them around each test
    // keeps a mask or class set by one test from changing the counts the next test expects.
    void SetUp() override {
        contexte_reset();
        configuration_filtre_reset();
    }
    void TearDown() override {
        contexte_reset();
        configuration_filtre_reset();
    }
};

// One row per centrale type: the value given, the value kept, the group mask that type selects and
// the state count allocated from that mask.
struct TypeCase {
    int32_t type;
    int32_t stored;
    uint32_t mask;
    int n;
};

TEST_F(ConfigurationFiltreTest, StateCountAndCycleLengthPerType) {
    // Types 0, 4 and 5 select no group and give 0 states; 17 and -3 are out of range, are stored
    // as 0 and behave like type 0.
    const TypeCase cases[] = {
        {0, 0, 0, 0},           {1, 1, 0x9F, 15},      {2, 2, 0x9F, 15},      {3, 3, 0x9F, 15},
        {4, 4, 0, 0},           {5, 5, 0, 0},          {6, 6, 0x10BF, 18},    {7, 7, 0x10BF, 18},
        {8, 8, 0x10BF, 18},     {9, 9, 0x10BF, 18},    {10, 10, 0x10BF, 18},  {11, 11, 0x10BF, 18},
        {12, 12, 0x10BF, 18},   {13, 13, 0x1B09F, 19}, {14, 14, 0x1009F, 16}, {15, 15, 0x1B09F, 19},
        {16, 16, 0x10BF, 18},   {17, 0, 0, 0},         {-3, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        ins_set_type_centrale(c.type);
        EXPECT_EQ(config_filtre().type_centrale_courant, c.stored);
        EXPECT_EQ(config_filtre().masque_groupes_etat, c.mask);
        EXPECT_EQ(filtre_allocate_indices(), c.n);
    }
}

struct MaskCase {
    uint32_t mask;
    int n;
    int cycle;
};

TEST_F(ConfigurationFiltreTest, StateCountAndCycleLengthPerMask) {
    // For example, 0x1 gives 3 states, so the cycle is 2*3+7 = 13. 0x3FFFFFFF and 0xFFFFFFFF both
    // give 97, so bits 30 and 31 add no state.
    const MaskCase cases[] = {
        {0x1, 3, 13},          {0x7, 7, 21},           {0x9F, 15, 37},           {0x10BF, 18, 43},
        {0x1B09F, 19, 45},     {0x1009F, 16, 39},      {0x20000000, 17, 41},     {0x3FFFFFFF, 97, 201},
        {0xFFFFFFFF, 97, 201}, {0x40, 6, 19},          {0x4000000, 6, 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        // The type is set first because setting it overwrites the mask; in the opposite order the
        // type's own mask would be counted instead.
        ins_set_type_centrale(CENTRALE_VEXA);
        ins_set_masque_groupes_etat(c.mask);
        const int n = filtre_allocate_indices();
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(2 * n + 7, c.cycle);
    }
}

TEST_F(ConfigurationFiltreTest, IndicesFollowBitOrder) {
    ins_set_masque_groupes_etat(0x10BF);  // attitude, velocity, position, biases, current, vertical, DVL heading
    // Groups are placed in increasing bit order, each in a contiguous block: attitude 0–2,
    // velocity 3–4, position 5–6, accelerometer biases 7–9, gyro biases 10–12, current 13–14,
    // vertical 15–16 and DVL heading 17.
    ASSERT_EQ(filtre_allocate_indices(), 18);
    EXPECT_EQ(filtre_indice(GROUPE_ATTITUDE, 0), 0);
    EXPECT_EQ(filtre_indice(GROUPE_ATTITUDE, 2), 2);
    EXPECT_EQ(filtre_indice(GROUPE_VITESSE, 0), 3);
    EXPECT_EQ(filtre_indice(GROUPE_POSITION, 1), 6);
    EXPECT_EQ(filtre_indice(GROUPE_BIAIS_ACCELERO, 0), 7);
    EXPECT_EQ(filtre_indice(GROUPE_BIAIS_GYRO, 0), 10);
    EXPECT_EQ(filtre_indice(GROUPE_COURANT, 1), 14);
    EXPECT_EQ(filtre_indice(GROUPE_VERTICAL, 0), 15);
    EXPECT_EQ(filtre_indice(GROUPE_VERTICAL, 1), 16);
    EXPECT_EQ(filtre_indice(GROUPE_DESALIGNEMENT_DVL_CAP, 0), 17);
    // Absent group, member out of range, not a single group.
    EXPECT_EQ(filtre_indice(GROUPE_BIAIS_AUXILIAIRES, 0), -1);
    EXPECT_EQ(filtre_indice(GROUPE_ATTITUDE, 3), -1);
    // -1 is returned for a group absent from the mask, for a member past the group's size, and for
    // an argument that combines several group bits.
    EXPECT_EQ(filtre_indice(GROUPE_ATTITUDE | GROUPE_VITESSE, 0), -1);
}

TEST_F(ConfigurationFiltreTest, LblAloneHasCommonTermsAtTwelveToSixteen) {
    ins_set_masque_groupes_etat(GROUPE_LBL);
    ASSERT_EQ(filtre_allocate_indices(), 17);
    EXPECT_EQ(filtre_indice(GROUPE_LBL, 0), 0);
    EXPECT_EQ(filtre_indice(GROUPE_LBL, 12), 12);
    EXPECT_EQ(filtre_indice(GROUPE_LBL, 16), 16);
    EXPECT_EQ(filtre_indice(GROUPE_LBL, 17), -1);
    // Defaults are stored by group number rather than by state index, so they are read through
    // groupe_numero.
    filtre_set_defauts_groupes();
    const int b = groupe_numero(GROUPE_LBL);
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[b][2], 50.0);
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[b][9], 8.08023e-6);
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[b][12], 0.01);
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[b][16], 0.5);
}

TEST_F(ConfigurationFiltreTest, AllGroupsGiveNinetySevenStatesEndingWithLbl) {
    ins_set_masque_groupes_etat(MASQUE_GROUPES_TOUS);
    ASSERT_EQ(filtre_allocate_indices(), 97);
    EXPECT_EQ(filtre_indice(GROUPE_LBL, 0), 80);
    EXPECT_EQ(filtre_indice(GROUPE_LBL, 16), 96);
    EXPECT_EQ(filtre_indice(GROUPE_DISSYMETRIE, 0), 74);
}

// Out-of-range classes are stored as 0, but gyro class -1 is kept as given.
TEST_F(ConfigurationFiltreTest, ClassSettersClamp) {
    struct Case {
        void (*set)(int32_t);
        int32_t *stored;
        int32_t in, out;
    };
    const Case cases[] = {
        {ins_set_type_gyro, &config_filtre().type_gyro_courant, 3, 3},        {ins_set_type_gyro, &config_filtre().type_gyro_courant, 4, 0},
        {ins_set_type_gyro, &config_filtre().type_gyro_courant, -1, -1},      {ins_set_type_accelero, &config_filtre().type_accelero_courant, 4, 4},
        {ins_set_type_accelero, &config_filtre().type_accelero_courant, 5, 0}, {ins_set_algorithme, &config_filtre().type_algorithme_courant, 2, 2},
        {ins_set_algorithme, &config_filtre().type_algorithme_courant, 3, 0},  {ins_set_saturation, &config_filtre().type_saturation_courant, 12, 12},
        {ins_set_saturation, &config_filtre().type_saturation_courant, 13, 0}, {ins_set_saturation, &config_filtre().type_saturation_courant, 0, 0},
    };
    for (const auto &c : cases) {
        c.set(c.in);
        EXPECT_EQ(*c.stored, c.out) << c.in;
    }
}

// Codes 1 to 6 share one acceleration and rotation-rate limit; codes 7 to 12 double the
// acceleration and quadruple the rotation rate, while speed and altitude vary within each half.
TEST_F(ConfigurationFiltreTest, SaturationLimits) {
    struct Case {
        int code;
        double v, alt, acc, rot;
    };
    const Case cases[] = {
        {1, 100, 4000, 147.143067, 13.08996938995747},   {2, 41.66, 4000, 147.143067, 13.08996938995747},
        {6, 250, 15000, 147.143067, 13.08996938995747},  {7, 100, 4000, 294.286134, 52.35987755982988},
        {11, 41.66, 4000, 294.286134, 52.35987755982988}, {12, 250, 15000, 294.286134, 52.35987755982988},
    };
    for (const auto &c : cases) {
        ins_set_saturation(c.code);
        EXPECT_DOUBLE_EQ(config_filtre().vitesse_max, c.v) << c.code;
        EXPECT_DOUBLE_EQ(config_filtre().altitude_max, c.alt) << c.code;
        EXPECT_DOUBLE_EQ(config_filtre().acceleration_max, c.acc) << c.code;
        EXPECT_DOUBLE_EQ(config_filtre().vitesse_rotation_max, c.rot) << c.code;
    }
    ins_set_saturation(13);  // refused: limits kept
    // Only the stored code changes: the limits keep the values from code 12, the last accepted
    // code.
    EXPECT_EQ(config_filtre().type_saturation_courant, 0);
    EXPECT_DOUBLE_EQ(config_filtre().vitesse_max, 250);
    EXPECT_DOUBLE_EQ(config_filtre().acceleration_max, 294.286134);
}

// Each check depends on the calls before it, because a gyro class stored as 0 or -1 leaves the
// earlier gyro values in place.
TEST_F(ConfigurationFiltreTest, BiasStdDevByClassAndUnknownClassKeepsPrevious) {
    ins_set_masque_groupes_etat(0x9F);
    filtre_allocate_indices();
    const int ba = groupe_numero(GROUPE_BIAIS_ACCELERO), bg = groupe_numero(GROUPE_BIAIS_GYRO);
    ins_set_type_accelero(1);
    ins_set_type_gyro(2);
    filtre_set_defauts_groupes();
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[ba][2], 0.00147);
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[bg][0], 1.21203420277384e-7);
    ins_set_type_accelero(3);
    ins_set_type_gyro(4);  // stored as 0: gyro defaults unchanged
    filtre_set_defauts_groupes();
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[ba][0], 0.00049);
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[bg][0], 1.21203420277384e-7);
    ins_set_type_gyro(-1);
    filtre_set_defauts_groupes();
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[bg][1], 1.21203420277384e-7);
    // Class 1 gives twice the class 2 value: 2.42406840554768e-7 against 1.21203420277384e-7.
    ins_set_type_gyro(1);
    filtre_set_defauts_groupes();
    EXPECT_DOUBLE_EQ(config_filtre().ecart_type_initial[bg][1], 2.42406840554768e-7);
}

// Adding bit 0x40 (0x9F to 0xDF) sets 1/300 time constants, multiplies gyro white noise by 100 and
// quantisation noise by 10, and lowers accelerometer white noise from 0.005 to 0.001.
TEST_F(ConfigurationFiltreTest, NoiseDefaultsDependOnAuxiliaryGroup) {
    ins_set_type_gyro(2);
    ins_set_type_accelero(1);
    ins_set_masque_groupes_etat(0x9F);
    filtre_set_defauts_bruits();
    EXPECT_DOUBLE_EQ(config_filtre().amplitude_courant, 3.0);
    EXPECT_DOUBLE_EQ(config_filtre().inv_tau_gyro, 0.0);
    EXPECT_DOUBLE_EQ(config_filtre().bruit_blanc_gyro, 1.74532925199433e-6);
    EXPECT_DOUBLE_EQ(config_filtre().bruit_quantification_gyro, 2.8768699654775606e-11);
    EXPECT_DOUBLE_EQ(config_filtre().bruit_blanc_accelero, 0.005);
    ins_set_masque_groupes_etat(0xDF);
    filtre_set_defauts_bruits();
    EXPECT_DOUBLE_EQ(config_filtre().inv_tau_gyro, 1.0 / 300.0);
    EXPECT_DOUBLE_EQ(config_filtre().inv_tau_accelero, 1.0 / 300.0);
    EXPECT_DOUBLE_EQ(config_filtre().bruit_blanc_gyro, 1.74532925199433e-4);
    EXPECT_DOUBLE_EQ(config_filtre().bruit_quantification_gyro, 2.8768699654775607e-10);
    EXPECT_DOUBLE_EQ(config_filtre().bruit_blanc_accelero, 0.001);
    EXPECT_DOUBLE_EQ(config_filtre().bruit_colore_gyro, 1.5e-10);
    // An unknown class leaves the previous values.
    ins_set_type_gyro(0);
    // With gyro class 0, the gyro noise keeps the value from the 0xDF run even though the mask is
    // back to 0x9F.
    ins_set_masque_groupes_etat(0x9F);
    filtre_set_defauts_bruits();
    EXPECT_DOUBLE_EQ(config_filtre().bruit_blanc_gyro, 1.74532925199433e-4);
}

TEST_F(ConfigurationFiltreTest, LandTypes) {
    // Over -1 to 17, only types 13 and 15 are land types.
    for (int t = -1; t <= 17; ++t) EXPECT_EQ(filtre_est_terrestre(t), t == 13 || t == 15) << t;
}

}  // namespace
