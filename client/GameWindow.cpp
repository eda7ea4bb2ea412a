/*
 * Joins a running game to an SDL window: events become game input and canvas presses, and each
 * frame is drawn as the 3D scene first, then the canvas, then the ImGui panels. The canvas layout
 * made by one render is kept and used to test the presses that arrive before the next, so input
 * lands on what was last shown. Polling and rendering both attach the runtime first, which hooks
 * up the log sinks, starts the physics timing and tells the game the screen size. Without a
 * runtime, the window can still show a plain message until it is closed.
 */
#include "client/GameWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <sstream>

#include "client/CanvasDrawer.h"
#include "client/ClientError.h"
#include "client/FrameTiming.h"
#include "client/Window.h"
#include "client/audio/AudioOutput.h"
#include "client/gl/SceneDrawer.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Runtime.h"

namespace offroad {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 40.0f;
constexpr std::size_t kLogPanelLines = 6;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Latin with the Turkish letters (ğ ı ş İ live in Latin Extended-A).
const ImWchar* glyphRanges() {
    // Inclusive first-and-last pairs ended by a zero. Static because ImGui keeps the pointer and
    // reads it later, when the font atlas is built.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2026, 0};
    return ranges;
}

// Lower-cases SDL's name for the key, so "Left Shift" becomes "left shift". Press, release and
// shortcuts share this form; a press and its release must agree on it.
std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

// Keeps the newest lines that are not plain information: a seventh pushes out the first.
void GameWindow::Problems::write(const LogRecord& record) {
    if (record.level == LogLevel::Info) return;
    lines.push_back(record.category + ": " + record.text);
    if (lines.size() > kLogPanelLines) lines.erase(lines.begin());
}

GameWindow::GameWindow(const Options& options, std::ostream& notices) : options_(options) {
    // Fingers are handled as fingers; the mouse copies SDL would make of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window comes first because the scene drawer and the ImGui backend need its OpenGL
    // context.
    window_ = std::make_unique<Window>("offroad", options.width, options.height);
    scene_ = std::make_unique<SceneDrawer>();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its panel layout to a file.
    io.IniFilename = nullptr;
    // The first font added is ImGui's default, so the panels use this small one. The large one
    // below is for the canvas, which scales it to each text's size.
    io.Fonts->AddFontFromFileTTF(kFontFile, 16.0f, nullptr, glyphRanges());
    font_ = io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels, nullptr, glyphRanges());
    if (!font_) {
        notices << "offroad: the font " << kFontFile
                << " is missing (Debian package fonts-dejavu-core); texts use the built-in one\n";
        io.Fonts->Clear();
        font_ = io.Fonts->AddFontDefault();
    }
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_->handle(), window_->glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    canvasDrawer_ = std::make_unique<CanvasDrawer>(font_);
    if (options.sound) {
        try {
            audio_ = std::make_unique<AudioOutput>(options.content / "audio");
        } catch (const ClientError& e) {
            notices << "offroad: " << e.what() << "; the game plays without sound\n";
        }
    }
}

// The order matters: the ImGui backends shut down while their context still exists, and the scene
// drawer goes while the window, and so its OpenGL context, is still there.
GameWindow::~GameWindow() {
    audio_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    scene_.reset();
}

void GameWindow::attach(Runtime& runtime) {
    // Called on every poll and render, so a repeat for the same runtime must return here or the
    // sinks would be added again.
    if (attached_ == &runtime) return;
    attached_ = &runtime;
    runtime.log().addSink(&problems_);
    runtime.log().addSink(&inspector_);
    physicsSeconds(runtime);
    Screen& screen = runtime.service<Screen>();
    screen.width = window_->width();
    screen.height = window_->height();
}

void GameWindow::resize(int width, int height) {
    window_->resize(width, height);
}

// SDL reports the mouse in window units, which on a dense display are larger than pixels: in a
// window 800 units wide with 1600 pixels, x = 100 becomes 200. A side of zero length keeps a
// factor of 1 rather than dividing by zero.
Vec2 GameWindow::toPixels(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->handle(), &w, &h);
    const float sx = w > 0 ? static_cast<float>(window_->width()) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(window_->height()) / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

bool GameWindow::pollEvents(Runtime& runtime) {
    attach(runtime);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(runtime, e);
    return !closed_;
}

void GameWindow::handle(Runtime& runtime, const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    Input& input = runtime.service<Input>();
    const float h = static_cast<float>(window_->height());
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Screen& screen = runtime.service<Screen>();
                screen.width = window_->width();
                screen.height = window_->height();
            }
            return;
        case SDL_KEYDOWN:
            // A held key counts as one press, so the system's repeats are dropped.
            if (e.key.repeat) return;
            if (e.key.keysym.sym == SDLK_F1) {
                inspector_.visible = !inspector_.visible;
            } else if (e.key.keysym.sym == SDLK_F11) {
                window_->toggleFullScreen();
            } else if (!io.WantCaptureKeyboard) {
                const std::string key = keyName(e.key.keysym.sym);
                input.pressKey(key);
                clickShortcut(key, nodes_);
            }
            return;
        case SDL_KEYUP:
            // Sent even while a panel has the keyboard, or a key pressed in the game and let go
            // over a panel would stay down.
            input.releaseKey(keyName(e.key.keysym.sym));
            return;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || io.WantCaptureMouse) return;
            // Remembers that this press began outside the panels, so its moves and release are
            // followed even when the mouse crosses one.
            mouseOnCanvas_ = true;
            pointerDown(runtime, 0, toPixels(e.button.x, e.button.y));
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !mouseOnCanvas_) return;
            mouseOnCanvas_ = false;
            pointerUp(runtime, 0, toPixels(e.button.x, e.button.y));
            return;
        case SDL_MOUSEMOTION:
            if (mouseOnCanvas_) pointerMove(runtime, 0, toPixels(e.motion.x, e.motion.y));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window, from 0 to 1.
            const Vec2 at(e.tfinger.x * static_cast<float>(window_->width()), e.tfinger.y * h);
            // Shifted by one because pointer 0 is the mouse; finger 0 becomes pointer 1.
            const std::int64_t id = e.tfinger.fingerId + 1;
            if (e.type == SDL_FINGERDOWN) pointerDown(runtime, id, at);
            if (e.type == SDL_FINGERUP) pointerUp(runtime, id, at);
            if (e.type == SDL_FINGERMOTION) pointerMove(runtime, id, at);
            return;
        }
        default:
            return;
    }
}

