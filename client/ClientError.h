#pragma once

#include <stdexcept>
#include <string>

namespace offroad {

// Something the window needs and this machine lacks (a display, OpenGL 3.3, a font file). The
// message names what is missing, for a person to read, not a stack of library errors.
class ClientError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace offroad
