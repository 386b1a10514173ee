/*
 * Draws textured and flat-coloured triangles through SDL, into a window or a software surface.
 * drawTriangles queues geometry while texture and blend mode stay the same, and flush sends it in
 * one call, so code that changes the target, the clip or a queued texture flushes first. The last
 * entry of _outputs says where drawing goes and which clips apply; bindTarget and applyClip pass
 * that on to SDL. A Texture2D lists its SDL copies per renderer, and either side may be destroyed
 * first. Window frames go through an intermediate texture when one can be made.
 */
#include "engine/SDLRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

// flush casts the address of a vertex colour to SDL_Color, which only works while both have this
// layout.
static_assert(sizeof(Color4B) == sizeof(SDL_Color) && offsetof(Color4B, r) == 0 &&
                  offsetof(Color4B, a) == 3,
              "vertex colours are handed to SDL as SDL_Color");
static_assert(std::is_standard_layout_v<Vertex>, "vertices are read by SDL through strides");

// A texture that can be drawn into, with its size in pixels. Deleting it does not destroy the
// texture: the renderer does that beforehand.
class SDLRenderer::SDLTarget final : public TargetRenderer::Target {
  public:
    SDLTarget(SDL_Texture* texture_, int width_, int height_)
        : texture(texture_), width(width_), height(height_) {}
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

namespace {

// Longest side in pixels accepted by createOffscreen and createTarget.
constexpr int kMaxSurfaceSide = 16384;
// Bounds the pending batch so one huge frame does not grow it without end.
constexpr size_t kMaxPendingVertices = 1u << 16;

// A texture's SDL copies, one per renderer that drew it. Texture2D keeps a
// pointer to this in rendererHandle.
struct TextureCopy {
    // Not owned. The renderer's destructor removes its entries, so this pointer does not outlive
    // it.
    SDLRenderer* owner = nullptr;
    SDL_Texture* handle = nullptr;  // null when making it failed
    // Value of Texture2D::generation() at the last upload attempt; a difference means that the
    // pixels must be sent again.
    unsigned generation = 0;
    // Filter last set on the handle, compared with isSmooth() so that SDL is told only about
    // changes.
    bool smooth = true;
    // Size of the SDL texture. New pixels can go into the existing handle only while this still
    // matches.
    int width = 0;
    int height = 0;
};

// Made by textureFor for a texture's first draw. It is deleted by destroyTextureCopies, or by the
// destructor of the last renderer that has an entry in it.
struct TextureCopies {
    Texture2D* texture = nullptr;
    std::vector<TextureCopy> copies;
};

// Installed as the texture's destroyHandle. Each owner destroys its own copy, because that copy
// may still be in the owner's pending batch and need a flush first.
void destroyTextureCopies(void* handle) {
    auto* copies = static_cast<TextureCopies*>(handle);
    std::vector<TextureCopy> list = std::move(copies->copies);
    for (const TextureCopy& copy : list) copy.owner->forgetTexture(copies->texture, copy.handle);
    copies->texture->rendererHandle = nullptr;
    copies->texture->destroyHandle = nullptr;
    delete copies;
}

SDL_BlendMode toSDL(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha:
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// As a result textures do not repeat: a coordinate of 1.2 becomes 1 and -0.1 becomes 0.
float clamp01(float v) {
    // Also maps NaN to 0: SDL's software rasteriser must never sample
    // outside the texture.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundEdge(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

// Creation -------------------------------------------------------------------

std::unique_ptr<SDLRenderer> SDLRenderer::createForWindow(SDL_Window* window) {
    if (!window) {
        logError("SDLRenderer: no window to draw into");
        return nullptr;
    }
    bool software = false;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        logWarning("SDLRenderer: no accelerated renderer (%s); drawing in software",
                   SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        // Remembered because drawTriangles splits some triangles for software renderers only.
        software = true;
    }
    if (!renderer) {
        logError("SDLRenderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // The renderer's own flags can also mark it as software; if the query fails, the value
        // from the creation path stands.
        software = software || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        logInfo("SDLRenderer: window drawn with '%s'", info.name);
    }
    std::unique_ptr<SDLRenderer> result(new SDLRenderer());
    if (!result->initWithRenderer(renderer, window, nullptr, software)) return nullptr;
    return result;
}

std::unique_ptr<SDLRenderer> SDLRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        logError("SDLRenderer: off-screen size %dx%d is not usable", width, height);
        return nullptr;
    }
    // This surface holds the pixels that the software renderer draws into. On success it belongs
    // to the new object, along with the renderer.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("SDLRenderer: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        logError("SDLRenderer: cannot create a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SDLRenderer> result(new SDLRenderer());
    if (!result->initWithRenderer(renderer, nullptr, surface, true)) return nullptr;
    return result;
}

SDLRenderer* SDLRenderer::sharedOffscreen() {
    // Never destroyed: textures may outlive any static destructor order.
    static SDLRenderer* shared = createOffscreen(1, 1).release();
    // May be null: if creation failed on the first call, that result is kept and not tried again.
    return shared;
}

bool SDLRenderer::initWithRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
                                   bool software) {
    _renderer = renderer;
    _window = window;
    _surface = surface;
    _software = software;
    // The first entry has no target and stands for the window or surface itself. It is never
    // popped, so _outputs.back() is valid everywhere.
    _outputs.assign(1, OutputState{});
    _pendingVertices.reserve(4096);
    _pendingIndices.reserve(6144);
    return true;
}

// Frees the SDL textures before the renderer that made them, and the surface last, since a
// software renderer draws into it. The window is left to its owner.
SDLRenderer::~SDLRenderer() {
    // Geometry still queued is dropped here, not drawn.
    _pendingVertices.clear();
    _pendingIndices.clear();
    _pendingTexture = nullptr;
    for (Texture2D* texture : _textures) {
        auto* copies = static_cast<TextureCopies*>(texture->rendererHandle);
        if (!copies) continue;
        auto& list = copies->copies;
        for (auto it = list.begin(); it != list.end();) {
            // Other renderers may have copies of the same texture, so only this one's entries go.
            // The shared record is deleted with its last entry, and the texture's pointers are
            // cleared so that it does not call back into freed memory.
            if (it->owner == this) {
                if (it->handle) SDL_DestroyTexture(it->handle);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        if (list.empty()) {
            texture->rendererHandle = nullptr;
            texture->destroyHandle = nullptr;
            delete copies;
        }
    }
    _textures.clear();
    for (SDLTarget* target : _targets) {
        if (target->texture) SDL_DestroyTexture(target->texture);
        delete target;
    }
    _targets.clear();
    if (_frameTarget) {
        SDL_DestroyTexture(_frameTarget->texture);
        delete _frameTarget;
    }
    if (_whiteTexture) SDL_DestroyTexture(_whiteTexture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

// Output ---------------------------------------------------------------------

Size SDLRenderer::getOutputSize() const {
    // A pushed target decides the size first, then the off-screen surface; only a window without a
    // pushed target asks SDL.
    if (const SDLTarget* target = _outputs.back().target) {
        return Size(float(target->width), float(target->height));
    }
    if (_surface) return Size(float(_surface->w), float(_surface->h));
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return Size(float(w), float(h));
}

// Makes the frame texture match the window's size. It leaves SDL's target unbound, so beginFrame
// has to call bindTarget afterwards.
void SDLRenderer::ensureFrameTarget() {
    if (!_window || !SDL_RenderTargetSupported(_renderer)) return;
    // With a target bound the renderer reports the target's size: unbind the
    // last frame's texture first, or it would never follow a resized window
    // (the old picture stretched over the new shape).
    SDL_SetRenderTarget(_renderer, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    if (_frameTarget && _frameTarget->width == w && _frameTarget->height == h) return;
    if (_frameTarget) {
        SDL_DestroyTexture(_frameTarget->texture);
        delete _frameTarget;
        _frameTarget = nullptr;
    }
    // With no area there is nothing to allocate; _frameTarget stays null and the frame is drawn
    // straight to the window.
    if (w <= 0 || h <= 0) return;
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        logWarning("SDLRenderer: no frame texture (%s); screenshots read the window",
                   SDL_GetError());
        return;
    }
    // The finished frame has to replace the window's content, alpha included, not blend with it.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    _frameTarget = new SDLTarget(texture, w, h);
}

// Null selects the base output: the frame texture if there is one, otherwise the window or
// surface. Callers follow with applyClip, because switching SDL's target does not carry the
// current clip along.
void SDLRenderer::bindTarget(SDLTarget* target) {
    SDL_Texture* texture =
        target ? target->texture : (_frameTarget ? _frameTarget->texture : nullptr);
    if (SDL_SetRenderTarget(_renderer, texture) != 0) {
        logError("SDLRenderer: cannot switch drawing target: %s", SDL_GetError());
    }
}

// Starts from a clean stack: targets and clips still pushed from the previous frame are discarded.
void SDLRenderer::beginFrame(const Color4B& clearColor) {
    // Leftover geometry belongs to the output still bound, so it is sent before the stack is
    // reset. The statistics are zeroed later and do not count it.
    flush();
    _outputs.assign(1, OutputState{});
    ensureFrameTarget();
    bindTarget(nullptr);
    applyClip();
    _stats = Stats{};
    clear(clearColor);
}

// Off-screen renderers only need the flush, since they have no window to present.
void SDLRenderer::endFrame() {
    flush();
    if (!_window) return;
    if (_frameTarget) {
        // The frame texture cannot be copied while it is the target, and a remaining clip would
        // cut the copy, so both are lifted.
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_RenderCopy(_renderer, _frameTarget->texture, nullptr, nullptr);
        SDL_RenderPresent(_renderer);
        // Binds the previous output again, so the finished picture can still be read with
        // readPixels after it was presented.
        bindTarget(_outputs.back().target);
        applyClip();
    } else {
        SDL_RenderPresent(_renderer);
    }
}

void SDLRenderer::clear(const Color4B& color) {
    // Geometry queued earlier would otherwise be drawn on top of the cleared output.
    flush();
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
}

// Textures -------------------------------------------------------------------

SDL_Texture* SDLRenderer::textureFor(Texture2D* texture) {
    auto* copies = static_cast<TextureCopies*>(texture->rendererHandle);
    if (!copies) {
        copies = new TextureCopies{texture, {}};
        texture->rendererHandle = copies;
        texture->destroyHandle = &destroyTextureCopies;
    }
    TextureCopy* copy = nullptr;
    for (TextureCopy& candidate : copies->copies) {
        if (candidate.owner == this) {
            copy = &candidate;
            break;
        }
    }
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    if (w <= 0 || h <= 0) return nullptr;

    if (copy && copy->generation == texture->generation()) {
        if (copy->handle && copy->smooth != texture->isSmooth()) {
            // Queued triangles were submitted under the old filter, and the setting applies to the
            // whole SDL texture, so they are drawn before it changes.
            if (copy->handle == _pendingTexture) flush();
            SDL_SetTextureScaleMode(
                copy->handle, texture->isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            copy->smooth = texture->isSmooth();
        }
        return copy->handle;  // null: making it failed for this generation, already logged
    }

    if (copy && copy->handle) {
        // Triangles already queued must show the old pixels, and the handle may be destroyed
        // below.
        if (copy->handle == _pendingTexture) flush();
        // At the same size the pixels are replaced in place, with w * 4 bytes per row of RGBA. A
        // new size or a failed update drops the handle and makes another.
        if (copy->width == w && copy->height == h &&
            SDL_UpdateTexture(copy->handle, nullptr, texture->getRGBA().data(), w * 4) == 0) {
            copy->generation = texture->generation();
            texture->releasePixels();
            return copy->handle;
        }
        SDL_DestroyTexture(copy->handle);
        copy->handle = nullptr;
    }
    if (!copy) {
        copies->copies.push_back(TextureCopy{this});
        // The pointer is taken after push_back, which can move the vector's elements.
        copy = &copies->copies.back();
        // Lets the destructor find the textures whose records still name this renderer.
        _textures.insert(texture);
    }
    // Recorded before the upload is tried. If it fails, the handle stays null under this
    // generation, and later draws return early without another attempt until the texture changes.
    copy->generation = texture->generation();
    copy->width = w;
    copy->height = h;
    copy->smooth = texture->isSmooth();
    SDL_Texture* handle =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!handle || SDL_UpdateTexture(handle, nullptr, texture->getRGBA().data(), w * 4) != 0) {
        logError("SDLRenderer: cannot upload texture '%s' (%dx%d): %s; it is not drawn",
                 texture->getSourcePath().c_str(), w, h, SDL_GetError());
        if (handle) SDL_DestroyTexture(handle);
        return nullptr;
    }
    SDL_SetTextureScaleMode(handle, copy->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    copy->handle = handle;
    texture->releasePixels();  // the renderer has them now
    return handle;
}

// Vertex colours multiply the texture, so one white pixel leaves them unchanged and flat shapes
// use the same path as textured ones. A failed attempt is repeated on the next call.
SDL_Texture* SDLRenderer::whiteTexture() {
    if (_whiteTexture) return _whiteTexture;
    _whiteTexture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const uint8_t white[4] = {255, 255, 255, 255};
    if (!_whiteTexture || SDL_UpdateTexture(_whiteTexture, nullptr, white, 4) != 0) {
        logError("SDLRenderer: cannot make the flat-colour texture: %s", SDL_GetError());
        if (_whiteTexture) SDL_DestroyTexture(_whiteTexture);
        _whiteTexture = nullptr;
    }
    return _whiteTexture;
}

// Called while the texture's record is being destroyed. The handle may be null after a failed
// upload, but the entry in _textures still has to go.
void SDLRenderer::forgetTexture(Texture2D* texture, SDL_Texture* handle) {
    if (handle) {
        if (handle == _pendingTexture) flush();
        SDL_DestroyTexture(handle);
    }
    _textures.erase(texture);
}

// Drawing --------------------------------------------------------------------

void SDLRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, BlendMode blend) {
    // An empty clip returns before textureFor, so a texture that would be invisible is not
    // uploaded either.
    if (!vertices || vertexCount < 3 || _clipEmpty) return;
    if (indices) {
        if (!indexedTrianglesValid("SDLRenderer", indices, indexCount, vertexCount)) return;
    }
    // Has to come before the batch is compared or extended, because textureFor may flush.
    SDL_Texture* handle = texture ? textureFor(texture) : whiteTexture();
    if (!handle) return;
    // A call larger than the limit is still accepted: the earlier batch is flushed and the call
    // starts a new one.
    if (handle != _pendingTexture || blend != _pendingBlend ||
        _pendingVertices.size() + static_cast<size_t>(vertexCount) > kMaxPendingVertices) {
        flush();
        _pendingTexture = handle;
        _pendingBlend = blend;
    }
    // Indices count from the caller's first vertex, while the batch may already hold others. With
    // 4 vertices queued, the caller's index 2 becomes 6.
    const int base = static_cast<int>(_pendingVertices.size());
    for (int i = 0; i < vertexCount; ++i) {
        Vertex v = vertices[i];
        v.texCoord.x = clamp01(v.texCoord.x);
        v.texCoord.y = clamp01(v.texCoord.y);
        _pendingVertices.push_back(v);
    }
    // SDL's software renderer turns triangle pairs that make an axis-aligned
    // rectangle into rectangle copies and fills, which ignore the blend mode
    // of flat colour and draw textures stored turned 90° as flipped. Such
    // triangles are split so that no two of them make a rectangle.
    const bool splitAll = _software && !texture;
    // Leftovers that make no full triangle are ignored: 8 indices draw two triangles.
    const int count = indices ? indexCount - indexCount % 3 : vertexCount - vertexCount % 3;
    for (int i = 0; i < count; i += 3) {
        if (indices) {
            appendTriangle(vertices, base, indices[i], indices[i + 1], indices[i + 2], splitAll);
        } else {
            appendTriangle(vertices, base, i, i + 1, i + 2, splitAll);
        }
    }
}

// Expects the caller's vertices to be in _pendingVertices from base on. The test for turned
// textures reads the caller's array, while the split uses the queued copies with their clamped
// coordinates.
void SDLRenderer::appendTriangle(const Vertex* vertices, int base, int i0, int i1, int i2,
                                 bool split) {
    if (!split) split = _software && isTextureTransposed(vertices[i0], vertices[i1], vertices[i2]);
    if (!split) {
        _pendingIndices.push_back(base + i0);
        _pendingIndices.push_back(base + i1);
        _pendingIndices.push_back(base + i2);
        return;
    }
    // Three triangles around the centre: no two of them make a rectangle.
    const Vertex& a = _pendingVertices[static_cast<size_t>(base) + static_cast<size_t>(i0)];
    // These references are invalid once push_back moves the storage, so the centre is computed
    // completely before it is added.
    const Vertex& b = _pendingVertices[static_cast<size_t>(base) + static_cast<size_t>(i1)];
    const Vertex& c = _pendingVertices[static_cast<size_t>(base) + static_cast<size_t>(i2)];
    Vertex centre = a;
    centre.position = (a.position + b.position + c.position) / 3.0f;
    centre.texCoord = (a.texCoord + b.texCoord + c.texCoord) / 3.0f;
    // The channels are summed as int, so they do not overflow a byte: 255, 255 and 0 give 510 / 3
    // = 170.
    centre.color = Color4B{static_cast<uint8_t>((a.color.r + b.color.r + c.color.r) / 3),
                           static_cast<uint8_t>((a.color.g + b.color.g + c.color.g) / 3),
                           static_cast<uint8_t>((a.color.b + b.color.b + c.color.b) / 3),
                           static_cast<uint8_t>((a.color.a + b.color.a + c.color.a) / 3)};
    const int m = static_cast<int>(_pendingVertices.size());
    _pendingVertices.push_back(centre);
    // A split triangle adds one vertex and nine indices, as (m, a, b), (m, b, c) and (m, c, a),
    // which keeps the winding of the original.
    const int corners[3] = {base + i0, base + i1, base + i2};
    for (int k = 0; k < 3; ++k) {
        _pendingIndices.push_back(m);
        _pendingIndices.push_back(corners[k]);
        _pendingIndices.push_back(corners[(k + 1) % 3]);
    }
}

// Draws the batch with the target and clip that SDL has at this moment, which is why callers flush
// before changing either.
void SDLRenderer::flush() {
    // Vertices can be queued without indices, when a call passes fewer than three indices; they
    // are discarded.
    if (_pendingIndices.empty()) {
        _pendingVertices.clear();
        return;
    }
    // The blend mode is a property of the SDL texture, so it is set for each batch, as another
    // batch may have left a different one.
    SDL_SetTextureBlendMode(_pendingTexture, toSDL(_pendingBlend));
    const Vertex* v = _pendingVertices.data();
    const int stride = static_cast<int>(sizeof(Vertex));
    // Position, colour and texture coordinates are interleaved in Vertex, so SDL gets the address
    // of each in the first vertex and steps by the size of a whole Vertex.
    const int result = SDL_RenderGeometryRaw(
        _renderer, _pendingTexture, &v->position.x, stride,
        reinterpret_cast<const SDL_Color*>(&v->color), stride,
        _pendingTexture ? &v->texCoord.x : nullptr, stride,
        static_cast<int>(_pendingVertices.size()), _pendingIndices.data(),
        static_cast<int>(_pendingIndices.size()), static_cast<int>(sizeof(int)));
    if (result != 0) logDebug("SDLRenderer: geometry not drawn: %s", SDL_GetError());
    // Counts submitted batches, including one that SDL refused.
    ++_stats.geometryCalls;
    _stats.triangles += static_cast<unsigned>(_pendingIndices.size() / 3);
    _pendingVertices.clear();
    _pendingIndices.clear();
}

// Clipping -------------------------------------------------------------------

void SDLRenderer::pushClip(const Rect& outputRect) {
    flush();
    auto& clips = _outputs.back().clips;
    Rect clip = outputRect;
    if (clip.size.width < 0.0f) clip.size.width = 0.0f;
    if (clip.size.height < 0.0f) clip.size.height = 0.0f;
    if (!clips.empty()) clip = clips.back().intersectionWithRect(clip);
    clips.push_back(clip);
    applyClip();
}

void SDLRenderer::popClip() {
    // What was queued under this clip has to be drawn before the clip is lifted.
    flush();
    auto& clips = _outputs.back().clips;
    if (clips.empty()) {
        logDebug("SDLRenderer: popClip with no clip pushed");
        return;
    }
    clips.pop_back();
    applyClip();
}

void SDLRenderer::applyClip() {
    const auto& clips = _outputs.back().clips;
    if (clips.empty()) {
        _clipEmpty = false;
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const Rect& clip = clips.back();
    // Edges are rounded, not sizes, so clips that meet stay joined: one ending at 20.4 and one
    // starting there both use 20. A clip from 10.4 to 20.6 covers 10 to 21, which is 11 pixels.
    const int x0 = roundEdge(clip.getMinX());
    const int y0 = roundEdge(clip.getMinY());
    const int x1 = roundEdge(clip.getMaxX());
    const int y1 = roundEdge(clip.getMaxY());
    // SDL treats an empty clip rectangle as no clip at all, so an empty
    // intersection is kept here and drawing is skipped instead.
    _clipEmpty = x1 <= x0 || y1 <= y0;
    if (_clipEmpty) return;
    const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(_renderer, &rect);
}

// Targets --------------------------------------------------------------------

SDLRenderer::Target* SDLRenderer::createTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        logError("SDLRenderer: target size %dx%d is not usable", width, height);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        logError("SDLRenderer: cannot create a %dx%d target: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    auto* target = new SDLTarget(texture, width, height);
    // Must precede pushTarget, which ignores targets that are not in this list.
    _targets.push_back(target);
    pushTarget(target);
    // A new target texture has undefined content, so it is made fully transparent. The push and
    // pop put the previous output and its clips back.
    clear(Color4B{0, 0, 0, 0});
    popTarget();
    return target;
}

void SDLRenderer::destroyTarget(Target* base) {
    if (!base) return;
    // Searching by address means that an unknown or already destroyed target is ignored without
    // being read.
    auto it = std::find(_targets.begin(), _targets.end(), base);
    if (it == _targets.end()) return;
    SDLTarget* target = *it;
    flush();
    bool bound = false;
    // Starts after the base entry, which has to stay. The target may have been pushed more than
    // once, so each entry for it is removed, along with its clips.
    for (auto out = _outputs.begin() + 1; out != _outputs.end();) {
        if (out->target == target) {
            out = _outputs.erase(out);
            bound = true;
        } else {
            ++out;
        }
    }
    // SDL is moved to the remaining output before the texture is destroyed.
    if (bound) {
        bindTarget(_outputs.back().target);
        applyClip();
    }
    SDL_DestroyTexture(target->texture);
    delete target;
    _targets.erase(it);
}

void SDLRenderer::pushTarget(Target* base) {
    auto it = std::find(_targets.begin(), _targets.end(), base);
    if (!base || it == _targets.end()) return;
    SDLTarget* target = *it;
    flush();
    // The outer output keeps its own clips below this entry, and popTarget brings them back into
    // force.
    _outputs.push_back(OutputState{target, {}});
    bindTarget(target);
    applyClip();
}

void SDLRenderer::popTarget() {
    flush();
    // The base output must remain, so an unmatched pop changes nothing.
    if (_outputs.size() <= 1) {
        logDebug("SDLRenderer: popTarget with no target pushed");
        return;
    }
    _outputs.pop_back();
    bindTarget(_outputs.back().target);
    applyClip();
}

// Read-back ------------------------------------------------------------------

bool SDLRenderer::readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) {
    // Queued triangles are not in the pixels until they are sent.
    flush();
    const Size output = getOutputSize();
    ReadBackArea area;
    if (!beginReadBack("SDLRenderer", outputRect, static_cast<int>(output.width),
                       static_cast<int>(output.height), rgba, area)) {
        return false;
    }
    // A rectangle entirely off the output counts as success, and rgba stays as beginReadBack left
    // it.
    if (!area.onOutput()) return true;

    const int iw = area.x1 - area.x0;
    const int ih = area.y1 - area.y0;
    // Only the part on the output is read, into a tightly packed buffer of iw * 4 bytes per row;
    // place then puts it into the caller's rectangle.
    std::vector<uint8_t> inside(static_cast<size_t>(iw) * static_cast<size_t>(ih) * 4);
    const SDL_Rect rect{area.x0, area.y0, iw, ih};
    if (SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_RGBA32, inside.data(), iw * 4) !=
        0) {
        logError("SDLRenderer: cannot read pixels back: %s", SDL_GetError());
        // On failure the caller gets an empty buffer, not a partly filled one.
        rgba.clear();
        return false;
    }
    area.place(inside.data(), static_cast<size_t>(iw) * 4, false, rgba);
    return true;
}

}  // namespace engine
