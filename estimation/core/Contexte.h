#pragma once
// Process-wide state of the estimation core.
//
// The core runs one estimation per process at a time and keeps its state in process-wide
// values. All of them live in the one context below, so that the engine's passes and the
// tests can start again from a clean state:
//
//  - Engine arena: every object of an engine (matrices, vectors, quaternions, filters,
//    channels, the engine object and its parts) comes from ins_alloc(). Nothing is freed
//    one by one; contexte_nouveau_moteur() drops the whole arena at once. ins_create calls
//    it before building a new engine object, so a long run of passes does not grow.
//  - Persistent arena: objects that must outlive an engine object (for instance state that
//    the forward pass sets up and the backward pass reuses) come from ins_alloc_persistant().
//    Only contexte_reset() drops it.
//  - Process-wide values: sens_temps below, and any module's own record of process-wide
//    values through contexte_etat<T>(). T is a plain struct whose default member
//    initialisers are its initial values; it is built on first use and rebuilt after
//    contexte_reset(). A record that points into the engine arena must be rewritten by
//    the code that builds the engine (the arena it pointed into is gone).
//
// Single-threaded: the engine's worker thread is the only user.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// Bump allocator of zero-filled blocks, released all at once.
class arena_estimation {
public:
    arena_estimation() = default;
    arena_estimation(const arena_estimation&) = delete;
    arena_estimation& operator=(const arena_estimation&) = delete;

    // Zero-filled block of at least `taille` bytes, aligned for any type. Throws
    // std::bad_alloc when memory is exhausted (the core has no error path for it).
    void* allouer(std::size_t taille);
    // Releases every block.
    void vider();
    // Bytes handed out since the last vider().
    std::size_t octets_alloues() const { return octets_; }

private:
    std::vector<std::unique_ptr<std::byte[]>> blocs_;
    std::byte* courant_ = nullptr;
    std::size_t libre_ = 0;
    std::size_t octets_ = 0;
};

namespace detail_contexte {
struct emplacement_base {
    virtual ~emplacement_base() = default;
};
template <class T>
struct emplacement : emplacement_base {
    T valeur{};
};
int nouvel_indice();
template <class T>
int indice_de()
{
    static const int indice = nouvel_indice();
    return indice;
}
} // namespace detail_contexte

struct contexte_estimation {
    // Time direction: +1 on the forward pass, -1 on the backward pass.
    int sens_temps = 1;

    arena_estimation arena_moteur;
    arena_estimation arena_persistante;
    std::vector<std::unique_ptr<detail_contexte::emplacement_base>> etats;
};

// The process-wide context.
contexte_estimation& contexte();

// Drops the engine arena (every pointer obtained from ins_alloc becomes invalid).
void contexte_nouveau_moteur();
// Drops both arenas and every module record; sens_temps back to +1.
void contexte_reset();

// The core's allocator: a zero-filled block from the engine arena. A size of 0 or less
// still gives a distinct valid (empty) block.
void* ins_alloc(int taille);
// The same from the persistent arena.
void* ins_alloc_persistant(int taille);
// Bytes currently held in the engine arena (lets tests check that a step allocates nothing).
std::size_t ins_alloc_octets();

// Typed helpers over the allocators for plain records (zero-filled, never destroyed).
void* ins_alloc_octets_bruts(std::size_t taille, bool persistant);
template <class T>
T* ins_alloc_type(std::size_t nombre = 1, bool persistant = false)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "estimation records are plain data");
    if (nombre == 0)
        nombre = 1;
    if (nombre > SIZE_MAX / sizeof(T))
        throw std::bad_alloc();
    void* p = ins_alloc_octets_bruts(nombre * sizeof(T), persistant);
    T* premier = nullptr;
    for (std::size_t i = 0; i < nombre; ++i) {
        T* t = ::new (static_cast<std::byte*>(p) + i * sizeof(T)) T;
        if (i == 0)
            premier = t;
    }
    // Default-initialising a plain record leaves it indeterminate: zero it again.
    std::memset(p, 0, nombre * sizeof(T));
    return premier;
}

// The sign of the time direction (+1 forward, -1 backward).
inline int& sens_temps() { return contexte().sens_temps; }

// A module's record of process-wide values, built on first use.
template <class T>
T& contexte_etat()
{
    auto& etats = contexte().etats;
    const int i = detail_contexte::indice_de<T>();
    if (static_cast<std::size_t>(i) >= etats.size())
        etats.resize(static_cast<std::size_t>(i) + 1);
    auto& e = etats[static_cast<std::size_t>(i)];
    if (!e)
        e = std::make_unique<detail_contexte::emplacement<T>>();
    return static_cast<detail_contexte::emplacement<T>*>(e.get())->valeur;
}
