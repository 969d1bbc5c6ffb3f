#pragma once

#include "common/archive/Object.h"
#include "common/kvf/KvfPacket.h"
#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Metier_Velmar {
class CVlmDataFile;
}

namespace Presentation_Velmar_Graphics {

using Outils_Temps::CDateTimeSpan;

class CVlm1DGraphDataset;

// What a dataset needs of the graphs that show it: a graph told to detach stops reading the
// dataset (its series drop their data sources) and releases every reference it holds on it.
class IVlm1DGraphDatasetUser {
public:
    virtual void DetachDataset(CVlm1DGraphDataset* dataset) = 0;

protected:
    ~IVlm1DGraphDatasetUser() = default;
};

// The packets that one query read for one channel over one time span, about one sample per
// pixel column, with the packets of each sample's smallest and largest values when the query
// collected them. Shared by every graph showing the channel, which count their references.
// Filled on the loader thread, then used on the user-interface thread only.
class CVlm1DGraphDataset : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphDataset)
public:
    using PacketList = std::vector<std::unique_ptr<Persistance_Kvf::CKvfPacket>>;

    CVlm1DGraphDataset(Metier_Velmar::CVlmDataFile* dataFile, std::int32_t channelId, const CDateTimeSpan& start,
                       const CDateTimeSpan& end, const CDateTimeSpan& sampleWidth);
    CVlm1DGraphDataset(const CVlm1DGraphDataset&) = delete;
    CVlm1DGraphDataset& operator=(const CVlm1DGraphDataset&) = delete;
    // Every user still counted is told to detach before the packets go.
    ~CVlm1DGraphDataset() override;

    // Each replaces the packets held by those of the list, in order; the list is left empty.
    void SetSamples(PacketList&& packets);
    void SetMinima(PacketList&& packets);
    void SetMaxima(PacketList&& packets);

    // One more reference of the user.
    void AddUser(IVlm1DGraphDatasetUser* user);
    // One reference less; the user is forgotten at 0. Nothing for a user not counted.
    void Release(IVlm1DGraphDatasetUser* user);
    bool IsInUse() const;
    std::int32_t GetUseCount(IVlm1DGraphDatasetUser* user) const;

    Metier_Velmar::CVlmDataFile* GetDataFile() const { return m_dataFile; }
    std::int32_t GetChannelId() const { return m_channelId; }
    const CDateTimeSpan& GetStart() const { return m_start; }
    const CDateTimeSpan& GetEnd() const { return m_end; }
    const CDateTimeSpan& GetSampleWidth() const { return m_sampleWidth; }
    const PacketList& GetSamples() const { return m_samples; }
    const PacketList& GetMinima() const { return m_minima; }
    const PacketList& GetMaxima() const { return m_maxima; }

private:
    Metier_Velmar::CVlmDataFile* m_dataFile; // not owned
    std::int32_t m_channelId;
    CDateTimeSpan m_start;
    CDateTimeSpan m_end;
    CDateTimeSpan m_sampleWidth;
    std::map<IVlm1DGraphDatasetUser*, std::int32_t> m_users;
    PacketList m_samples;
    PacketList m_minima;
    PacketList m_maxima;
};

} // namespace Presentation_Velmar_Graphics
