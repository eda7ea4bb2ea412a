#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace offroad {

class Log;

// The persistent key-value store: a key holds an integer or a float, kept apart. A missing key
// reads as the default the reader names (0 unless it names one). Keys are case-sensitive.
class PreferencesStore {
  public:
    using Stored = std::variant<int, float>;

    virtual ~PreferencesStore() = default;

    virtual std::optional<Stored> read(std::string_view key) const = 0;
    // Writes become visible to every later read at once.
    virtual void write(std::string_view key, Stored value) = 0;
    virtual bool remove(std::string_view key) = 0;
    virtual std::vector<std::pair<std::string, Stored>> entries() const = 0;
    virtual void clear() = 0;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    void setInt(std::string_view key, int value) { write(key, value); }
    void setFloat(std::string_view key, float value) { write(key, value); }
    bool hasKey(std::string_view key) const { return read(key).has_value(); }
    void deleteKey(std::string_view key) { remove(key); }

    // Reports every write and delete to `log` under the "prefs" category; null stops it.
    void setEventLog(Log* log) { eventLog_ = log; }

  protected:
    // True when writing `value` over `stored` would change nothing a reader can see, bit for
    // bit: a float NaN equals itself here, and -0.0 differs from 0.0.
    static bool sameValue(const Stored& stored, const Stored& value);

    void reportWrite(std::string_view key, const Stored& value) const;
    void reportDelete(std::string_view key) const;
    // Reports a key read as the other type than it holds: it reads as the default.
    void reportTypeMismatch(std::string_view key, const char* wanted) const;
    // Warns about the stored data, each distinct line once: the game reads its keys every
    // frame, and a line per frame would bury the log.
    void reportProblemOnce(std::string text) const;
    // Problems go to this log when set, else to the event log.
    void setProblemLog(Log* log) { problemLog_ = log; }

  private:
    Log* eventLog_ = nullptr;
    Log* problemLog_ = nullptr;
    mutable std::set<std::string, std::less<>> reportedProblems_;
};

std::string describe(const PreferencesStore::Stored& value);

}  // namespace offroad
