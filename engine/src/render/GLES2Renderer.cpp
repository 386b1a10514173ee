/*
 * Draws textured, coloured triangles through one OpenGL ES 2 program, gathering them into batches.
 * drawTriangles() appends to the pending arrays and flush() sends them as one draw call; a change
 * of texture, blend mode, clip or output size flushes first, so queued triangles keep the state
 * they were given. Each Texture2D has a GL copy in _textures, refreshed when its generation
 * changes and dropped by a release hook. GL objects are made on first use and again after
 * contextLost(), so the context must be current on the calling thread.
 */
#include "engine/GLES2Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

// At this limit a full RGBA image takes 16384 * 16384 * 4 = 2^30 bytes, which still fits a signed
// 32-bit int.
constexpr int kMaxSide = 16384;
// Indices are 16-bit (all an ES 2 context is sure to take).
constexpr size_t kMaxPendingVertices = 65535;

// On an output 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5. y = 0 becomes -1 and is negated
// to 1, the top edge.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec2 u_outputSize;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    // Output pixels, y down, onto clip space, y up.
    vec2 ndc = a_position / u_outputSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Texel and vertex colour are multiplied with their alpha left separate, which is what the blend
// factors in setBlend() expect.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Fixed slots, bound before the program is linked, so flush() can use them without asking GL for
// locations.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

float clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN reads 0
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundEdge(float v) {
    return static_cast<int>(std::lround(v));
}

// Returns a shader the caller must delete, or 0 after logging why; a shader that failed is already
// deleted.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        logError("GLES2Renderer: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void setBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::None:
            glDisable(GL_BLEND);
            return;
        case BlendMode::Additive:
            // Colour adds in proportion to the source alpha; the target's
            // alpha stays.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            return;
        case BlendMode::Alpha:
        default:
            glEnable(GL_BLEND);
            // Colour is weighted by the source alpha, but alpha itself uses GL_ONE, so coverage
            // builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Weighting it too would leave
            // 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            return;
    }
}

}  // namespace

// Makes no GL calls, so it can run before a context exists; ensureContextObjects() does that part
// later.
std::unique_ptr<GLES2Renderer> GLES2Renderer::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        logError("GLES2Renderer: output size %dx%d is not usable", width, height);
        return nullptr;
    }
    std::unique_ptr<GLES2Renderer> renderer(new GLES2Renderer());
    renderer->_width = width;
    renderer->_height = height;
    // Room for 1024 quads at 4 vertices and 6 indices each. The arrays can still grow beyond it.
    renderer->_pendingVertices.reserve(4096);
    renderer->_pendingIndices.reserve(6144);
    return renderer;
}

GLES2Renderer::~GLES2Renderer() {
    // GL objects are deleted only while the context they live in may still
    // be current; the textures' hooks go in any case.
    for (auto& [texture, copy] : _textures) {
        // A texture may outlive the renderer, and a hook left on it would call back with a
        // dangling owner.
        texture->removeReleaseHook(this);
        if (_ready && copy.name) glDeleteTextures(1, &copy.name);
    }
    if (_ready) {
        if (_white) glDeleteTextures(1, &_white);
        if (_buffer) glDeleteBuffers(1, &_buffer);
        if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
        if (_program) glDeleteProgram(_program);
    }
}

void GLES2Renderer::setOutputSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        logError("GLES2Renderer: output size %dx%d is not usable; kept %dx%d", width, height,
                 _width, _height);
        return;
    }
    // flush() passes _width and _height to the shader, so triangles queued for the old size are
    // drawn before these change. The viewport follows at the next beginFrame().
    flush();
    _width = width;
    _height = height;
}

Size GLES2Renderer::getOutputSize() const {
    return Size(float(_width), float(_height));
}

// The names died with their context, so they are zeroed, not deleted: in a new context the same
// numbers could belong to other objects.
void GLES2Renderer::contextLost() {
    _ready = false;
    _unusable = false;
    _program = _buffer = _indexBuffer = _white = 0;
    // Entries are blanked, not erased, because their release hooks are still registered;
    // textureFor() adds a hook only for a new entry.
    for (auto& entry : _textures) entry.second = GLTexture{};
    _pendingVertices.clear();
    _pendingIndices.clear();
    _pendingTexture = 0;
    // beginFrame() carries this count from frame to frame, so it is reset here and covers one
    // context.
    _stats.uploads = 0;
}

