#pragma once

namespace Presentation {

// A rectangle in pixels; right and bottom edges outside.
struct SPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    SPixelRect Deflated(int d) const { return {left + d, top + d, right - d, bottom - d}; }
    bool operator==(const SPixelRect&) const = default;
};

} // namespace Presentation
