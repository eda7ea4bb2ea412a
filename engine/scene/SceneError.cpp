/*
 * Builds the exception's what() text from the problems, one per line, before the list itself is
 * moved into the member.
 */
#include "engine/scene/SceneError.h"

namespace offroad {

namespace {
std::string joinProblems(const std::vector<ContentProblem>& problems) {
    std::string out;
    for (const auto& p : problems) {
        if (!out.empty()) out += '\n';
        out += p.text();
    }
    return out;
}
}  // namespace

SceneError::SceneError(std::vector<ContentProblem> problems)
    : std::runtime_error(joinProblems(problems)), problems_(std::move(problems)) {}

}  // namespace offroad
