/*
 * Sets up OpenGL ES 2 drawing without a window, on a pbuffer surface. create() goes through
 * display, client API, configuration, surface, context and makeCurrent() in that order, as each
 * step needs the one before, and returns null with a reason at the first that fails. A finished
 * object owns its surface and context and destroys them; the display stays initialized. EGL keeps
 * the current context per thread, so makeCurrent(), isCurrent() and release() concern the calling
 * thread.
 */
#include "engine/EglPbuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace engine {

namespace {

EGLDisplay openDisplay() {
    // Asked without a display, EGL lists its client extensions, or returns null if it does not
    // support that query.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
                return display;
            }
        }
    }
    // Also reached when the surfaceless display exists but does not initialize.
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<EglPbuffer> EglPbuffer::create(int width, int height, std::string* why) {
    auto fail = [why](const char* message) -> std::unique_ptr<EglPbuffer> {
        if (why) *why = message;
        return nullptr;
    };
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) return fail("no EGL display");
    // eglCreateContext makes a context for the API bound on this thread, so this has to come
    // first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("no OpenGL ES API");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A search that matches nothing still succeeds, with count 0, so both results are tested.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        return fail("no RGBA8 pbuffer configuration");
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) return fail("no pbuffer surface");
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        // No object owns the surface yet, so it is destroyed by hand.
        eglDestroySurface(display, surface);
        return fail("no OpenGL ES 2 context");
    }
    std::unique_ptr<EglPbuffer> result(new EglPbuffer());
    result->_display = display;
    result->_config = config;
    result->_surface = surface;
    result->_context = context;
    // From here `result` owns both handles; on failure its destructor frees them.
    if (!result->makeCurrent()) return fail("cannot make the context current");
    return result;
}

EglPbuffer::~EglPbuffer() {
    // EGL only marks a context for deletion while it is current, so it is let go first.
    if (isCurrent()) release();
    eglDestroyContext(_display, _context);
    eglDestroySurface(_display, _surface);
}

bool EglPbuffer::makeCurrent() {
    return eglMakeCurrent(_display, _surface, _surface, _context) == EGL_TRUE;
}

bool EglPbuffer::isCurrent() const {
    return eglGetCurrentContext() == _context;
}

void EglPbuffer::release() {
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace engine