bool GLES2Renderer::ensureContextObjects() {
    if (_ready) return true;
    if (_unusable) return false;
    // Failing here stays failed until the host reports a new context, so a
    // missing context costs one log line, not one per frame.
    _unusable = true;
    // glGetString returns null when no context is current.
    if (glGetString(GL_VERSION) == nullptr) {
        logError("GLES2Renderer: no current OpenGL ES context; nothing is drawn");
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        // One of the two may have compiled and would leak otherwise.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they have to be bound before glLinkProgram.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glLinkProgram(program);
    // GL keeps attached shaders alive until the program goes, so they can be deleted now whether
    // or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        logError("GLES2Renderer: shader program does not link: %s", log);
        glDeleteProgram(program);
        return false;
    }
    _program = program;
    _sizeUniform = glGetUniformLocation(program, "u_outputSize");
    _samplerUniform = glGetUniformLocation(program, "u_texture");
    glGenBuffers(1, &_buffer);
    glGenBuffers(1, &_indexBuffer);
    // Reached only when all steps worked; each earlier return leaves _unusable set.
    _ready = true;
    _unusable = false;
    return true;
}

// Textures -------------------------------------------------------------------

void GLES2Renderer::onTextureReleased(void* owner, Texture2D* texture) {
    static_cast<GLES2Renderer*>(owner)->forget(texture);
}

void GLES2Renderer::forget(Texture2D* texture) {
    auto it = _textures.find(texture);
    if (it == _textures.end()) return;
    if (it->second.name) {
        // Queued triangles still refer to this name, so they are drawn before the texture is
        // deleted.
        if (it->second.name == _pendingTexture) flush();
        if (_ready) glDeleteTextures(1, &it->second.name);
    }
    _textures.erase(it);
}

// Gives the GL name holding the texture's present pixels, uploading them if needed, or 0 when it
// cannot be drawn. It may flush the pending batch on the way.
unsigned GLES2Renderer::textureFor(Texture2D* texture) {
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    if (w <= 0 || h <= 0) return 0;
    auto [it, added] = _textures.try_emplace(texture);
    GLTexture& copy = it->second;
    if (added) texture->addReleaseHook(this, &GLES2Renderer::onTextureReleased);
    if (copy.current && copy.generation == texture->generation()) {
        if (copy.name && copy.smooth != texture->isSmooth()) {
            // The filter belongs to the GL texture, not to a draw call, so triangles queued under
            // the old filter are drawn before it changes.
            if (copy.name == _pendingTexture) flush();
            copy.smooth = texture->isSmooth();
            const GLint filter = copy.smooth ? GL_LINEAR : GL_NEAREST;
            glBindTexture(GL_TEXTURE_2D, copy.name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
        return copy.name;  // 0: making it failed for this generation, already logged
    }

    // New pixels go into the same GL texture, so triangles waiting for the old ones are drawn
    // first.
    if (copy.name && copy.name == _pendingTexture) flush();
    // With an unchanged size the existing storage is overwritten; otherwise it is allocated anew.
    const bool resize = !copy.name || copy.width != w || copy.height != h;
    if (!copy.name) glGenTextures(1, &copy.name);
    // Set before the upload, so a failure also counts as settled: until the generation changes,
    // later calls return 0 with no retry and no second log line.
    copy.current = true;
    copy.generation = texture->generation();
    copy.smooth = texture->isSmooth();
    const GLint filter = copy.smooth ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, copy.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // ES 2 samples textures whose sides are not powers of two as black unless they clamp to the
    // edge and use a filter without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clears errors left by earlier GL calls, so the check after the upload reports only this one.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!resize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture->getRGBA().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->getRGBA().data());
    }
    copy.width = w;
    copy.height = h;
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        logError(
            "GLES2Renderer: cannot upload texture '%s' (%dx%d): GL error 0x%x; it is not "
            "drawn",
            texture->getSourcePath().c_str(), w, h, error);
        // The entry stays in the map with name 0, which remembers the failure and keeps the
        // release hook.
        glDeleteTextures(1, &copy.name);
        copy.name = 0;
        copy.width = copy.height = 0;
        return 0;
    }
    ++_stats.uploads;
    // A lost context uploads again; getRGBA() reads the file back then.
    texture->releasePixels();
    return copy.name;
}

