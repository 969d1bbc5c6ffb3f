#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace Application_Velmar {

// The colour grid of the graph view's colour menu: a palette of swatches; a click reports the
// swatch's colour. No default-colour button.
class CVlmColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit CVlmColorGrid(QWidget* parent = nullptr);

    static constexpr int kColumns = 8;
    static constexpr int kRows = 5;
    static constexpr int kSwatch = 18;
    // The swatch colours, row by row.
    static QColor SwatchColor(int index);
    // The swatch under a point, or -1.
    int SwatchAt(const QPoint& point) const;

signals:
    void ColorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_hot = -1;
};

} // namespace Application_Velmar
