/*
 * Creates and frees a cairo image surface together with the context that draws on it. Ownership
 * can move but is not shared: a moved-from canvas holds null pointers and a zero size, so its
 * destructor frees nothing. Code that writes pixels directly calls data(), steps through rows by
 * stride(), then calls markDirty() before cairo draws again.
 */
#include "Canvas.h"

#include <stdexcept>
#include <utility>

namespace art {

Canvas::Canvas(int width, int height) : _width(width), _height(height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo could not create a surface");
    }
    _cr = cairo_create(_surface);
    // Unhinted outlines keep text identical whatever the fontconfig defaults.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(_cr, options);
    cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
    reset();
}

Canvas::Canvas(Canvas&& other) noexcept
    : _surface(std::exchange(other._surface, nullptr)),
      _cr(std::exchange(other._cr, nullptr)),
      _width(std::exchange(other._width, 0)),
      _height(std::exchange(other._height, 0)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without the self-check, reset() would free the very handles that are about to be taken over.
    if (this != &other) {
        reset();
        _surface = std::exchange(other._surface, nullptr);
        _cr = std::exchange(other._cr, nullptr);
        _width = std::exchange(other._width, 0);
        _height = std::exchange(other._height, 0);
    }
    return *this;
}

// Leaves the size alone, since its callers either overwrite it or are the destructor. Nulling the
// pointers lets it run twice without a double free.
void Canvas::reset() {
    if (_cr) cairo_destroy(_cr);
    if (_surface) cairo_surface_destroy(_surface);
    _cr = nullptr;
    _surface = nullptr;
}

unsigned char* Canvas::data() const {
    cairo_surface_flush(_surface);
    return cairo_image_surface_get_data(_surface);
}

int Canvas::stride() const {
    return cairo_image_surface_get_stride(_surface);
}

void Canvas::markDirty() {
    cairo_surface_mark_dirty(_surface);
}

}  // namespace art