// One white texel lets untextured triangles use the same shader: white times the vertex colour is
// the vertex colour.
unsigned GLES2Renderer::whiteTexture() {
    if (_white) return _white;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    // Binding here does not disturb a pending batch, because flush() binds _pendingTexture again.
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    return _white;
}

// Frames ---------------------------------------------------------------------

void GLES2Renderer::beginFrame(const Color4B& clearColor) {
    // Triangles still queued from a frame that was not ended are dropped, not drawn.
    _pendingVertices.clear();
    _pendingIndices.clear();
    _pendingTexture = 0;
    // Clips left pushed do not carry over into the new frame.
    _clips.clear();
    _clipEmpty = false;
    const unsigned uploads = _stats.uploads;
    _stats = Stats{};
    _stats.uploads = uploads;
    if (!ensureContextObjects()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _width, _height);
    // glClear obeys the scissor test, so a box left from the last frame would limit the clear to
    // its own area.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f,
                 clearColor.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLES2Renderer::endFrame() {
    // Sends the last batch. Presenting the frame is left to the caller.
    flush();
}

// Drawing --------------------------------------------------------------------

void GLES2Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                  const int* indices, int indexCount, BlendMode blend) {
    if (!vertices || vertexCount < 3 || _clipEmpty) return;
    // vertexCount is at least 3 here, so the cast cannot wrap. A full batch of 65535 vertices uses
    // indices 0 to 65534, which fit 16 bits.
    if (static_cast<size_t>(vertexCount) > kMaxPendingVertices) {
        logDebug("GLES2Renderer: %d vertices in one call is more than it takes; skipped",
                 vertexCount);
        return;
    }
    if (indices) {
        // Checked before anything is queued, so a refused call leaves the pending batch as it was.
        if (!indexedTrianglesValid("GLES2Renderer", indices, indexCount, vertexCount)) return;
    }
    if (!ensureContextObjects()) return;
    // Must come before `base` is read, since textureFor() may flush and empty the pending arrays.
    const unsigned name = texture ? textureFor(texture) : whiteTexture();
    if (!name) return;
    // With 65000 vertices pending, 600 more would make 65600, so the batch is sent first.
    // _pendingTexture is 0 at the start of a frame and never equals a usable name, so the first
    // draw also sets the batch state here.
    if (name != _pendingTexture || blend != _pendingBlend ||
        _pendingVertices.size() + static_cast<size_t>(vertexCount) > kMaxPendingVertices) {
        flush();
        _pendingTexture = name;
        _pendingBlend = blend;
    }
    // Shifts the caller's indices to where its vertices land: with 4 vertices pending, 0, 1, 2
    // become 4, 5, 6.
    const size_t base = _pendingVertices.size();
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        // Corners snap down to whole pixels, as the software rasteriser
        // places them, so both cover the same pixels.
        _pendingVertices.push_back(GLVertex{std::floor(v.position.x), std::floor(v.position.y),
                                            v.color.r, v.color.g, v.color.b, v.color.a,
                                            clamp01(v.texCoord.x), clamp01(v.texCoord.y)});
    }
    // An incomplete last triangle is dropped: 8 indices draw 6.
    const int count = indices ? indexCount - indexCount % 3 : vertexCount - vertexCount % 3;
    for (int i = 0; i < count; ++i) {
        // The sum stays below 65535 thanks to the batch limit, so the narrowing loses nothing.
        _pendingIndices.push_back(static_cast<uint16_t>(base + (indices ? indices[i] : i)));
    }
}

void GLES2Renderer::flush() {
    // Without GL objects the queue is thrown away, as there is nothing to draw it with.
    if (_pendingIndices.empty() || !_ready) {
        _pendingVertices.clear();
        _pendingIndices.clear();
        return;
    }
    // The program, uniforms, texture, blending and buffers are set on each flush, so GL calls made
    // between batches, such as those in textureFor(), do not matter.
    glUseProgram(_program);
    glUniform2f(_sizeUniform, float(_width), float(_height));
    glUniform1i(_samplerUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _pendingTexture);
    setBlend(_pendingBlend);

    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // Replacing the whole store lets the driver give new memory instead of waiting for draws that
    // still read the old data.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_pendingVertices.size() * sizeof(GLVertex)),
                 _pendingVertices.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(GLVertex);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    // With a buffer bound, the pointer argument is a byte offset into it.
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, x)));
    // GL_TRUE normalizes the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, r)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GLVertex, u)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_pendingIndices.size() * sizeof(uint16_t)),
                 _pendingIndices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_pendingIndices.size()), GL_UNSIGNED_SHORT,
                   nullptr);
    ++_stats.drawCalls;
    _stats.triangles += static_cast<unsigned>(_pendingIndices.size() / 3);
    // clear() keeps the capacity for the next batch. Texture and blend mode stay set, so a draw
    // with the same state simply starts filling again.
    _pendingVertices.clear();
    _pendingIndices.clear();
}

