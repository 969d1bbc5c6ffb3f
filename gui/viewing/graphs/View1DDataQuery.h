#pragma once

#include "gui/viewing/graphs/TimedDataQuery.h"
#include "gui/viewing/graphs/Vlm1DGraphDataset.h"

#include <memory>
#include <vector>

namespace Application_Velmar {

class CVlmView1DDataQuery;

// What the graph view hears of its data queries, on the user-interface thread. It takes the
// dataset when it wants it and deletes the query.
class IVlmView1DDataQueryClient {
public:
    virtual void OnDataQueryCompleted(CVlmView1DDataQuery* query, bool success) = 0;
    virtual void OnDataQueryAborted(CVlmView1DDataQuery* query) = 0;

protected:
    ~IVlmView1DDataQueryClient() = default;
};

// Reads on the loader thread the packets of one channel that cover a time span of the graph
// view, reduced to one sample per sample width, with the minimum and maximum packets of each
// sample when asked. The samples start with the last packet at or before the span's start and
// end with the first packet at or after its end, so that curves reach both edges of the view.
class CVlmView1DDataQuery : public CVlmTimedDataQuery {
public:
    using PacketList = Presentation_Velmar_Graphics::CVlm1DGraphDataset::PacketList;

    // start and end in project time. A sample width below one tick is one tick. What the query
    // reads of the project is taken now.
    CVlmView1DDataQuery(IVlmView1DDataQueryClient* view, CKvfFileCache* cache, CVlmDataFile* dataFile,
                        std::uint16_t channelId, const CDateTimeSpan& start, const CDateTimeSpan& end,
                        const CDateTimeSpan& sampleWidth, bool collectExtremes,
                        Persistance_Kvf::IKvfReaderSource* source = nullptr);
    ~CVlmView1DDataQuery() override;

    // False when the file or channel cannot be read, the span lies outside the channel's data,
    // or the file is found inconsistent; the dataset is then not made.
    bool Execute(bool& aborted) override;
    void OnCompleted(bool success) override;
    void OnAborted() override;

    // The dataset of a successful run, which the caller now owns; null otherwise or once taken.
    std::unique_ptr<Presentation_Velmar_Graphics::CVlm1DGraphDataset> TakeDataset();

    const CDateTimeSpan& GetStart() const { return m_start; }
    const CDateTimeSpan& GetEnd() const { return m_end; }
    const CDateTimeSpan& GetSampleWidth() const { return m_sampleWidth; }
    bool GetCollectExtremes() const { return m_collectExtremes; }
    IVlmView1DDataQueryClient* GetView() const { return m_view; }

private:
    // Puts the cursor on the packet sampling starts from.
    bool FindSpanStart(bool& aborted, Persistance_Kvf::CKvfChannel& channel);
    bool CollectSamples(bool& aborted, Persistance_Kvf::CKvfChannel& channel);
    // A new packet of the channel holding a copy of `packet`; null when none can be made or its
    // size differs.
    std::unique_ptr<Persistance_Kvf::CKvfPacket> CopyPacket(Persistance_Kvf::CKvfChannel& channel,
                                                            const Persistance_Kvf::CKvfPacket& packet) const;

    IVlmView1DDataQueryClient* m_view;
    CDateTimeSpan m_start;
    CDateTimeSpan m_end;
    CDateTimeSpan m_sampleWidth;
    bool m_collectExtremes;
    std::unique_ptr<Presentation_Velmar_Graphics::CVlm1DGraphDataset> m_dataset;
    PacketList m_samples;
    PacketList m_minima;
    PacketList m_maxima;

    // For one run: the read buffer, the file times of the span and the channel's last packet.
    std::unique_ptr<Persistance_Kvf::CKvfPacket> m_buffer;
    CDateTimeSpan m_fileStart;
    CDateTimeSpan m_fileEnd;
    std::uint32_t m_lastIndex = 0;
};

} // namespace Application_Velmar
