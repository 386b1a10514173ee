#pragma once
// A cairo image surface with its drawing context, owned together. Pictures
// are ARGB32 (premultiplied), the format cairo draws fastest.

#include <cairo.h>

#include <string>

namespace art {

class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return _cr; }
    cairo_surface_t* surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool valid() const { return _surface != nullptr; }

    /// Premultiplied pixels, `stride()` bytes per row. Flushes pending
    /// drawing first; call markDirty() after writing to them.
    unsigned char* data() const;
    int stride() const;
    void markDirty();

  private:
    void reset();

    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    int _width = 0;
    int _height = 0;
};

}  // namespace art
