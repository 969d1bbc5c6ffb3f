#pragma once

#include "common/archive/Object.h"
#include "gui/core/Colors.h"
#include "gui/viewing/plot/Plot2DDataSource.h"

#include <memory>
#include <string>

class QPainter;

namespace Outils_Plot2D {

class CPlot2D;

// One series of a plot: a title for the legend, a colour, and the data source it draws,
// which it owns.
class CPlot2DSerie : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DSerie)
public:
    CPlot2DSerie(const CPlot2D& plot, std::string title) : m_plot(plot), m_title(std::move(title)) {}

    // Replaces, and deletes, the source set before; null leaves the series without one.
    void SetDataSource(std::unique_ptr<CPlot2DDataSource> source) { m_source = std::move(source); }
    CPlot2DDataSource* GetDataSource() const { return m_source.get(); }

    // The base draws nothing.
    virtual void Draw(QPainter& painter) {}
    // The base stores the colour.
    virtual void SetColor(Presentation::Argb color) { m_color = color; }
    Presentation::Argb GetColor() const { return m_color; }

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }

protected:
    const CPlot2D& m_plot;

private:
    std::string m_title;
    std::unique_ptr<CPlot2DDataSource> m_source;
    Presentation::Argb m_color = Presentation::MakeArgb(255, 0, 0, 0);
};

} // namespace Outils_Plot2D
