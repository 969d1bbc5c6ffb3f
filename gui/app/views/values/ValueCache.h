#pragma once

#include "common/kvf/KvfPacket.h"
#include "common/time/DateTimeSpan.h"

#include <functional>
#include <map>
#include <memory>

namespace Metier_Velmar_DataModel {
class CVlmDataLayer;
}

namespace Application_Velmar {

// What the value view last read of each layer: the instant it read for and the packet found
// nearest to it (none outside the channel's data). At most one record per layer, keyed by the
// layer's address, which is never read through: a layer leaving the model must leave the cache
// too, or a new layer at the same address would show its values.
class CVlmValueCache {
public:
    struct SRecord {
        Outils_Temps::CDateTimeSpan time;
        std::unique_ptr<Persistance_Kvf::CKvfPacket> packet;
    };
    using Layer = const Metier_Velmar_DataModel::CVlmDataLayer*;

    const SRecord* Find(Layer layer) const;
    // Creates the layer's record when missing; the old packet is deleted.
    void Store(Layer layer, const Outils_Temps::CDateTimeSpan& time, std::unique_ptr<Persistance_Kvf::CKvfPacket> packet);
    void Drop(Layer layer);
    void DropIf(const std::function<bool(Layer)>& test);
    void Clear() { m_records.clear(); }
    std::size_t Size() const { return m_records.size(); }

private:
    std::map<Layer, SRecord> m_records;
};

} // namespace Application_Velmar
