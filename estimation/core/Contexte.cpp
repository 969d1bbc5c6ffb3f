/*
 * Backs the process-wide estimation context with two bump arenas that hand out zero-filled memory
 * aligned for any type and free it only all at once. It also holds a counter that gives each
 * record type its slot, and the one context that contexte() builds on first call. The ins_alloc
 * functions route to the engine or the persistent arena. contexte_reset drops the records and both
 * arenas, while contexte_nouveau_moteur drops only the engine arena.
 */
#include "estimation/core/Contexte.h"

#include <algorithm>
#include <climits>

namespace {
constexpr std::size_t kAlignement = alignof(std::max_align_t);
constexpr std::size_t kTailleBloc = 64 * 1024;

std::size_t arrondi(std::size_t n)
{
    // The check keeps n + kAlignement - 1 from wrapping; with an alignment of 16, for example, 20
    // rounds up to 32.
    if (n > SIZE_MAX - kAlignement)
        throw std::bad_alloc();
    return (n + kAlignement - 1) & ~(kAlignement - 1);
}
} // namespace

void* arena_estimation::allouer(std::size_t taille)
{
    // A zero size still takes one aligned slot, so each call returns a distinct pointer.
    const std::size_t n = arrondi(std::max<std::size_t>(taille, 1));
    if (n > libre_) {
        if (n > kTailleBloc / 4) {
            // Large blocks get their own storage so the current block keeps its room.
            // Value-initialised storage is zero-filled.
            blocs_.push_back(std::unique_ptr<std::byte[]>(new std::byte[n]()));
            // Growing the vector moves only the owning pointers, not the bytes, so courant_ still
            // points into the current block.
            octets_ += n;
            return blocs_.back().get();
        }
        // Any room left in the previous block is abandoned; since only requests up to a quarter
        // block get here, less than 16 KiB is lost.
        blocs_.push_back(std::unique_ptr<std::byte[]>(new std::byte[kTailleBloc]()));
        courant_ = blocs_.back().get();
        libre_ = kTailleBloc;
    }
    void* p = courant_;
    courant_ += n;
    libre_ -= n;
    octets_ += n;
    return p;
}

void arena_estimation::vider()
{
    blocs_.clear();
    courant_ = nullptr;
    libre_ = 0;
    octets_ = 0;
}

int detail_contexte::nouvel_indice()
{
    // This counter is never reset, not even by contexte_reset, so each record type keeps its slot
    // index for the whole process.
    static int suivant = 0;
    return suivant++;
}

contexte_estimation& contexte()
{
    static contexte_estimation c;
    return c;
}

void contexte_nouveau_moteur()
{
    contexte().arena_moteur.vider();
}

void contexte_reset()
{
    contexte_estimation& c = contexte();
    c.etats.clear();
    c.arena_moteur.vider();
    c.arena_persistante.vider();
    c.sens_temps = 1;
}

void* ins_alloc_octets_bruts(std::size_t taille, bool persistant)
{
    contexte_estimation& c = contexte();
    return persistant ? c.arena_persistante.allouer(taille) : c.arena_moteur.allouer(taille);
}

void* ins_alloc(int taille)
{
    return ins_alloc_octets_bruts(taille > 0 ? static_cast<std::size_t>(taille) : 0, false);
}

void* ins_alloc_persistant(int taille)
{
    return ins_alloc_octets_bruts(taille > 0 ? static_cast<std::size_t>(taille) : 0, true);
}

std::size_t ins_alloc_octets()
{
    return contexte().arena_moteur.octets_alloues();
}
