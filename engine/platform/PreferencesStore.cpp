#include "engine/platform/PreferencesStore.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace offroad {

// A key read as the other type reads as the default: the store keeps integers and floats apart,
// and a float setting misread as an integer must not silently become a truncated number.
int PreferencesStore::getInt(std::string_view key, int defaultValue) const {
    auto stored = read(key);
    if (!stored) return defaultValue;
    if (auto* i = std::get_if<int>(&*stored)) return *i;
    reportTypeMismatch(key, "an integer");
    return defaultValue;
}

float PreferencesStore::getFloat(std::string_view key, float defaultValue) const {
    auto stored = read(key);
    if (!stored) return defaultValue;
    if (auto* f = std::get_if<float>(&*stored)) return *f;
    reportTypeMismatch(key, "a float");
    return defaultValue;
}

std::string describe(const PreferencesStore::Stored& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    return fmt::format("{}f", std::get<float>(value));
}

void PreferencesStore::reportWrite(std::string_view key, const Stored& value) const {
    if (eventLog_) eventLog_->event("prefs", fmt::format("set {} = {}", key, describe(value)));
}

void PreferencesStore::reportDelete(std::string_view key) const {
    if (eventLog_) eventLog_->event("prefs", fmt::format("delete {}", key));
}

void PreferencesStore::reportTypeMismatch(std::string_view key, const char* wanted) const {
    if (eventLog_) {
        eventLog_->write(LogLevel::Warning, "prefs",
                         fmt::format("{} holds another type than {}; reading the default", key, wanted));
    }
}

}  // namespace offroad
