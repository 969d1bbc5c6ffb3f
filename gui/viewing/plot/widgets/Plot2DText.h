#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <string>

class QPaintDevice;
class QPainter;
class QPointF;

namespace Outils_Plot2D {

// Text is measured on the device drawn on, or on the screen when there is none (the fonts
// then have the screen's resolution).

// The program's default font for controls (the application font).
QFont DefaultGuiFont();
// The font's line spacing.
float FontHeight(const QFont& font, QPaintDevice* device);
// One line of text: its advance by the font's line spacing.
QSizeF MeasureText(const QFont& font, const QString& text, QPaintDevice* device);

inline QString ToQString(const std::string& utf8) { return QString::fromStdString(utf8); }

// Text wrapped at words within a width, keeping at most a number of whole lines: a text that
// does not fit ends at the last whole word of the last line (a word wider than the width is
// broken). An empty text has no line and no size.
class CWrappedText {
public:
    CWrappedText(const QFont& font, const QString& text, float width, int maxLines, QPaintDevice* device);
    CWrappedText(const CWrappedText&) = delete;
    CWrappedText& operator=(const CWrappedText&) = delete;

    // Width of the longest line kept, height of the lines kept.
    QSizeF GetSize() const { return m_size; }
    int GetLineCount() const { return m_lines; }
    // The text of the lines kept.
    QString GetShownText() const;
    // Draws the lines kept with their top-left corner at `topLeft`, in the painter's pen.
    void Draw(QPainter& painter, const QPointF& topLeft) const;

private:
    QTextLayout m_layout;
    int m_lines = 0;
    QSizeF m_size{0.0, 0.0};
};

} // namespace Outils_Plot2D
