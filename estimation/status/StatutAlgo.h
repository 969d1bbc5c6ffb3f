#pragma once
// Layout of the engine's three status words, its configuration word and the quadruples of
// aiding channels. Header only: readers of stored navigation packets use it too.

#include <cstdint>

// A channel quadruple: four consecutive bits, from its shift.
constexpr uint32_t QUADRUPLE_PRET = 0x1;
constexpr uint32_t QUADRUPLE_ACCEPTE = 0x2;
constexpr uint32_t QUADRUPLE_RETENU = 0x4;
constexpr uint32_t QUADRUPLE_REJETE = 0x8;
constexpr uint32_t QUADRUPLE_BITS_TEST = QUADRUPLE_ACCEPTE | QUADRUPLE_RETENU | QUADRUPLE_REJETE;
constexpr uint32_t QUADRUPLE_MASQUE = 0xF;

constexpr uint32_t statut_quadruple(int decalage, uint32_t bits)
{
    return (bits & QUADRUPLE_MASQUE) << decalage;
}
constexpr uint32_t statut_lire_quadruple(uint32_t mot, int decalage)
{
    return (mot >> decalage) & QUADRUPLE_MASQUE;
}

// Status word 1.
constexpr uint32_t STATUT1_FILTRAGE = 1u << 0;
constexpr uint32_t STATUT1_ALIGNEMENT = 1u << 1;
constexpr uint32_t STATUT1_CAP_NON_CONVERGE = 1u << 2; // heading std dev above 0.1 degree
constexpr uint32_t STATUT1_ESTIME = 1u << 3;           // DVL dead reckoning active
constexpr uint32_t STATUT1_ALTITUDE_GPS = 1u << 4;
constexpr uint32_t STATUT1_ALTITUDE_PROFONDEUR = 1u << 5;
constexpr uint32_t STATUT1_ALTITUDE_STABILISEE = 1u << 6;
constexpr uint32_t STATUT1_ALTITUDE_HYDRO = 1u << 7;
constexpr uint32_t STATUT1_MODES_ALTITUDE = 0xF0;
constexpr int STATUT1_DECALAGE_DVL_FOND = 8;
constexpr int STATUT1_DECALAGE_GPS1 = 12;
constexpr int STATUT1_DECALAGE_USBL1 = 16;
constexpr int STATUT1_DECALAGE_PROFONDEUR = 20;
constexpr int STATUT1_DECALAGE_LBL = 24; // LBL 1-4 and external position, ORed
constexpr uint32_t STATUT1_SATURATION_ALTITUDE = 1u << 28;
constexpr uint32_t STATUT1_SATURATION_VITESSE = 1u << 29;
constexpr uint32_t STATUT1_DYNAMIQUE_DEPASSEE = 1u << 30;
constexpr uint32_t STATUT1_PILONNEMENT_INVALIDE = 1u << 31;
// Heading std dev threshold of bit 2 (rad).
constexpr double STATUT1_SEUIL_ECART_TYPE_CAP = 0.00174532925199433;

// Status word 2.
constexpr int STATUT2_DECALAGE_DVL_EAU = 0;
constexpr int STATUT2_DECALAGE_GPS2 = 4;
constexpr int STATUT2_DECALAGE_METROLOGIE = 8; // metrology channels 1-2, ORed
constexpr int STATUT2_DECALAGE_ALTITUDE = 12;  // USBL altitude 1-3 and GPS altitude 1-3, ORed
constexpr uint32_t STATUT2_VERTICAL_INACTIF = 1u << 14;
constexpr uint32_t STATUT2_ZUPT_CLASSE_A = 1u << 16;
constexpr uint32_t STATUT2_ZUPT_FLAG_2 = 1u << 17; // ZUPT object flag 0x2
constexpr uint32_t STATUT2_ZUPT_CLASSE_B = 1u << 18;
constexpr uint32_t STATUT2_ZUPT_FLAG_1 = 1u << 19; // ZUPT object flag 0x1
constexpr uint32_t STATUT2_ALIGNEMENT_FIN_ACTIF = 1u << 20;
constexpr uint32_t STATUT2_ALIGNEMENT_FIN_FIN_DEMANDEE = 1u << 21;
constexpr uint32_t STATUT2_ALIGNEMENT_RAPIDE = 1u << 22;
constexpr uint32_t STATUT2_RESERVE = 1u << 23; // always 0
constexpr int STATUT2_DECALAGE_LOCH1 = 24;
constexpr int STATUT2_DECALAGE_GPS3 = 28;

