/*
 * Keeps per-layer records in one ordered map keyed by layer address, so each operation is a single
 * lookup, insert or erase.
 */
#include "gui/app/views/values/ValueCache.h"

namespace Application_Velmar {

const CVlmValueCache::SRecord* CVlmValueCache::Find(Layer layer) const
{
    const auto it = m_records.find(layer);
    return it == m_records.end() ? nullptr : &it->second;
}

void CVlmValueCache::Store(Layer layer, const Outils_Temps::CDateTimeSpan& time,
                           std::unique_ptr<Persistance_Kvf::CKvfPacket> packet)
{
    // operator[] creates an empty record the first time a layer is stored.
    SRecord& record = m_records[layer];
    record.time = time;
    record.packet = std::move(packet);
}

void CVlmValueCache::Drop(Layer layer) { m_records.erase(layer); }

void CVlmValueCache::DropIf(const std::function<bool(Layer)>& test)
{
    // erase_if visits each key and record pair; only the key reaches the test.
    std::erase_if(m_records, [&test](const auto& entry) { return test(entry.first); });
}

} // namespace Application_Velmar
