#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace offroad {

// One problem in a content file: which file, where in it (a JSON path such as
// "objects[2].components[0].LevelReqs[3]", or a line for text formats) and what is wrong.
struct ContentProblem {
    std::string file;
    std::string where;
    std::string reason;
    // Worth knowing but not a fault: the content still works as it stands.
    bool warning = false;

    std::string text() const { return file + ": " + (where.empty() ? "" : where + ": ") + reason; }
};

// A scene that could not be loaded, with every problem found in it.
class SceneError : public std::runtime_error {
  public:
    explicit SceneError(std::vector<ContentProblem> problems);
    const std::vector<ContentProblem>& problems() const { return problems_; }

  private:
    std::vector<ContentProblem> problems_;
};

}  // namespace offroad
