#pragma once
// An OpenGL ES 2 context with a pbuffer surface, made current on the calling
// thread, for drawing tests and benchmarks without a display (Mesa's
// surfaceless EGL platform, else the default display).

#include <memory>
#include <string>

namespace coral::test {

class EglContext {
  public:
    /// Null when this machine offers no such context; `why` says why.
    static std::unique_ptr<EglContext> create(int width, int height, std::string* why = nullptr);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool makeCurrent();
    /// Leaves no context current on this thread.
    void release();

  private:
    EglContext() = default;
    void* _display = nullptr;
    void* _config = nullptr;
    void* _surface = nullptr;
    void* _context = nullptr;
};

}  // namespace coral::test
