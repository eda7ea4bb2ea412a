/*
 * Opens a double-buffered SDL window and makes its OpenGL context current on the calling thread,
 * so drawing can start once the constructor returns. Construction either sets both handles or
 * throws, which is why the other methods use them unchecked. What is drawn goes to the back buffer
 * and shows after a swap.
 */
#include "client/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "client/ClientError.h"

namespace offroad {

Window::Window(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw ClientError(std::string("no display: the window cannot open (") + SDL_GetError() +
                          "); offroad run plays the game without one");
    }
    // With nothing to show on, SDL falls back to drawing off screen: nobody would see the game.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw ClientError(
            "no display: neither DISPLAY nor WAYLAND_DISPLAY names one; offroad "
            "run plays the game without one");
    }
    // Core profile 3.3: the drawing keeps to what OpenGL ES 3.0 has as well.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // Copied before the cleanup, since later SDL calls may overwrite the error text. The
        // destructor does not run when a constructor throws, so each failing step undoes the
        // earlier ones itself.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw ClientError("no window: the display refused one with OpenGL (" + why + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw ClientError("no OpenGL 3.3: the graphics driver offers no OpenGL 3.3 core context (" +
                          why + ")");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Interval 0 keeps swaps from waiting for the display's refresh, so this class does not limit
    // the frame rate.
    SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
    int w = 0, h = 0;
    // On a high-DPI display this can exceed the window's size: 1280 units at scale 2 give 2560
    // pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::toggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::resize(int width, int height) {
    // Takes window units, not the pixels width() and height() return.
    SDL_SetWindowSize(window_, width, height);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace offroad
