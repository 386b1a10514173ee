#include "engine/Renderer.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

bool indexedTrianglesValid(const char* renderer, const int* indices, int indexCount,
                           int vertexCount) {
    if (indexCount < 3) return false;
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            logDebug("%s: index %d out of range (%d vertices); triangles skipped", renderer,
                     indices[i], vertexCount);
            return false;
        }
    }
    return true;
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
    return std::fabs(dudx) * 1000.0f < std::fabs(dudy) &&
           std::fabs(dvdy) * 1000.0f < std::fabs(dvdx);
}

}  // namespace engine
