// `offroad play` in a build without the window client (the sanitizer and clang builds).

#include <ostream>

#include "app/PlayInWindow.h"

namespace offroad {

ExitCode playInWindow(const PlayOptions&, CommandIo& io) {
    io.err << "offroad: this build has no window (configured with OFFROAD_CLIENT=OFF); "
              "offroad run plays the game headless\n";
    return ExitCode::NoWindow;
}

}  // namespace offroad