// The game's pointer counts from the lower left, as touch screens report to it; the canvas from
// the upper left, as the window does. The first finger down (or the mouse) is the primary one.
void GameWindow::pointerDown(Runtime& runtime, std::int64_t id, const Vec2& at) {
    Input& input = runtime.service<Input>();
    const bool onCanvas = pointer_.press(id, at, nodes_);
    // The first pointer down becomes primary even when it lands on a control, so a second finger
    // cannot start a camera drag until the first lifts. Heights are flipped for the game: in a
    // window 720 pixels high, 700 from the top becomes 20 from the bottom.
    if (primaryFinger_ < 0) {
        primaryFinger_ = id;
        // A press on a control is not the start of a camera drag.
        if (!onCanvas) input.pressPointer({at.x, static_cast<float>(window_->height()) - at.y});
    }
}

void GameWindow::pointerMove(Runtime& runtime, std::int64_t id, const Vec2& at) {
    pointer_.move(id, at, nodes_);
    if (id == primaryFinger_) {
        runtime.service<Input>().movePointer({at.x, static_cast<float>(window_->height()) - at.y});
    }
}

void GameWindow::pointerUp(Runtime& runtime, std::int64_t id, const Vec2& at) {
    pointer_.release(id, at, nodes_);
    if (id == primaryFinger_) {
        primaryFinger_ = -1;
        // A primary press that landed on the canvas was never passed on as a pointer press, so
        // there may be nothing to release.
        if (runtime.service<Input>().pointerHeld()) runtime.service<Input>().releasePointer();
    }
}

// Taking the physics time also resets it, so call this once per frame. The rest of the frame
// counts as game time: 16 ms with 5 ms of physics leaves 11 ms.
void GameWindow::frameTook(Runtime& runtime, double seconds) {
    frameSeconds_ = seconds;
    times_.physics = physicsSeconds(runtime);
    times_.game = std::max(0.0, seconds - times_.physics);
}

void GameWindow::render(Runtime& runtime) {
    attach(runtime);
    const int w = window_->width(), h = window_->height();
    if (audio_) audio_->sync(runtime);
    auto start = std::chrono::steady_clock::now();
    scene_->draw(runtime, w, h);
    // OpenGL queues its work, so without this wait the time covers little more than issuing the
    // commands. Waiting slows the frame, hence the option.
    if (options_.exactTimes) glFinish();
    times_.scene = secondsSince(start);
    start = std::chrono::steady_clock::now();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    nodes_ = layoutCanvases(runtime, w, h);
    // The background list lies behind all ImGui windows, so the panels stay readable over the
    // canvas.
    canvasDrawer_->draw(*ImGui::GetBackgroundDrawList(), nodes_, pointer_.held());
    drawLogPanel();
    inspector_.draw(runtime, frameSeconds_, times_.physics);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (options_.exactTimes) glFinish();
    times_.canvas = secondsSince(start);
}

void GameWindow::present(Runtime& runtime) {
    render(runtime);
    window_->swap();
}

void GameWindow::showUntilClosed(const std::string& text) {
    std::istringstream lines(text);
    // Added directly, without the trimming that log records get, so a longer message keeps all its
    // lines.
    for (std::string line; std::getline(lines, line);)
        problems_.lines.push_back(line);
    while (!closed_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_QUIT ||
                (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
                closed_ = true;
        }
        glViewport(0, 0, window_->width(), window_->height());
        glClearColor(0.09f, 0.11f, 0.14f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        drawLogPanel();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        window_->swap();
        // Nothing moves here, so a short sleep keeps the loop from using a whole processor core.
        SDL_Delay(30);
    }
}

void GameWindow::drawLogPanel() {
    if (problems_.lines.empty()) return;
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot (0, 1) pins the panel's lower left corner, so it grows upwards as lines are added.
    ImGui::SetNextWindowPos(ImVec2(10, io.DisplaySize.y - 10), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Log", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    // Each line is passed as an argument to "%s", so a percent sign in a log text is not read as a
    // format.
    for (const std::string& line : problems_.lines)
        ImGui::TextColored(ImVec4(1.0f, 0.55f, 0.45f, 1.0f), "%s", line.c_str());
    ImGui::End();
}

// Returns an empty string on success, otherwise a message to show.
std::string GameWindow::screenshot(Runtime& runtime, const std::filesystem::path& file) {
    render(runtime);
    const int w = window_->width(), h = window_->height();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                      3);
    // Packs rows without padding, to match the buffer: at a width of 101 a row is 303 bytes, which
    // the default alignment of 4 would pad to 304.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // Read before the swap, since the back buffer's contents are undefined after it.
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    window_->swap();
    if (file.has_parent_path()) {
        // A failure here is not reported on its own; the write below then fails and returns the
        // message.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    // OpenGL returns the bottom row first, while a PNG starts at the top.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.string().c_str(), w, h, 3, pixels.data(), w * 3))
        return "could not write " + file.string();
    return {};
}

}  // namespace offroad
