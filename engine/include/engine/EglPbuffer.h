#pragma once
// An OpenGL ES 2 context with a pbuffer surface, made current on the calling
// thread: drawing without a display or window (Mesa's surfaceless EGL
// platform, else the default display). The headless shell draws through the
// OpenGL ES 2 renderer on one; tests and benchmarks use it the same way.

#include <memory>
#include <string>

namespace engine {

class EglPbuffer {
  public:
    /// A width x height pbuffer with an RGBA8 OpenGL ES 2 context, current
    /// on this thread. Null when this machine offers none; `why` says why.
    static std::unique_ptr<EglPbuffer> create(int width, int height, std::string* why = nullptr);
    ~EglPbuffer();
    EglPbuffer(const EglPbuffer&) = delete;
    EglPbuffer& operator=(const EglPbuffer&) = delete;

    bool makeCurrent();
    bool isCurrent() const;
    /// Leaves no context current on this thread.
    void release();

  private:
    EglPbuffer() = default;
    void* _display = nullptr;
    void* _config = nullptr;
    void* _surface = nullptr;
    void* _context = nullptr;
};

}  // namespace engine
