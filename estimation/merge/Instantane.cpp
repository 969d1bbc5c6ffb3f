#include "estimation/merge/Instantane.h"

#include "estimation/core/Contexte.h"

#include <bit>
#include <cstring>

namespace {
template <class T>
bool dans_record(int offset)
{
    return offset >= 0 && static_cast<std::size_t>(offset) + sizeof(T) <= INSTANTANE_NAV_TAILLE;
}

uint64_t lire_u64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void ecrire_u64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<uint8_t>(v & 0xFF);
        v >>= 8;
    }
}
} // namespace

instantane_etat* instantane_create(int n)
{
    if (n < 1)
        n = 1;
    if (n > 0xFFFF)
        n = 0xFFFF;
    auto* s = ins_alloc_type<instantane_etat>(1, true);
    s->kalman.capacite = static_cast<uint16_t>(n);
    s->kalman.n = static_cast<uint16_t>(n);
    s->kalman.m = static_cast<uint16_t>(n);
    s->kalman.etat = ins_alloc_type<double>(static_cast<std::size_t>(n), true);
    s->kalman.covariance =
        ins_alloc_type<double>(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), true);
    return s;
}

double instantane_get(const instantane_nav* s, int offset)
{
    if (!dans_record<double>(offset))
        return 0.0;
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
