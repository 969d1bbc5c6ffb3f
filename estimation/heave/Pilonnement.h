#pragma once
// Heave, surge and sway of the vehicle's centre of gravity, carried to the four output points
// and to the IMU (the reference point): real time, and delayed by 100 s through a delay line
// and through a forward-backward filter.

#include "estimation/heave/FiltresIir.h"
#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

// Sea states (`etat_mer`).
enum etat_mer : int32_t {
    MER_PEU_AGITEE = 0,
    MER_MODEREE = 1,
    MER_FORTE = 2,
    MER_PORT = 3,
    MER_AUTO = 4,
};

constexpr int PILONNEMENT_NB_POINTS = 5;       // 4 output points, then the reference point
constexpr int PILONNEMENT_TAILLE_LIGNE = 2500; // 25 Hz records, 100 s
constexpr int PILONNEMENT_TAILLE_RETOUR = 129;
constexpr int PILONNEMENT_TAILLE_BLOC = 65;
constexpr uint32_t PILONNEMENT_INVALIDE = 0x8;

// heave, then the induced vertical displacement of the five points
struct enregistrement_pilonnement {
    double valeur[1 + PILONNEMENT_NB_POINTS];
};

struct pilonnement {
    int32_t initialise;
    int32_t nombre_points;
    int32_t nombre_points_sortie;
    int32_t point_reference_dernier;
    quaternion force_cg_nav;
    double frequence;
    int32_t etat;                     // 1 waiting, 3 running
    int32_t compteur_chauffe;
    int32_t compteur_gravite;
    int32_t compteur_validite;
    int32_t compteur_decimation;
    double somme_gravite;
    quaternion bdl_points[PILONNEMENT_NB_POINTS];
    quaternion bdl_centre_gravite;
    // size effect at the centre of gravity: lever arm, previous angle and velocity increments
    quaternion bdl_effet_taille;
    quaternion dtheta_precedent;
    quaternion e_precedent;
    quaternion gravite_estimee;
    quaternion vitesse_filtree;
    double cavalement, embardee, pilonnement_cg;
    double pilonnement_induit[PILONNEMENT_NB_POINTS];
    quaternion position_nav[PILONNEMENT_NB_POINTS];
    quaternion vitesse_nav[PILONNEMENT_NB_POINTS];
    quaternion mouvement_cap[PILONNEMENT_NB_POINTS];
    quaternion vitesse_cap[PILONNEMENT_NB_POINTS];
    double differe_ligne[PILONNEMENT_NB_POINTS];
    double derivee_ligne[PILONNEMENT_NB_POINTS];
    double differe[PILONNEMENT_NB_POINTS];
    double derivee_differe[PILONNEMENT_NB_POINTS];
    int32_t type_mer;
    uint32_t drapeaux;
    int32_t taille_recouvrement;      // b
    // real-time filters
    filtre_iir fuite_z, haut_z_2000, haut_z_1000, bande_port;
    filtre_adaptatif adaptatif;
    filtre_iir fuite_x, haut_x_2000, bande_x, haut_x_50;
    filtre_iir fuite_y, haut_y_2000, bande_y, haut_y_50;
    // forward path of the delayed heave (25 Hz)
    filtre_iir differe_haut_1000, differe_bande_100;
    // backward path (25 Hz), state kept from pass to pass
    filtre_iir retour_8000, retour_2000, retour_1000, retour_haut_100;
    // delay line
    enregistrement_pilonnement* ligne;
    int32_t ligne_nombre, ligne_ecriture, ligne_lecture;
    // forward ring and backward pass
    enregistrement_pilonnement* anneau;
    int32_t anneau_nombre, anneau_ecriture;
    int32_t retour_arme, retour_compteur_armement, retour_lecture, retour_traites;
    enregistrement_pilonnement* retour;             // PILONNEMENT_TAILLE_RETOUR
    enregistrement_pilonnement* retour_precedent;   // PILONNEMENT_TAILLE_RETOUR
    enregistrement_pilonnement* bloc_fondu;         // PILONNEMENT_TAILLE_BLOC
    enregistrement_pilonnement* bloc_sortie;        // PILONNEMENT_TAILLE_BLOC
    int32_t indice_sortie;
};

pilonnement* pilonnement_create(int frequence, int nombre_points_sortie, int point_reference);
void pilonnement_init(pilonnement* p, int frequence);
// One sample: compensated increments, corrected attitude, and the latitude (rad) of output
// point 0, from which the first gravity estimate is taken.
void pilonnement_step(pilonnement* p, const quaternion* dv, const quaternion* dtheta, const quaternion* attitude,
                      double latitude);
void pilonnement_set_bdl_centre_gravite(pilonnement* p, double x, double y, double z);
void pilonnement_get_bdl_centre_gravite(const pilonnement* p, double* x, double* y, double* z);
void pilonnement_set_bdl_point(pilonnement* p, int i, double x, double y, double z);
void pilonnement_get_bdl_point(const pilonnement* p, int i, double* x, double* y, double* z);
void pilonnement_set_type_mer(pilonnement* p, int type);
int pilonnement_get_type_mer(const pilonnement* p);
// Point i: -1 the reference point, 0-3 the output points; any other index reads point 0.
void pilonnement_get_mouvement(const pilonnement* p, int i, double* cavalement, double* embardee, double* pilonnement);
void pilonnement_get_vitesse(const pilonnement* p, int i, double* x, double* y, double* z);
double pilonnement_get_differe_ligne(const pilonnement* p, int i);
double pilonnement_get_derivee_ligne(const pilonnement* p, int i);
double pilonnement_get_differe(const pilonnement* p, int i);
double pilonnement_get_derivee_differe(const pilonnement* p, int i);
// Delay of the backward-filtered heave, microseconds.
constexpr int64_t PILONNEMENT_RETARD_US = 100000000;
void pilonnement_get_acceleration(const pilonnement* p, double valeurs[5]);
int pilonnement_invalide(const pilonnement* p);
