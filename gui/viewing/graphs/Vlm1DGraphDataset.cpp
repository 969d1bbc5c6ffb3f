/*
 * Holds the packet lists of one channel query and counts, per user, the references the graphs hold
 * on it, so IsInUse can tell when the last graph has released it and every user still counted is
 * told to detach when the dataset is destroyed.
 */
#include "gui/viewing/graphs/Vlm1DGraphDataset.h"

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphDataset, Persistance::CObject)

CVlm1DGraphDataset::CVlm1DGraphDataset(Metier_Velmar::CVlmDataFile* dataFile, std::int32_t channelId,
                                       const CDateTimeSpan& start, const CDateTimeSpan& end,
                                       const CDateTimeSpan& sampleWidth)
    : m_dataFile(dataFile), m_channelId(channelId), m_start(start), m_end(end), m_sampleWidth(sampleWidth) {}

CVlm1DGraphDataset::~CVlm1DGraphDataset() {
    while (!m_users.empty()) {
        // The entry is erased by key below rather than through this iterator, because
        // DetachDataset may already have released and erased it.
        const auto first = m_users.begin();
        IVlm1DGraphDatasetUser* user = first->first;
        if (first->second > 0)
            user->DetachDataset(this);
        // A user that kept a reference is forgotten all the same, so the loop ends.
        m_users.erase(user);
    }
}

void CVlm1DGraphDataset::SetSamples(PacketList&& packets) {
    m_samples = std::move(packets);
    // Clearing after the move guarantees the caller's list ends empty, since a moved-from vector
    // is only left valid.
    packets.clear();
}

void CVlm1DGraphDataset::SetMinima(PacketList&& packets) {
    m_minima = std::move(packets);
    packets.clear();
}

void CVlm1DGraphDataset::SetMaxima(PacketList&& packets) {
    m_maxima = std::move(packets);
    packets.clear();
}

// operator[] inserts an unknown user at 0 before the increment, so a first call counts 1.
void CVlm1DGraphDataset::AddUser(IVlm1DGraphDatasetUser* user) { ++m_users[user]; }

void CVlm1DGraphDataset::Release(IVlm1DGraphDatasetUser* user) {
    const auto it = m_users.find(user);
    if (it == m_users.end())
        return;
    if (--it->second <= 0)
        m_users.erase(it);
}

bool CVlm1DGraphDataset::IsInUse() const {
    for (const auto& [user, count] : m_users)
        if (count > 0)
            return true;
    return false;
}

std::int32_t CVlm1DGraphDataset::GetUseCount(IVlm1DGraphDatasetUser* user) const {
    const auto it = m_users.find(user);
    return it == m_users.end() ? 0 : it->second;
}

} // namespace Presentation_Velmar_Graphics
