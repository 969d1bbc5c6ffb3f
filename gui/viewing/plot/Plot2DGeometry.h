#pragma once

namespace Outils_Plot2D {

// Drawing coordinates are single-precision floats, as the drawing layer takes them.
struct PointF {
    float x = 0.0F;
    float y = 0.0F;
    bool operator==(const PointF&) const = default;
};

// X, Y, width, height.
struct RectF {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    // Left and top edges inside, right and bottom edges outside.
    bool Contains(float px, float py) const { return x <= px && px < x + width && y <= py && py < y + height; }
    bool operator==(const RectF&) const = default;
};

} // namespace Outils_Plot2D
