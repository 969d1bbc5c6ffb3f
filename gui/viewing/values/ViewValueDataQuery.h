#pragma once

#include "gui/viewing/graphs/TimedDataQuery.h"

#include <memory>

namespace Application_Velmar {

class CVlmViewValueDataQuery;

// What the value view hears of its queries, on the user-interface thread. It takes the packet
// and deletes the query.
class IVlmViewValueQueryClient {
public:
    virtual void OnValueQueryCompleted(CVlmViewValueDataQuery* query) = 0;
    virtual void OnValueQueryAborted(CVlmViewValueDataQuery* query) = 0;

protected:
    ~IVlmViewValueQueryClient() = default;
};

// Reads on the loader thread the packet of one channel nearest to an instant (ties go to the
// earlier packet); none when the instant lies outside the channel's data.
class CVlmViewValueDataQuery : public CVlmTimedDataQuery {
public:
    // instant in project time. What the query reads of the project is taken now.
    CVlmViewValueDataQuery(IVlmViewValueQueryClient* view, CKvfFileCache* cache, const CDateTimeSpan& instant,
                           CVlmDataFile* dataFile, std::uint16_t channelId,
                           Persistance_Kvf::IKvfReaderSource* source = nullptr);
    ~CVlmViewValueDataQuery() override;

    // False when the file or channel cannot be read or is found inconsistent. True with no
    // packet for an instant outside the channel's data.
    bool Execute(bool& aborted) override;
    // The view hears of every completion, failed or not.
    void OnCompleted(bool success) override;
    void OnAborted() override;

    // The packet found, which the caller now owns; null when none was found or once taken.
    std::unique_ptr<Persistance_Kvf::CKvfPacket> TakePacket();

    const CDateTimeSpan& GetInstant() const { return m_instant; }
    IVlmViewValueQueryClient* GetView() const { return m_view; }

private:
    bool FindNearestPacket(Persistance_Kvf::CKvfChannel& channel, bool& aborted);

    IVlmViewValueQueryClient* m_view;
    CDateTimeSpan m_instant;
    std::unique_ptr<Persistance_Kvf::CKvfPacket> m_packet;
};

} // namespace Application_Velmar