// Clipping -------------------------------------------------------------------

void GLES2Renderer::pushClip(const Rect& outputRect) {
    // Queued triangles belong to the old clip and are drawn before it changes.
    flush();
    Rect clip = outputRect;
    // A negative size becomes an empty clip before it meets the one below.
    if (clip.size.width < 0.0f) clip.size.width = 0.0f;
    if (clip.size.height < 0.0f) clip.size.height = 0.0f;
    // Each entry is already cut to those beneath it, so the top alone is the whole clip and
    // popping restores the former one. Pushing x 50 to 150 inside 0 to 100 stores 50 to 100.
    if (!_clips.empty()) clip = _clips.back().intersectionWithRect(clip);
    _clips.push_back(clip);
    applyClip();
}

void GLES2Renderer::popClip() {
    flush();
    if (_clips.empty()) {
        logDebug("GLES2Renderer: popClip with no clip pushed");
        return;
    }
    _clips.pop_back();
    applyClip();
}

void GLES2Renderer::applyClip() {
    if (_clips.empty()) {
        _clipEmpty = false;
        if (_ready) glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& clip = _clips.back();
    // Edges are rounded, not sizes, so clips that share an edge meet without gap or overlap: 10.4
    // to 20.6 covers columns 10 to 20, and a neighbour starting at 20.6 begins at 21.
    const int x0 = roundEdge(clip.getMinX());
    const int y0 = roundEdge(clip.getMinY());
    const int x1 = roundEdge(clip.getMaxX());
    const int y1 = roundEdge(clip.getMaxY());
    // Kept up to date even without GL objects, since drawTriangles() reads it to skip work. An
    // empty clip leaves the scissor box as it was, because nothing is drawn until the clip
    // changes.
    _clipEmpty = x1 <= x0 || y1 <= y0;
    if (_clipEmpty || !_ready) return;
    // With _height 600, a clip over rows 100 to 150 gets its lower edge at 600 - 150 = 450.
    glEnable(GL_SCISSOR_TEST);
    // The scissor box counts rows from the bottom.
    glScissor(x0, _height - y1, x1 - x0, y1 - y0);
}

// Read-back ------------------------------------------------------------------

bool GLES2Renderer::readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) {
    // Triangles still queued have to reach the framebuffer before it is read.
    flush();
    ReadBackArea area;
    if (!beginReadBack("GLES2Renderer", outputRect, _width, _height, rgba, area)) return false;
    // No requested pixel lies on the output, so GL is not asked and `rgba` stays as
    // beginReadBack() left it.
    if (!area.onOutput()) return true;
    if (!_ready) {
        logError("GLES2Renderer: nothing to read back before the first frame");
        return false;
    }

    const int iw = area.x1 - area.x0;
    const int ih = area.y1 - area.y0;
    // Holds just the part on the output; area.place() then puts it where it belongs in the
    // requested rectangle.
    std::vector<uint8_t> inside(static_cast<size_t>(iw) * static_cast<size_t>(ih) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Old errors are cleared so that the check below speaks only of glReadPixels.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The start row is counted from the bottom: with _height 600, rows 0 to 100 are read from 500
    // up.
    glReadPixels(area.x0, _height - area.y1, iw, ih, GL_RGBA, GL_UNSIGNED_BYTE, inside.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        logError("GLES2Renderer: cannot read pixels back: GL error 0x%x", error);
        // On failure the caller gets an empty buffer, not a partly filled one.
        rgba.clear();
        return false;
    }
    // GL rows run bottom up.
    area.place(inside.data(), static_cast<size_t>(iw) * 4, true, rgba);
    return true;
}

}  // namespace engine
