/*
 * Builds one-per-second packet lists, wraps them in datasets spanning [0, n seconds) with a
 * one-second step, paints portlets into images and counts pixel colours in regions such as the
 * plotting area. Tests attach these datasets to portlets, draw them with DrawPortlet and probe
 * regions from PlottingAreaInHost. Portlets read the drawing styles only when constructed, so
 * ScopedDrawingStyles has to be in place before the portlet is made.
 */
#pragma once
// What the graph portlet tests share: a host that counts repaints, packets and datasets of a
// depth and a GPS channel, and drawing into an image.

#include "common/kvf/velin/VelinPackets.h"
#include "gui/core/GraphDrawingStyles.h"
#include "gui/viewing/graphs/Vlm1DGraphDataset.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"
#include "gui/viewing/plot/widgets/PortletContainer.h"
#include "gui/viewing/plot/widgets/tests/PixelProbe.h"

#include <QPainter>

#include <cstdint>
#include <memory>
#include <vector>

namespace graphtest {

using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velin::CKvfVelinDepthPacketV1;
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
using Presentation_Velmar_Graphics::CVlm1DGraphDataset;

// Ticks of CDateTimeSpan per second, as the one-second sample spacing below uses it.
inline constexpr std::int64_t kS = 10'000'000;
// Datasets must carry the channel the graph draws, since attaching a dataset of another channel is
// ignored.
inline constexpr std::uint16_t kDepthChannel = 4;
inline constexpr std::uint16_t kGpsChannel = 1;
// The GPS mode is the third status item of the GPS packets.
inline constexpr std::uint32_t kGpsModeItem = 2;

class FakeContainer : public Presentation::IPortletContainer {
public:
    // Each repaint request adds one; tests compare the count before and after an action.
    void InvalidatePortlet(Presentation::CPortlet*) override { ++invalidated; }
    QWidget* GetWindow() override { return nullptr; }
    int invalidated = 0;
};

inline std::unique_ptr<Persistance_Kvf::CKvfPacket> DepthPacket(std::int64_t ticks, float depth, float stdDev = 0.0F)
{
    auto packet = std::make_unique<CKvfVelinDepthPacketV1>();
    packet->SetDateValue(CKvfVelinDepthPacketV1::E_date, CDateTimeSpan(ticks));
    packet->SetFloatValue(CKvfVelinDepthPacketV1::E_depth, depth);
    packet->SetFloatValue(CKvfVelinDepthPacketV1::E_stdDevDepth, stdDev);
    packet->SetUCharValue(CKvfVelinDepthPacketV1::E_rejection, 1);
    return packet;
}

inline std::unique_ptr<Persistance_Kvf::CKvfPacket> GpsPacket(std::int64_t ticks, std::uint8_t mode, float altitude)
{
    auto packet = std::make_unique<CKvfVelinGpsPacketV2>();
    packet->SetDateValue(CKvfVelinGpsPacketV2::E_date, CDateTimeSpan(ticks));
    packet->SetUCharValue(CKvfVelinGpsPacketV2::E_gpsMode, mode);
    packet->SetFloatValue(CKvfVelinGpsPacketV2::E_altitude, altitude);
    return packet;
}

// A depth dataset of `channel` over [0, count s), one sample a second with the depths given.
inline std::unique_ptr<CVlm1DGraphDataset> DepthDataset(Metier_Velmar::CVlmDataFile* file, std::uint16_t channel,
                                                        const std::vector<float>& depths)
{
    // The end is the sample count times a second: three depths give [0, 30,000,000).
    auto dataset = std::make_unique<CVlm1DGraphDataset>(
        file, channel, CDateTimeSpan(0), CDateTimeSpan(static_cast<std::int64_t>(depths.size()) * kS),
        CDateTimeSpan(kS));
    CVlm1DGraphDataset::PacketList samples;
    for (std::size_t i = 0; i < depths.size(); ++i)
        samples.push_back(DepthPacket(static_cast<std::int64_t>(i) * kS, depths[i], depths[i] / 10.0F));
    dataset->SetSamples(std::move(samples));
    return dataset;
}

// GPS modes one a second; a sample whose minimum and maximum modes differ is mixed.
struct SModeSample {
    std::uint8_t mode;
    std::uint8_t minimum;
    std::uint8_t maximum;
};
inline std::unique_ptr<CVlm1DGraphDataset> GpsDataset(Metier_Velmar::CVlmDataFile* file,
                                                      const std::vector<SModeSample>& modes)
{
    auto dataset = std::make_unique<CVlm1DGraphDataset>(
        file, kGpsChannel, CDateTimeSpan(0), CDateTimeSpan(static_cast<std::int64_t>(modes.size()) * kS),
        CDateTimeSpan(kS));
    // Altitude is 10 plus the index, with the minimum one below and the maximum one above: sample
    // 2 gives 12, 11 and 13.
    CVlm1DGraphDataset::PacketList samples, minima, maxima;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const std::int64_t ticks = static_cast<std::int64_t>(i) * kS;
        const auto altitude = static_cast<float>(10 + i);
        samples.push_back(GpsPacket(ticks, modes[i].mode, altitude));
        minima.push_back(GpsPacket(ticks, modes[i].minimum, altitude - 1.0F));
        maxima.push_back(GpsPacket(ticks, modes[i].maximum, altitude + 1.0F));
    }
    dataset->SetSamples(std::move(samples));
    dataset->SetMinima(std::move(minima));
    dataset->SetMaxima(std::move(maxima));
    return dataset;
}

inline QImage DrawPortlet(Presentation::CPortlet& portlet, int width, int height)
{
    QImage image = BlankImage(width, height);
    QPainter painter(&image);
    portlet.Draw(painter);
    return image;
}

inline int CountColor(const QImage& image, const QColor& color, QRect rect = QRect())
{
    // A null rectangle, the default, means the whole image.
    if (rect.isNull())
        rect = image.rect();
    int count = 0;
    // The rectangle is cut to the image, and the loops include the right and bottom edges.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y) == color)
                ++count;
    return count;
}

// The plotting area in the host's coordinates.
inline QRectF PlottingAreaInHost(const Presentation_Velmar_Graphics::CVlm1DGraphPortlet& portlet)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    portlet.GetMargins(left, top, right, bottom);
    const auto& plot = portlet.GetPlot();
    const auto& area = plot.GetPlottingArea().GetRect();
    // Adds the portlet origin, the frame margins, the plot origin and the area origin in turn.
    return {portlet.GetRect().left + left + plot.GetRect().x + area.x,
            portlet.GetRect().top + top + plot.GetRect().y + area.y, area.width, area.height};
}

// Pens of the cursor and the echoes for one test, given back after it.
class ScopedDrawingStyles {
public:
    // The current styles are saved before the new ones replace them.
    explicit ScopedDrawingStyles(const Presentation::SGraphDrawingStyles& styles)
        : m_saved(Presentation::GetGraphDrawingStyles())
    {
        Presentation::SetGraphDrawingStyles(styles);
    }
    ~ScopedDrawingStyles() { Presentation::SetGraphDrawingStyles(m_saved); }
    // Copying is deleted so the saved styles are put back exactly once.
    ScopedDrawingStyles(const ScopedDrawingStyles&) = delete;
    ScopedDrawingStyles& operator=(const ScopedDrawingStyles&) = delete;

private:
    Presentation::SGraphDrawingStyles m_saved;
};

} // namespace graphtest
