// offroad play: the game in a window, with the options of `run`; a playtest script drives the
// window as it drives a headless run.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <memory>
#include <sstream>

#include "app/CommandLine.h"
#include "app/RunGame.h"
#include "engine/scene/Runtime.h"

#ifdef OFFROAD_HAS_CLIENT
#include "client/ClientError.h"
#include "client/GameWindow.h"
#endif

namespace offroad {

namespace {

struct PlayOptions {
    RunOptions run;
    bool bench = false;
    bool mute = false;
};

#ifdef OFFROAD_HAS_CLIENT

using Clock = std::chrono::steady_clock;

// Real frame times above this are a stall (a dragged window), not play.
constexpr double kLongestFrame = 1.0 / 3.0;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Sums of the frame-time split, printed at the end of a --bench run.
struct BenchTotals {
    long frames = 0;
    FrameTimes sum;
    double wall = 0;

    void add(const FrameTimes& t) {
        ++frames;
        sum.game += t.game;
        sum.physics += t.physics;
        sum.scene += t.scene;
        sum.canvas += t.canvas;
    }
    void print(std::ostream& out, int width, int height) const {
        if (frames == 0) return;
        const double n = static_cast<double>(frames);
        out << fmt::format(
            "bench: {} frames at {}x{}: {:.1f} frames per second; per frame game {:.2f} ms, "
            "physics {:.2f} ms, 3D drawing {:.2f} ms, UI drawing {:.2f} ms\n",
            frames, width, height, n / wall, sum.game / n * 1000, sum.physics / n * 1000,
            sum.scene / n * 1000, sum.canvas / n * 1000);
    }
};

// Screen size the run asks for, "WIDTHxHEIGHT"; the window opens at it.
std::pair<int, int> windowSize(const RunOptions& o) {
    int w = 1280, h = 720;
    if (o.conditions.device.screen)
        std::sscanf(o.conditions.device.screen->c_str(), "%dx%d", &w, &h);
    return {w, h};
}

ExitCode playInWindow(const PlayOptions& p, CommandIo& io) {
    const auto [width, height] = windowSize(p.run);
    std::unique_ptr<GameWindow> window;
    try {
        window = std::make_unique<GameWindow>(
            GameWindow::Options{width, height, p.run.content, !p.mute, p.bench}, io.err);
    } catch (const ClientError& e) {
        io.err << "offroad: " << e.what() << '\n';
        return ExitCode::NoWindow;
    }
    BenchTotals bench;
    auto lastFrameEnd = Clock::now();
    RunWindow hooks;
    hooks.attach = [&](Runtime& rt) { window->attach(rt); };
    hooks.afterFrame = [&](Runtime& rt) {
        window->frameTook(rt, since(lastFrameEnd));
        const bool open = window->pollEvents(rt);
        window->present(rt);
        bench.add(window->lastTimes());
        lastFrameEnd = Clock::now();
        return open;
    };
    hooks.screenshot = [&](Runtime& rt, const std::string& file) {
        return window->screenshot(rt, file);
    };
    hooks.play = [&](Runtime& rt, const RunOptions& o) {
        const auto started = Clock::now();
        auto last = started;
        long frames = 0;
        while (window->pollEvents(rt)) {
            if (o.frames && frames >= *o.frames) break;
            if (o.seconds && since(started) >= *o.seconds) break;
            const auto now = Clock::now();
            // A benchmark plays fixed frames, so every run simulates the same game.
            const double real =
                p.bench
                    ? o.conditions.effectiveFrameTime()
                    : std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
            last = now;
            if (window->mayPlayFrame()) {
                const auto frameStart = Clock::now();
                rt.frame(static_cast<float>(real));
                window->frameTook(rt, since(frameStart));
                ++frames;
            }
            window->present(rt);
            bench.add(window->lastTimes());
        }
    };
    const auto started = Clock::now();
    std::ostringstream problems;
    const ExitCode result = runGame(p.run, io.out, problems, &hooks);
    io.err << problems.str();
    // A person who opened the game sees why it could not start; a timed or scripted run ends.
    if (result == ExitCode::Content && !p.run.script && !p.run.frames && !p.run.seconds)
        window->showUntilClosed(problems.str());
    bench.wall = since(started);
    if (p.bench) bench.print(io.out, window->lastTimes().scene >= 0 ? width : width, height);
    return result;
}

#else

ExitCode playInWindow(const PlayOptions&, CommandIo& io) {
    io.err << "offroad: this build has no window (configured with OFFROAD_CLIENT=OFF); "
              "offroad run plays the game headless\n";
    return ExitCode::NoWindow;
}

#endif

}  // namespace

void addPlayCommand(CLI::App& app, CommandIo& io) {
    auto p = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand(
        "play",
        "Play the game in a window (arrows or WASD drive, space brakes, F1 inspects, "
        "F11 full screen)");
    p->run.addOptions(*play);
    play->add_flag("--bench", p->bench,
                   "Play fixed frames and print frames per second with the time split into "
                   "game, physics, 3D drawing and UI drawing");
    play->add_flag("--mute", p->mute, "Play without opening the audio device");
    play->callback([p, &io] { io.result = playInWindow(*p, io); });
}

}  // namespace offroad
