/*
 * Shared groundwork for renderers: checking index lists, copying pixels back and spotting
 * triangles whose texture lies on its side. For a read-back, beginReadBack checks the rectangle,
 * sizes the caller's buffer and finds the part that lies on the output; ReadBackArea::place then
 * copies the renderer's rows into that part.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

namespace engine {

bool indexedTrianglesValid(const char* renderer, const int* indices, int indexCount,
                           int vertexCount) {
    if (indexCount < 3) return false;
    for (int i = 0; i < indexCount; ++i) {
        // One bad index refuses the whole list, since using it would read outside the vertex
        // array.
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            logDebug("%s: index %d out of range (%d vertices); triangles skipped", renderer,
                     indices[i], vertexCount);
            return false;
        }
    }
    return true;
}

bool beginReadBack(const char* renderer, const Rect& outputRect, int outputWidth, int outputHeight,
                   std::vector<uint8_t>& rgba, ReadBackArea& area, long long maxPixels) {
    constexpr int kMaxSide = 16384;
    area = ReadBackArea{};
    area.x = static_cast<int>(std::lround(outputRect.origin.x));
    area.y = static_cast<int>(std::lround(outputRect.origin.y));
    area.width = static_cast<int>(std::lround(outputRect.size.width));
    area.height = static_cast<int>(std::lround(outputRect.size.height));
    rgba.clear();
    if (area.width <= 0 || area.height <= 0) return true;
    if (area.width > kMaxSide || area.height > kMaxSide ||
        static_cast<long long>(area.width) * area.height > maxPixels) {
        logError("%s: read-back of %dx%d pixels refused", renderer, area.width, area.height);
        return false;
    }
    // The zero fill is what pixels off the output keep. With x = -10 and width 100 on an output 50
    // wide, x0 is 0 and x1 is 50, so buffer columns 0-9 and 60-99 stay zero.
    rgba.assign(static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 4, 0);
    area.x0 = std::max(area.x, 0);
    area.y0 = std::max(area.y, 0);
    area.x1 = std::min(area.x + area.width, outputWidth);
    area.y1 = std::min(area.y + area.height, outputHeight);
    return true;
}

void ReadBackArea::place(const uint8_t* rows, size_t stride, bool bottomUp,
                         std::vector<uint8_t>& rgba) const {
    if (!onOutput()) return;
    const int count = y1 - y0;
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int row = 0; row < count; ++row) {
        // For three bottom-up rows, buffer row 0 takes source row 2.
        const uint8_t* src = rows + stride * static_cast<size_t>(bottomUp ? count - 1 - row : row);
        uint8_t* dst =
            rgba.data() + (static_cast<size_t>(y0 - y + row) * static_cast<size_t>(width) +
                           static_cast<size_t>(x0 - x)) *
                              4;
        std::memcpy(dst, src, rowBytes);
    }
}

bool isTextureTransposed(const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vec2 e1 = b.position - a.position;
    const Vec2 e2 = c.position - a.position;
    const float det = e1.x * e2.y - e2.x * e1.y;
    if (std::fabs(det) < 1e-6f) return false;
    const Vec2 f1 = b.texCoord - a.texCoord;
    const Vec2 f2 = c.texCoord - a.texCoord;
    const float dudx = (f1.x * e2.y - f2.x * e1.y) / det;
    const float dudy = (f2.x * e1.x - f1.x * e2.x) / det;
    const float dvdx = (f1.y * e2.y - f2.y * e1.y) / det;
    const float dvdy = (f2.y * e1.x - f1.y * e2.x) / det;
    // True when u follows only y and v only x. Corners (0,0), (10,0), (0,10) with coordinates
    // (0,0), (0,1), (1,0) give dudy = dvdx = 0.1 and the others 0.
    return std::fabs(dudx) * 1000.0f < std::fabs(dudy) &&
           std::fabs(dvdy) * 1000.0f < std::fabs(dvdx);
}

}  // namespace engine
