/*
 * Serves a fixed table of samples through the data source interface, so geometry tests can set
 * values, extrema, sample width and unreadable samples directly. All three getters go through
 * Read, which fails on an unreadable sample without touching the outputs.
 */
#pragma once

#include "gui/viewing/plot/Plot2DDataSource.h"

#include <vector>

// Samples given as a table; a sample marked unreadable answers false from every getter.
class FakeDataSource : public Outils_Plot2D::CPlot2DDataSource {
public:
    struct Sample {
        double x = 0.0;
        double y = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        bool readable = true;
    };

    FakeDataSource(std::vector<Sample> samples, bool extrema, double sampleWidth)
        : m_samples(std::move(samples)), m_extrema(extrema), m_sampleWidth(sampleWidth)
    {
    }

    const Persistance::CRuntimeClass* GetRuntimeClass() const override { return &classInfo; }
    bool HasExtremum() const override { return m_extrema; }
    double GetSampleWidth() const override { return m_sampleWidth; }
    std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(m_samples.size()); }
    // The index is not checked; callers must keep it below GetCount.
    bool GetValue(std::uint32_t i, double& x, double& y) const override { return Read(i, x, y, m_samples[i].y); }
    bool GetMinimum(std::uint32_t i, double& x, double& y) const override
    {
        return Read(i, x, y, m_samples[i].minimum);
    }
    bool GetMaximum(std::uint32_t i, double& x, double& y) const override
    {
        return Read(i, x, y, m_samples[i].maximum);
    }

private:
    // Every getter uses the sample's own x and supplies only its y, so a sample's value, minimum
    // and maximum share one x.
    bool Read(std::uint32_t i, double& x, double& y, double value) const
    {
        if (!m_samples[i].readable)
            return false;
        x = m_samples[i].x;
        y = value;
        return true;
    }

    std::vector<Sample> m_samples;
    bool m_extrema;
    double m_sampleWidth;
};
