/*
 * Checks the packing of status words: statut_configuration maps gyro, unit, saturation, algorithm
 * and state-mask options to bits; statut2_classe_zupt rewrites two class bits from a mode;
 * quadruple fields are placed and read by offset; and the filter-state flags share no bits.
 */
#include "estimation/status/EtatFiltre.h"
#include "estimation/status/StatutAlgo.h"

#include <gtest/gtest.h>

namespace {

TEST(StatutTest, ConfigurationWord)
{
    struct Cas {
        int gyro, boitier, saturation, algo;
        uint32_t masque, attendu;
    };
    // Bits 5, 27 and 28 are set for every input, even all zeros.
    const uint32_t base = (1u << 5) | (1u << 27) | (1u << 28);
    // Saturation values pair up on one bit (1 and 10, 5 and 11, 3 and 12); 13 and unit type 2 set
    // nothing extra. Mask bits 0x2000000 and 0x400 share bit 25; mask 0x7F sets nothing.
    const Cas cas[] = {
        {0, 0, 0, 0, 0, base},
        {2, 0, 0, 0, 0, base | 1u << 0},
        {3, 0, 0, 0, 0, base | 1u << 1},
        {1, 0, 0, 0, 0, base | 1u << 2},
        {0, 3, 0, 0, 0, base | 1u << 10},
        {0, 2, 0, 0, 0, base},
        {0, 0, 1, 0, 0, base | 1u << 9},
        {0, 0, 10, 0, 0, base | 1u << 9},
        {0, 0, 5, 0, 0, base | 1u << 7},
        {0, 0, 11, 0, 0, base | 1u << 7},
        {0, 0, 3, 0, 0, base | 1u << 6},
        {0, 0, 12, 0, 0, base | 1u << 6},
        {0, 0, 13, 0, 0, base},
        {0, 0, 0, 2, 0, base | 1u << 11},
        {0, 0, 0, 0, 0x10000, base | 1u << 30},
        {0, 0, 0, 0, 0x2000000, base | 1u << 25},
        {0, 0, 0, 0, 0x400, base | 1u << 25},
        {0, 0, 0, 0, 0x80, base | 1u << 24},
        {0, 0, 0, 0, 0x3FFFFFFF, base | 1u << 24 | 1u << 25 | 1u << 30},
        {0, 0, 0, 0, 0x7F, base},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(statut_configuration(c.gyro, c.boitier, c.saturation, c.algo, c.masque),
                  c.attendu)
            << c.gyro << " " << c.boitier << " " << c.saturation << " " << c.algo << " "
            << std::hex << c.masque;
}

TEST(StatutTest, ZuptModeClassBits)
{
    const uint32_t a = 1u << 16, b = 1u << 18;
    // Unrelated bits must come through unchanged.
    const uint32_t autres = 0x12345678u & ~(a | b);
    struct Cas {
        int mode;
        uint32_t attendu;
    };
    // Modes 1, 2, 3 and 7 keep bit 16, 4 keeps bit 18, 5 and 6 keep both, 0 clears both.
    const Cas cas[] = {{0, 0},     {1, a}, {2, a}, {3, a}, {7, a}, {4, b},
                       {5, a | b}, {6, a | b}};
    for (const Cas& c : cas)
        EXPECT_EQ(statut2_classe_zupt(autres | a | b, c.mode), autres | c.attendu) << c.mode;
    // Modes outside the table, 8 and -1, leave the word as it was.
    EXPECT_EQ(statut2_classe_zupt(autres | b, 8), autres | b);
    EXPECT_EQ(statut2_classe_zupt(autres | a, -1), autres | a);
}

TEST(StatutTest, LayoutsDoNotOverlap)
{
    EXPECT_EQ(statut_quadruple(STATUT1_DECALAGE_GPS1, QUADRUPLE_PRET | QUADRUPLE_REJETE),
              (1u << 12) | (1u << 15));
    // 0xA is the top nibble of 0xABCD1234, so the GPS3 field is the highest four bits.
    EXPECT_EQ(statut_lire_quadruple(0xABCD1234u, STATUT2_DECALAGE_GPS3), 0xAu);
    EXPECT_EQ(STATUT1_MODES_ALTITUDE,
              STATUT1_ALTITUDE_GPS | STATUT1_ALTITUDE_PROFONDEUR | STATUT1_ALTITUDE_STABILISEE |
                  STATUT1_ALTITUDE_HYDRO);
    EXPECT_EQ(MODES_ALTITUDE, MODE_ALTITUDE_GPS | MODE_ALTITUDE_PROFONDEUR |
                                  MODE_ALTITUDE_STABILISEE | MODE_ALTITUDE_HYDRO);
    const uint32_t etats[] = {ETAT_PROPAGATION, ETAT_TRANSITION, ETAT_CAPTEURS_A,
                              ETAT_CAPTEURS_B,  ETAT_GPS1,       ETAT_CORRECTION,
                              DEMANDE_BRUIT_ATTITUDE, BRUIT_ATTITUDE_ACTIF,
                              DEMANDE_BRUIT_VITESSE,  BRUIT_VITESSE_ACTIF,
                              MODES_ALTITUDE,   VERTICAL_DEMANDE, VERTICAL_RELAXATION,
                              VERTICAL_ATTENTE, VERTICAL_CONVERGENCE, VERTICAL_DIVERGENCE,
                              VERTICAL_CHANGEMENT};
    // Accumulates every flag so far; any overlap with a later one is reported at that flag.
    uint32_t vus = 0;
    for (uint32_t e : etats) {
        EXPECT_EQ(vus & e, 0u) << std::hex << e;
        vus |= e;
    }
}

} // namespace