// Status word 3.
constexpr int STATUT3_DECALAGE_VITESSE_AUX = 0; // auxiliary velocity 1-2, ORed
constexpr int STATUT3_DECALAGE_LOCH2 = 4;
constexpr int STATUT3_DECALAGE_USBL2 = 8;
constexpr int STATUT3_DECALAGE_USBL3 = 12;

// Status word 2 bits 16 and 18 for a ZUPT mode: mode 0 neither; 1, 2, 3 and 7 bit 16;
// 4 bit 18; 5 and 6 both; a mode above 7 (or negative) leaves both bits of `mot` as they are.
constexpr uint32_t statut2_classe_zupt(uint32_t mot, int mode)
{
    constexpr uint32_t bits = STATUT2_ZUPT_CLASSE_A | STATUT2_ZUPT_CLASSE_B;
    uint32_t classe = 0;
    switch (mode) {
    case 0:
        classe = 0;
        break;
    case 1:
    case 2:
    case 3:
    case 7:
        classe = STATUT2_ZUPT_CLASSE_A;
        break;
    case 4:
        classe = STATUT2_ZUPT_CLASSE_B;
        break;
    case 5:
    case 6:
        classe = bits;
        break;
    default:
        return mot;
    }
    return (mot & ~bits) | classe;
}

// Configuration word.
constexpr uint32_t CONFIG_GYRO_CLASSE_2 = 1u << 0;
constexpr uint32_t CONFIG_GYRO_CLASSE_3 = 1u << 1;
constexpr uint32_t CONFIG_GYRO_CLASSE_1 = 1u << 2;
constexpr uint32_t CONFIG_TOUJOURS = (1u << 5) | (1u << 27) | (1u << 28);
constexpr uint32_t CONFIG_SATURATION_3 = 1u << 6;  // saturation code 3, 6, 9 or 12
constexpr uint32_t CONFIG_SATURATION_2 = 1u << 7;  // saturation code 2, 5, 8 or 11
constexpr uint32_t CONFIG_SATURATION_1 = 1u << 9;  // saturation code 1, 4, 7 or 10
constexpr uint32_t CONFIG_BOITIER_3 = 1u << 10;
constexpr uint32_t CONFIG_ALGORITHME_2 = 1u << 11;
constexpr uint32_t CONFIG_GROUPE_80 = 1u << 24;
constexpr uint32_t CONFIG_GROUPES_2004F00 = 1u << 25;
constexpr uint32_t CONFIG_GROUPES_FF0000 = 1u << 30;

// The configuration word from the class and type codes and the state-group mask.
constexpr uint32_t statut_configuration(int classe_gyro, int code_boitier, int code_saturation,
                                        int code_algorithme, uint32_t masque_groupes_etat)
{
    uint32_t mot = CONFIG_TOUJOURS;
    if (classe_gyro == 2)
        mot |= CONFIG_GYRO_CLASSE_2;
    else if (classe_gyro == 3)
        mot |= CONFIG_GYRO_CLASSE_3;
    else if (classe_gyro == 1)
        mot |= CONFIG_GYRO_CLASSE_1;
    if (code_boitier == 3)
        mot |= CONFIG_BOITIER_3;
    if (code_saturation >= 1 && code_saturation <= 12) {
        switch (code_saturation % 3) {
        case 2:
            mot |= CONFIG_SATURATION_2;
            break;
        case 0:
            mot |= CONFIG_SATURATION_3;
            break;
        default:
            mot |= CONFIG_SATURATION_1;
            break;
        }
    }
    if (code_algorithme == 2)
        mot |= CONFIG_ALGORITHME_2;
    if (masque_groupes_etat & 0xFF0000u)
        mot |= CONFIG_GROUPES_FF0000;
    if (masque_groupes_etat & 0x2004F00u)
        mot |= CONFIG_GROUPES_2004F00;
    if (masque_groupes_etat & 0x80u)
        mot |= CONFIG_GROUPE_80;
    return mot;
}
