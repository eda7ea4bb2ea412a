#pragma once

#include <string>

#include "game/ui/LangFile.h"

namespace offroad {

class Runtime;

// The localisation table of one language, read from the text resource "lang". Made afresh for
// every message: messages are rare, so the file is read and parsed each time, and a translator
// sees an edited file take effect on the next message.
class Lang {
  public:
    // With `web` clear the table is read from the text resource and `path` is only passed on to
    // the fallback; with `web` set `path` is the XML text itself.
    Lang(Runtime& runtime, const std::string& path, const std::string& language, bool web);
    virtual ~Lang() = default;

    // Reads the language from the text resource "lang"; a language missing from the file falls
    // back to English once.
    virtual void setLanguage(const std::string& path, const std::string& language);
    // Reads the language from XML text that came from elsewhere; no fallback.
    virtual void setLanguageWeb(const std::string& xmlText, const std::string& language);
    // The key's text, or the empty string (logged) when the table has no such key.
    virtual std::string getString(const std::string& key);

    StringTable Strings;
    std::string textAsset;

  private:
    enum class Outcome { Read, Broken, Missing };
    // Fills Strings from the language element of `file`; a broken file is logged.
    Outcome read(const LangFile& file, const std::string& language);
    void logMissingLanguage(const std::string& language);

    Runtime& runtime_;
};

}  // namespace offroad
