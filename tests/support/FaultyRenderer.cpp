/*
 * Records a frame's draw and clip calls, then replays them to the target renderer with one fault
 * applied when the frame ends. The delay is needed because the sprite to leave out is known only
 * once all draws have been seen. Clip calls are replayed in their original places among the draws,
 * so clipping still applies to the same ones.
 */
#include "support/FaultyRenderer.h"

#include <algorithm>

namespace coral::test {

namespace {

// Area of the box around the vertices, not of the triangles, so a rotated sprite counts as larger
// than it is. No vertices give 0.
float boundsArea(const std::vector<engine::Vertex>& vertices) {
    if (vertices.empty()) return 0.0f;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const engine::Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return (x1 - x0) * (y1 - y0);
}

}  // namespace

std::string describe(DrawingFault fault, float shift) {
    switch (fault) {
        case DrawingFault::MissingSprite:
            return "a sprite left out";
        case DrawingFault::AdditiveBlend:
            return "alpha blending done additively";
        case DrawingFault::ShiftedLayer:
            // The shift is cut to whole pixels in the text: 2.5 reads as 2 px, though the drawing
            // moves by 2.5.
            return "everything over the backdrop moved " + std::to_string(static_cast<int>(shift)) +
                   " px";
        case DrawingFault::VertexColourLost:
            return "vertex colours ignored";
    }
    return "?";
}

void FaultyRenderer::beginFrame(const engine::Color4B& clearColor) {
    _calls.clear();
    _target.beginFrame(clearColor);
}

void FaultyRenderer::drawTriangles(engine::Texture2D* texture, const engine::Vertex* vertices,
                                   int vertexCount, const int* indices, int indexCount,
                                   engine::BlendMode blend) {
    Call call;
    call.texture = texture;
    // Vertices and indices are copied, since the caller may reuse its buffers before the frame
    // ends. The texture is kept as a bare pointer and must stay alive until endFrame.
    call.vertices.assign(vertices, vertices + vertexCount);
    if (indices) call.indices.assign(indices, indices + indexCount);
    call.blend = blend;
    _calls.push_back(std::move(call));
}

void FaultyRenderer::pushClip(const engine::Rect& outputRect) {
    Call call;
    call.kind = Call::PushClip;
    call.clip = outputRect;
    _calls.push_back(std::move(call));
}

void FaultyRenderer::popClip() {
    Call call;
    call.kind = Call::PopClip;
    _calls.push_back(std::move(call));
}

void FaultyRenderer::endFrame() {
    const engine::Size output = _target.getOutputSize();
    const float whole = output.width * output.height;
    // An index past the last call means that nothing is left out, which also holds if no draw
    // qualifies.
    size_t left = _calls.size();
    if (_fault == DrawingFault::MissingSprite) {
        float largest = 0.0f;
        for (size_t i = 0; i < _calls.size(); ++i) {
            const float area = _calls[i].kind == Call::Draw ? boundsArea(_calls[i].vertices) : 0;
            // A draw covering 90% of the output or more counts as backdrop: at 960 x 640 that is
            // 552960 square pixels. Among equal areas the first is kept, and an area of 0 is not
            // chosen.
            if (area < 0.9f * whole && area > largest) {
                largest = area;
                left = i;
            }
        }
    }
    bool first = true;
    for (size_t i = 0; i < _calls.size(); ++i) {
        Call& call = _calls[i];
        if (call.kind == Call::PushClip) {
            _target.pushClip(call.clip);
            continue;
        }
        if (call.kind == Call::PopClip) {
            _target.popClip();
            continue;
        }
        if (i == left) continue;
        if (_fault == DrawingFault::AdditiveBlend && call.blend == engine::BlendMode::Alpha) {
            call.blend = engine::BlendMode::Additive;
        }
        for (engine::Vertex& v : call.vertices) {
            // Changes the recorded copy, so the caller's vertices stay as they were.
            if (_fault == DrawingFault::ShiftedLayer && !first) v.position.x += _shift;
            if (_fault == DrawingFault::VertexColourLost)
                v.color = engine::Color4B{255, 255, 255, 255};
        }
        // Set after a draw is prepared, not after a clip call, so a clip pushed before the
        // backdrop does not make the backdrop move.
        first = false;
        _target.drawTriangles(call.texture, call.vertices.data(),
                              static_cast<int>(call.vertices.size()),
                              call.indices.empty() ? nullptr : call.indices.data(),
                              static_cast<int>(call.indices.size()), call.blend);
    }
    _calls.clear();
    _target.endFrame();
}

}  // namespace coral::test
