#pragma once

#include "common/time/DateTimeSpan.h"
#include "engine/periods/KlfObject.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Metier_Kalfus {

// Time-ordered, non-overlapping set of half-open periods [begin, end). A period added later
// wins over the parts of earlier periods it overlaps; those keep only their parts outside it
// (split in two when it lies strictly inside one). T is a period class with m_begin/m_end.
template <class T>
class CKlfPeriodManager : public CKlfObject {
public:
    CKlfPeriodManager() = default;
    CKlfPeriodManager(const CKlfPeriodManager&) = delete;
    CKlfPeriodManager& operator=(const CKlfPeriodManager&) = delete;

    // Inserts a copy of `period`; the caller keeps its argument.
    void Add(const T& period);
    // The period holding at `date`, or null. Valid until the next Add.
    const T* Find(const Outils_Temps::CDateTimeSpan& date);

    std::size_t GetCount() const { return m_periods.size(); }
    const T& GetAt(std::size_t i) const { return *m_periods[i]; }

private:
    static bool Holds(const T& p, std::int64_t d)
    {
        return p.m_begin.GetTicks() <= d && d < p.m_end.GetTicks();
    }

    std::vector<std::unique_ptr<T>> m_periods;
    std::ptrdiff_t m_cache = -1;
};

template <class T>
void CKlfPeriodManager<T>::Add(const T& period)
{
    const std::int64_t nb = period.m_begin.GetTicks();
    const std::int64_t ne = period.m_end.GetTicks();
    std::vector<std::unique_ptr<T>> merged;
    merged.reserve(m_periods.size() + 2);
    bool placed = false;
    auto place = [&]() {
        merged.push_back(std::make_unique<T>(period));
        placed = true;
    };
    for (auto& d : m_periods) {
        const std::int64_t db = d->m_begin.GetTicks();
        const std::int64_t de = d->m_end.GetTicks();
        if (nb >= de) {
            merged.push_back(std::move(d));
        } else if (db >= ne) {
            if (!placed)
                place();
            merged.push_back(std::move(d));
        } else if (nb <= db && de <= ne) {
            d.reset(); // covered by the new period
        } else if (db < nb && de <= ne) {
            d->m_end = period.m_begin;
            merged.push_back(std::move(d));
        } else if (db < nb && ne < de) {
            auto tail = std::make_unique<T>(*d);
            tail->m_begin = period.m_end;
            d->m_end = period.m_begin;
            merged.push_back(std::move(d));
            place();
            merged.push_back(std::move(tail));
        } else { // nb <= db && ne < de: the new period covers d's beginning
            d->m_begin = period.m_end;
            place();
            merged.push_back(std::move(d));
        }
    }
    if (!placed)
        place();
    m_periods = std::move(merged);
    m_cache = -1;
}

template <class T>
const T* CKlfPeriodManager<T>::Find(const Outils_Temps::CDateTimeSpan& date)
{
    const std::int64_t d = date.GetTicks();
    std::size_t first = 0;
    if (m_cache >= 0 && d >= m_periods[static_cast<std::size_t>(m_cache)]->m_begin.GetTicks())
        first = static_cast<std::size_t>(m_cache);
    for (std::size_t i = first; i < m_periods.size(); ++i) {
        if (Holds(*m_periods[i], d)) {
            m_cache = static_cast<std::ptrdiff_t>(i);
            return m_periods[i].get();
        }
    }
    return nullptr;
}

} // namespace Metier_Kalfus
