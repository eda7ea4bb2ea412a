/*
 * Implements the typed reads, change reports and warnings on top of the virtual read that a
 * concrete store provides. A getter looks its key up once and accepts only the type it asks for; a
 * mismatch warns and gives the default. Writing and removing belong to the derived store, which
 * therefore has to call the report functions itself.
 */
#include "engine/core/PreferencesStore.h"

#include <fmt/format.h>

#include <bit>
#include <cstdint>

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

// The trailing f tells a float from an integer in the log even when its value is whole.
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

bool PreferencesStore::sameValue(const Stored& stored, const Stored& value) {
    // Integer 1 and float 1 count as different, because a typed reader would see the change.
    if (stored.index() != value.index()) return false;
    if (auto* i = std::get_if<int>(&stored)) return *i == std::get<int>(value);
    return std::bit_cast<std::uint32_t>(std::get<float>(stored)) ==
           std::bit_cast<std::uint32_t>(std::get<float>(value));
}

void PreferencesStore::reportTypeMismatch(std::string_view key, const char* wanted) const {
    reportProblemOnce(
        fmt::format("{} holds another type than {}; reading the default", key, wanted));
}

void PreferencesStore::reportProblemOnce(std::string text) const {
    Log* log = problemLog_ ? problemLog_ : eventLog_;
    // The text itself identifies the problem. With no log set it is not remembered, so the warning
    // can still appear once a log exists.
    if (!log || reportedProblems_.contains(text)) return;
    log->write(LogLevel::Warning, "prefs", text);
    reportedProblems_.insert(std::move(text));
}

}  // namespace offroad
