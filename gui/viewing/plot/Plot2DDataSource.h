#pragma once

#include "common/archive/Object.h"

#include <cstdint>

namespace Outils_Plot2D {

// The samples of one series: (x, y) in the units of the plot's scales, each optionally with
// the samples holding the smallest and the largest value of its interval.
class CPlot2DDataSource : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DDataSource)
public:
    virtual bool HasExtremum() const = 0;
    // Horizontal extent of one sample, in units of the horizontal scale.
    virtual double GetSampleWidth() const = 0;
    virtual std::uint32_t GetCount() const = 0;
    // False when the sample cannot be read; x and y are then left as they were.
    virtual bool GetValue(std::uint32_t index, double& x, double& y) const = 0;
    virtual bool GetMinimum(std::uint32_t index, double& x, double& y) const = 0;
    virtual bool GetMaximum(std::uint32_t index, double& x, double& y) const = 0;
};

} // namespace Outils_Plot2D
