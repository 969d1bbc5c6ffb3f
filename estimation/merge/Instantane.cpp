/*
 * Allocates snapshots with their Kalman buffers and reads or writes the navigation record's fields
 * at byte offsets. Each access first checks that the value fits inside the record. It then
 * assembles or splits the value byte by byte in little-endian order, so the layout does not depend
 * on the host's byte order. A refused read gives 0 and a refused write leaves the record
 * unchanged.
 */
#include "estimation/merge/Instantane.h"

#include "estimation/core/Contexte.h"

#include <bit>
#include <cstring>

namespace {
// True when sizeof(T) bytes from offset lie inside the record; for a double, 690 is accepted (690
// + 8 = 698) and 691 refused.
template <class T>
bool dans_record(int offset)
{
    return offset >= 0 && static_cast<std::size_t>(offset) + sizeof(T) <= INSTANTANE_NAV_TAILLE;
}

// Byte by byte, little-endian; written out so that the compiler makes one load or store of it.
uint64_t lire_u64(const uint8_t* p)
{
    return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16 | uint64_t{p[3]} << 24 |
           uint64_t{p[4]} << 32 | uint64_t{p[5]} << 40 | uint64_t{p[6]} << 48 | uint64_t{p[7]} << 56;
}

void ecrire_u64(uint8_t* p, uint64_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
    p[4] = static_cast<uint8_t>(v >> 32);
    p[5] = static_cast<uint8_t>(v >> 40);
    p[6] = static_cast<uint8_t>(v >> 48);
    p[7] = static_cast<uint8_t>(v >> 56);
}
} // namespace

instantane_etat* instantane_create(int n)
{
    // n is held in [1, 65535] because the state count, the covariance dimension and the capacity
    // are all stored as uint16_t.
    if (n < 1)
        n = 1;
    if (n > 0xFFFF)
        n = 0xFFFF;
    auto* s = ins_alloc_type<instantane_etat>(1, true);
    s->kalman.capacite = static_cast<uint16_t>(n);
    s->kalman.n = static_cast<uint16_t>(n);
    s->kalman.m = static_cast<uint16_t>(n);
    s->kalman.etat = ins_alloc_type<double>(static_cast<std::size_t>(n), true);
    // The n x n size is computed in size_t: at 65535 states it is about 4.3e9, beyond the int
    // range.
    s->kalman.covariance =
        ins_alloc_type<double>(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), true);
    return s;
}

double instantane_get(const instantane_nav* s, int offset)
{
    if (!dans_record<double>(offset))
        return 0.0;
    // bit_cast reinterprets the 64 assembled bits as the double, with no numeric conversion.
    return std::bit_cast<double>(lire_u64(s->octets + offset));
}

void instantane_set(instantane_nav* s, int offset, double valeur)
{
    if (dans_record<double>(offset))
        ecrire_u64(s->octets + offset, std::bit_cast<uint64_t>(valeur));
}

int64_t instantane_get_i64(const instantane_nav* s, int offset)
{
    if (!dans_record<int64_t>(offset))
        return 0;
    return static_cast<int64_t>(lire_u64(s->octets + offset));
}

void instantane_set_i64(instantane_nav* s, int offset, int64_t valeur)
{
    if (dans_record<int64_t>(offset))
        ecrire_u64(s->octets + offset, static_cast<uint64_t>(valeur));
}

uint16_t instantane_get_u16(const instantane_nav* s, int offset)
{
    if (!dans_record<uint16_t>(offset))
        return 0;
    return static_cast<uint16_t>(s->octets[offset] | (s->octets[offset + 1] << 8));
}

void instantane_set_u16(instantane_nav* s, int offset, uint16_t valeur)
{
    if (!dans_record<uint16_t>(offset))
        return;
    s->octets[offset] = static_cast<uint8_t>(valeur & 0xFF);
    s->octets[offset + 1] = static_cast<uint8_t>(valeur >> 8);
}
