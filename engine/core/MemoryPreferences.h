#pragma once

#include <map>

#include "engine/core/PreferencesStore.h"

namespace offroad {

// A store that lives as long as the process: tests and fresh headless runs.
class MemoryPreferences final : public PreferencesStore {
  public:
    std::optional<Stored> read(std::string_view key) const override;
    void write(std::string_view key, Stored value) override;
    bool remove(std::string_view key) override;
    std::vector<std::pair<std::string, Stored>> entries() const override;
    void clear() override { values_.clear(); }

  private:
    std::map<std::string, Stored, std::less<>> values_;
};

}  // namespace offroad
