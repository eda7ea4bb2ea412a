#pragma once

#include <string>

struct SDL_Window;

namespace offroad {

// The game's window with its OpenGL 3.3 core context. Opening it throws ClientError naming what
// is missing: a display, or a driver that offers OpenGL 3.3.
class Window {
  public:
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }
    // The drawable size in pixels (what the game sees as its screen).
    int width() const;
    int height() const;
    void toggleFullScreen();
    // As a person dragging its edge would: the size-change event follows through the queue.
    void resize(int width, int height);
    void swap();

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace offroad
