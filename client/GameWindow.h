#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/CanvasLayout.h"
#include "client/CanvasPointer.h"
#include "client/Inspector.h"
#include "engine/core/Log.h"

struct ImFont;
union SDL_Event;

namespace offroad {

class AudioOutput;
class CanvasDrawer;
class Runtime;
class SceneDrawer;
class Window;

// Where the time of one presented frame went, in seconds.
struct FrameTimes {
    double game = 0;     // the runtime's frame, less its physics
    double physics = 0;  // the physics simulation inside it
    double scene = 0;    // drawing the 3D view
    double canvas = 0;   // laying out and drawing the UI canvas and panels
};

// The game in a window: SDL events into the runtime's input and canvas, the 3D view, the UI
// canvas, sound, the log panel and the inspector. Knows the engine only.
//
// Opening throws ClientError naming what is missing (display, OpenGL 3.3); a missing audio
// device is told to `notices` and the game plays silent.
class GameWindow {
  public:
    struct Options {
        int width = 1280;
        int height = 720;
        std::filesystem::path content;
        bool sound = true;
        // Waits for the GPU after each part of the drawing, so FrameTimes are true (slower).
        bool exactTimes = false;
    };
    GameWindow(const Options& options, std::ostream& notices);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Before a runtime's first scene (and again after a relaunch): tells it the screen size and
    // listens to its log.
    void attach(Runtime& runtime);
    // Feeds pending window events into the runtime; false once the window was closed.
    bool pollEvents(Runtime& runtime);
    // Whether the inspector lets the game play a frame now.
    bool mayPlayFrame() { return inspector_.takeFrame(); }
    // Notes how long the runtime's last frame took (for the inspector and FrameTimes).
    void frameTook(Runtime& runtime, double seconds);
    // Draws the runtime as it stands and shows it.
    void present(Runtime& runtime);
    // Draws the runtime as it stands and saves the picture as a PNG; returns why not, or empty.
    std::string screenshot(Runtime& runtime, const std::filesystem::path& file);

    // Shows `text` in the log panel over the backdrop until the window is closed: a game that
    // could not start says why where the player looks.
    void showUntilClosed(const std::string& text);

    // Resizes the window; the game sees the new screen size once pollEvents takes the event.
    void resize(int width, int height);

    const FrameTimes& lastTimes() const { return times_; }
    Inspector& inspector() { return inspector_; }
    const std::vector<CanvasNode>& canvas() const { return nodes_; }

  private:
    // Engine errors and warnings, shown in the window's log panel as well as the terminal.
    struct Problems final : LogSink {
        void write(const LogRecord& record) override;
        std::vector<std::string> lines;
    };
    void handle(Runtime& runtime, const SDL_Event& e);
    void pointerDown(Runtime& runtime, std::int64_t id, const Vec2& at);
    void pointerUp(Runtime& runtime, std::int64_t id, const Vec2& at);
    void pointerMove(Runtime& runtime, std::int64_t id, const Vec2& at);
    void render(Runtime& runtime);
    void drawLogPanel();
    Vec2 toPixels(int x, int y) const;

    Options options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneDrawer> scene_;
    std::unique_ptr<CanvasDrawer> canvasDrawer_;
    std::unique_ptr<AudioOutput> audio_;
    ImFont* font_ = nullptr;
    CanvasPointer pointer_;
    std::vector<CanvasNode> nodes_;
    Inspector inspector_;
    Problems problems_;
    Runtime* attached_ = nullptr;
    bool closed_ = false;
    std::int64_t primaryFinger_ = -1;
    bool mouseOnCanvas_ = false;
    FrameTimes times_;
    double frameSeconds_ = 0;
};

}  // namespace offroad
