/*
 * Keeps preferences in an ordered map in memory, so entries come back sorted by key, and reports a
 * write only when it changes the stored value.
 */
#include "engine/core/MemoryPreferences.h"

namespace offroad {

std::optional<PreferencesStore::Stored> MemoryPreferences::read(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPreferences::write(std::string_view key, Stored value) {
    auto it = values_.find(key);
    // Returning before the report keeps a setting rewritten with the same value from filling the
    // event log.
    if (it != values_.end() && sameValue(it->second, value)) return;
    values_.insert_or_assign(std::string(key), value);
    reportWrite(key, value);
}

bool MemoryPreferences::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    reportDelete(key);
    return true;
}

std::vector<std::pair<std::string, PreferencesStore::Stored>> MemoryPreferences::entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace offroad
