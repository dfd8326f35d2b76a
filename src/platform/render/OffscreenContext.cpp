/*
 * Builds a windowless OpenGL context step by step, from display to config to context, and leaves
 * it current on the calling thread. Each handle goes into State as soon as it exists, so a failing
 * step just returns and the destructor undoes what was reached. Finish and rendererName act on
 * whichever context is current, not necessarily this one.
 */
#include "platform/render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace tk {

struct OffscreenContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error)
{
    // The EGL error is read while the message is built, before the return destroys the half-made
    // object and its own EGL calls replace the error.
    auto fail = [&](const char* what) {
        error = std::string("offscreen OpenGL: ") + what + " (EGL error 0x" + [] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%x", eglGetError());
            return std::string(hex);
        }() + ")";
        return nullptr;
    };
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        return fail("EGL_MESA_platform_surfaceless is not available (install libegl-mesa0 and libgl1-mesa-dri)");

    std::unique_ptr<OffscreenContext> made(new OffscreenContext);
    made->state_ = std::make_unique<State>();
    State& s = *made->state_;
    s.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY)
        return fail("no surfaceless display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(s.display, &major, &minor))
        return fail("eglInitialize failed");
    // EGL starts each thread on OpenGL ES; without this, eglCreateContext would take the
    // attributes as an ES request.
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail("desktop OpenGL is not available through EGL");

    const EGLint configAttributes[] = { EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no match is still a success to EGL, so count is tested too; that failure reports
    // 0x3000, which is EGL_SUCCESS.
    if (!eglChooseConfig(s.display, configAttributes, &config, 1, &count) || count < 1)
        return fail("no suitable EGL config");
    const EGLint contextAttributes[] = { EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE };
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (s.context == EGL_NO_CONTEXT)
        return fail("cannot create an OpenGL 3.3 core context");
    made->MakeCurrent();
    // MakeCurrent drops the result of eglMakeCurrent, so success is judged by what is bound
    // afterwards.
    if (eglGetCurrentContext() != s.context)
        return fail("cannot make the context current");
    return made;
}

OffscreenContext::~OffscreenContext()
{
    if (!state_)
        return;
    if (state_->display != EGL_NO_DISPLAY) {
        // A context that is still current would only be marked for deletion, so it is released
        // first.
        eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (state_->context != EGL_NO_CONTEXT)
            eglDestroyContext(state_->display, state_->context);
        eglTerminate(state_->display);
    }
}

void OffscreenContext::MakeCurrent() { eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context); }

void OffscreenContext::Finish() { glFinish(); }

std::string OffscreenContext::rendererName() const
{
    // glGetString gives null when no context is current, and a std::string must not be built from
    // null.
    auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

} // namespace tk
