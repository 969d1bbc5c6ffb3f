#pragma once

#include "common/time/DateTimeSpan.h"
#include "gui/viewing/plot/Plot2DDataSource.h"

#include <cstdint>

namespace Persistance_Kvf {
class CKvfPacket;
}

namespace Presentation_Velmar_Graphics {

using Outils_Temps::CDateTimeSpan;

class CVlm1DGraphDataset;

// One field of a dataset's packets as plot samples: x is the packet's date, moved by the time
// offset, in percent of the visible range; y is read by the derived class. An empty visible
// range has no samples to give.
class CVlm1DGraphDataSourceBase : public Outils_Plot2D::CPlot2DDataSource {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphDataSourceBase)
public:
    // The three lists of the dataset are as long as each other, and not empty.
    bool HasExtremum() const override;
    // The dataset's sample width in percent of the visible range; 0 for an empty range.
    double GetSampleWidth() const override;
    std::uint32_t GetCount() const override;
    bool GetValue(std::uint32_t index, double& x, double& y) const override;
    bool GetMinimum(std::uint32_t index, double& x, double& y) const override;
    bool GetMaximum(std::uint32_t index, double& x, double& y) const override;

    CVlm1DGraphDataset* GetDataset() const { return m_dataset; }
    const CDateTimeSpan& GetRangeStart() const { return m_rangeStart; }
    const CDateTimeSpan& GetRangeEnd() const { return m_rangeEnd; }
    std::int32_t GetFieldIndex() const { return m_fieldIndex; }
    const CDateTimeSpan& GetTimeOffset() const { return m_timeOffset; }
    // The graphs follow a new visible range, and a new time offset of the channel.
    void SetRange(const CDateTimeSpan& rangeStart, const CDateTimeSpan& rangeEnd)
    {
        m_rangeStart = rangeStart;
        m_rangeEnd = rangeEnd;
    }
    void SetTimeOffset(const CDateTimeSpan& timeOffset) { m_timeOffset = timeOffset; }

protected:
    CVlm1DGraphDataSourceBase(CVlm1DGraphDataset* dataset, const CDateTimeSpan& rangeStart,
                              const CDateTimeSpan& rangeEnd, std::int32_t fieldIndex, const CDateTimeSpan& timeOffset)
        : m_dataset(dataset), m_rangeStart(rangeStart), m_rangeEnd(rangeEnd), m_fieldIndex(fieldIndex),
          m_timeOffset(timeOffset) {}

    // The value of the field in the packet; false when the packet cannot give it.
    virtual bool ReadY(const Persistance_Kvf::CKvfPacket& packet, double& y) const = 0;

private:
    enum E_list { samples, minima, maxima };
    bool Read(E_list list, std::uint32_t index, double& x, double& y) const;

    CVlm1DGraphDataset* m_dataset; // not owned
    CDateTimeSpan m_rangeStart;
    CDateTimeSpan m_rangeEnd;
    std::int32_t m_fieldIndex;
    CDateTimeSpan m_timeOffset;
};

// A numeric field, every value multiplied by the value factor.
class CVlm1DGraphDataSource : public CVlm1DGraphDataSourceBase {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphDataSource)
public:
    CVlm1DGraphDataSource(CVlm1DGraphDataset* dataset, const CDateTimeSpan& rangeStart, const CDateTimeSpan& rangeEnd,
                          std::int32_t fieldIndex, const CDateTimeSpan& timeOffset, double valueFactor)
        : CVlm1DGraphDataSourceBase(dataset, rangeStart, rangeEnd, fieldIndex, timeOffset), m_valueFactor(valueFactor) {}

    double GetValueFactor() const { return m_valueFactor; }

protected:
    bool ReadY(const Persistance_Kvf::CKvfPacket& packet, double& y) const override;

private:
    double m_valueFactor;
};

// A coded status item: y is the packet's status value for the item.
class CVlm1DGraphDataSourceEnum : public CVlm1DGraphDataSourceBase {
    DECLARE_DYNAMIC_CLASS(CVlm1DGraphDataSourceEnum)
public:
    CVlm1DGraphDataSourceEnum(CVlm1DGraphDataset* dataset, const CDateTimeSpan& rangeStart,
                              const CDateTimeSpan& rangeEnd, std::int32_t statusItem, const CDateTimeSpan& timeOffset)
        : CVlm1DGraphDataSourceBase(dataset, rangeStart, rangeEnd, statusItem, timeOffset) {}

protected:
    bool ReadY(const Persistance_Kvf::CKvfPacket& packet, double& y) const override;
};

} // namespace Presentation_Velmar_Graphics
