/*
 * Keeps a list of level names and an index into it; both setters hold the index within the list,
 * which is never empty.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/Runtime.h"

namespace offroad {

QualitySettings::QualitySettings(Runtime& runtime)
    : runtime_(runtime), names_{"Low", "Medium", "High", "Ultra"}, level_(3) {}

void QualitySettings::setNames(std::vector<std::string> names) {
    if (names.empty()) throw std::invalid_argument("a quality list needs at least one level");
    names_ = std::move(names);
    // Going from four names to two moves level 3 to 1, without a log entry.
    level_ = std::min(level_, static_cast<int>(names_.size()) - 1);
}

void QualitySettings::setQualityLevel(int level) {
    const int last = static_cast<int>(names_.size()) - 1;
    const int clamped = std::clamp(level, 0, last);
    if (clamped != level) {
        runtime_.log().write(LogLevel::Warning, "quality",
                             fmt::format("no quality level {}; using {}", level, clamped));
    }
    // Asking for level 7 of four while at level 3 logs the warning but no change event.
    if (clamped == level_) return;
    level_ = clamped;
    runtime_.log().event("quality", fmt::format("quality level {} ({})", level_,
                                                names_[static_cast<std::size_t>(level_)]));
}

}  // namespace offroad
