// The window side of `offroad play`: the game's run with a window's hooks over it.

#include "app/PlayInWindow.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>

#include "client/ClientError.h"
#include "client/GameWindow.h"
#include "engine/scene/Runtime.h"

namespace offroad {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Real frame times above this are a stall (a dragged window), not play.
constexpr double kLongestFrame = 1.0 / 3.0;

double since(SteadyClock::time_point t) {
    return std::chrono::duration<double>(SteadyClock::now() - t).count();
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

}  // namespace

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
    auto lastFrameEnd = SteadyClock::now();
    RunWindow hooks;
    hooks.attach = [&](Runtime& rt) { window->attach(rt); };
    hooks.afterFrame = [&](Runtime& rt) {
        window->frameTook(rt, since(lastFrameEnd));
        const bool open = window->pollEvents(rt);
        window->present(rt);
        bench.add(window->lastTimes());
        lastFrameEnd = SteadyClock::now();
        return open;
    };
    hooks.screenshot = [&](Runtime& rt, const std::string& file) {
        return window->screenshot(rt, file);
    };
    hooks.play = [&](Runtime& rt, const RunOptions& o) {
        const auto started = SteadyClock::now();
        auto last = started;
        long frames = 0;
        while (window->pollEvents(rt)) {
            if (o.frames && frames >= *o.frames) break;
            if (o.seconds && since(started) >= *o.seconds) break;
            const auto now = SteadyClock::now();
            // A benchmark plays fixed frames, so every run simulates the same game.
            const double real =
                p.bench
                    ? o.conditions.effectiveFrameTime()
                    : std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
            last = now;
            if (window->mayPlayFrame()) {
                const auto frameStart = SteadyClock::now();
                rt.frame(static_cast<float>(real));
                window->frameTook(rt, since(frameStart));
                ++frames;
            }
            window->present(rt);
            bench.add(window->lastTimes());
        }
    };
    const auto started = SteadyClock::now();
    std::ostringstream problems;
    const ExitCode result = runGame(p.run, io.out, problems, &hooks);
    io.err << problems.str();
    // A person who opened the game sees why it could not start; a timed or scripted run ends.
    if (result == ExitCode::Content && !p.run.script && !p.run.frames && !p.run.seconds)
        window->showUntilClosed(problems.str());
    bench.wall = since(started);
    if (p.bench) bench.print(io.out, width, height);
    return result;
}

}  // namespace offroad
