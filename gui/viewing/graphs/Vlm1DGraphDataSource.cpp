/*
 * Turns the packets of a shared dataset into plot points. The base class picks one of the
 * dataset's three lists, converts each packet's first date field into a percentage of the visible
 * range, and asks the derived class for y, either a scaled number or a status code. Every getter
 * answers false or zero instead of a point when the dataset, range, packet or value is missing.
 */
#include "gui/viewing/graphs/Vlm1DGraphDataSource.h"

#include "gui/viewing/graphs/Vlm1DGraphDataset.h"

namespace Presentation_Velmar_Graphics {

IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphDataSourceBase, Outils_Plot2D::CPlot2DDataSource)
IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphDataSource, CVlm1DGraphDataSourceBase)
IMPLEMENT_DYNAMIC_CLASS(CVlm1DGraphDataSourceEnum, CVlm1DGraphDataSourceBase)

namespace {

// end - start in ticks; false for an invalid or empty range.
bool RangeLength(const CDateTimeSpan& start, const CDateTimeSpan& end, double& length) {
    // A reversed range gives a negative length, which flips the sign of every percentage derived
    // from it.
    const CDateTimeSpan difference = end - start;
    if (!difference.IsValid() || difference.GetTicks() == 0)
        return false;
    length = static_cast<double>(difference.GetTicks());
    return true;
}

} // namespace

bool CVlm1DGraphDataSourceBase::HasExtremum() const {
    if (m_dataset == nullptr)
        return false;
    const std::size_t count = m_dataset->GetSamples().size();
    return count != 0 && m_dataset->GetMinima().size() == count && m_dataset->GetMaxima().size() == count;
}

double CVlm1DGraphDataSourceBase::GetSampleWidth() const {
    double length = 0.0;
    if (m_dataset == nullptr || !RangeLength(m_rangeStart, m_rangeEnd, length))
        return 0.0;
    // Example: a 10 s range is 100,000,000 ticks and a 0.1 s sample width is 1,000,000 ticks,
    // giving a width of 1 percent.
    return static_cast<double>(m_dataset->GetSampleWidth().GetTicks()) * 100.0 / length;
}

std::uint32_t CVlm1DGraphDataSourceBase::GetCount() const {
    return m_dataset == nullptr ? 0 : static_cast<std::uint32_t>(m_dataset->GetSamples().size());
}

bool CVlm1DGraphDataSourceBase::GetValue(std::uint32_t index, double& x, double& y) const {
    return Read(samples, index, x, y);
}

bool CVlm1DGraphDataSourceBase::GetMinimum(std::uint32_t index, double& x, double& y) const {
    return Read(minima, index, x, y);
}

bool CVlm1DGraphDataSourceBase::GetMaximum(std::uint32_t index, double& x, double& y) const {
    return Read(maxima, index, x, y);
}

bool CVlm1DGraphDataSourceBase::Read(E_list list, std::uint32_t index, double& x, double& y) const {
    // The index is checked against the sample list even for minima and maxima, then again against
    // the chosen list below, since those lists may be shorter or empty.
    if (m_dataset == nullptr || index >= m_dataset->GetSamples().size())
        return false;
    const CVlm1DGraphDataset::PacketList& packets = list == samples  ? m_dataset->GetSamples()
                                                    : list == minima ? m_dataset->GetMinima()
                                                                     : m_dataset->GetMaxima();
    if (index >= packets.size() || packets[index] == nullptr)
        return false;
    const Persistance_Kvf::CKvfPacket& packet = *packets[index];
    double value = 0.0;
    if (!ReadY(packet, value))
        return false;
    CDateTimeSpan date;
    double length = 0.0;
    if (!packet.GetDateValue(0, date) || !RangeLength(m_rangeStart, m_rangeEnd, length))
        return false;
    // Example: range 12:00:00 to 12:00:10, packet date 12:00:04, offset +1 s: 5 s from the start,
    // so x is 50; points outside the range get x below 0 or above 100, unclipped.
    const CDateTimeSpan fromStart = date + m_timeOffset - m_rangeStart;
    if (!fromStart.IsValid())
        return false;
    x = static_cast<double>(fromStart.GetTicks()) * 100.0 / length;
    y = value;
    return true;
}

bool CVlm1DGraphDataSource::ReadY(const Persistance_Kvf::CKvfPacket& packet, double& y) const {
    double value = 0.0;
    if (!packet.GetDoubleValue(GetFieldIndex(), value))
        return false;
    y = value * m_valueFactor;
    return true;
}

bool CVlm1DGraphDataSourceEnum::ReadY(const Persistance_Kvf::CKvfPacket& packet, double& y) const {
    int value = 0;
    if (!packet.GetStatusValue(GetFieldIndex(), value))
        return false;
    y = static_cast<double>(value);
    return true;
}

} // namespace Presentation_Velmar_Graphics
