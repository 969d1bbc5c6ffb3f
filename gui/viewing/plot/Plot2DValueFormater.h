#pragma once

#include "common/archive/Object.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Outils_Plot2D {

// Writes the label of a tick.
class CPlot2DValueFormater : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DValueFormater)
public:
    virtual std::string Format(double value) const = 0;
    // The label with `extraDecimals` more decimals than Format writes; a formatter that has
    // no decimals to add writes what Format writes.
    virtual std::string FormatWithExtraDecimals(double value, int extraDecimals) const { return Format(value); }
};

// The most decimals FormatTickLabels adds to a formatter's own.
inline constexpr int kMaxExtraTickDecimals = 12;

// The labels of increasing ticks, no two neighbours alike: as few decimals as that takes are
// added to the formatter's own, the same for every label (labels that more decimals do not
// change are left as they are).
std::vector<std::string> FormatTickLabels(const CPlot2DValueFormater& formater, const std::vector<double>& ticks);

// "%.2f", with '.' whatever the process locale.
class CPlot2DSimpleFormater : public CPlot2DValueFormater {
    DECLARE_DYNAMIC_CLASS(CPlot2DSimpleFormater)
public:
    std::string Format(double value) const override;
    std::string FormatWithExtraDecimals(double value, int extraDecimals) const override;
};

// Labels of integer categories: the category (int)(value + 0.5) through the label map, or
// the plain integer when the map lacks it.
class CPlot2DChronogramFormater : public CPlot2DValueFormater {
    DECLARE_DYNAMIC_CLASS(CPlot2DChronogramFormater)
public:
    CPlot2DChronogramFormater() : m_labels(17) {}

    std::string Format(double value) const override;

    void SetLabel(std::int32_t category, std::string label) { m_labels[category] = std::move(label); }
    void RemoveAllLabels() { m_labels.clear(); }
    const std::unordered_map<std::int32_t, std::string>& GetLabels() const { return m_labels; }

private:
    std::unordered_map<std::int32_t, std::string> m_labels;
};

} // namespace Outils_Plot2D
