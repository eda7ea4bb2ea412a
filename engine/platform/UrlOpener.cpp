/*
 * Sorts a requested address into an accepted Request or a logged refusal. open() checks for bad
 * characters first, then the store prefix, then the web schemes, so the later steps work on text
 * already free of spaces and control characters. Both accepting paths end in accept(), which logs,
 * records and then launches. A refusal logs a warning, returns false and leaves requests_ as it
 * was.
 */
#include "engine/platform/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/Runtime.h"

namespace offroad {

namespace {

constexpr std::string_view kStoreLinkPrefix = "market://details?id=";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Spaces and control characters have no place in an address; a launcher that splits or
// interprets them could be led to open something else.
bool hasUnsafeCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control characters.
        return u <= 0x20 || u == 0x7f;
    });
}

// "scheme://host..." with a host before the first '/', '?' or '#'.
bool isWebAddress(std::string_view address) {
    std::string_view rest;
    if (startsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    return !rest.empty() && rest.find_first_of("/?#") != 0;
}

// A package name: dot-separated parts, each a letter followed by letters, digits or '_', at least
// two parts ("com.maker.game").
bool isPackageName(std::string_view name) {
    int parts = 0;
    std::size_t start = 0;
    // The <= gives a trailing dot one more pass: for "com.maker." start reaches 10, the size, and
    // the empty part is refused. An empty name fails the same way. After a last part that is
    // valid, start is size + 1 and the loop ends.
    while (start <= name.size()) {
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view part = name.substr(start, dot - start);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part.front()))) return false;
        if (!std::all_of(part.begin(), part.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            })) {
            return false;
        }
        ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

}  // namespace

UrlOpener::UrlOpener(Runtime& runtime) : runtime_(runtime) {}

bool UrlOpener::open(std::string_view address) {
    if (hasUnsafeCharacter(address)) {
        refuse(address, "it holds spaces or control characters");
        return false;
    }
    if (startsWithNoCase(address, kStoreLinkPrefix)) {
        return openStorePage(address.substr(kStoreLinkPrefix.size()));
    }
    if (!isWebAddress(address)) {
        refuse(address, "only http and https addresses and store links open");
        return false;
    }
    accept({Kind::Web, std::string(address)});
    return true;
}

bool UrlOpener::openStorePage(std::string_view package) {
    // Callers may come here without passing open(), and this check also turns away spaces and
    // extra link parameters: "com.maker.game&x=1" fails at '&'.
    if (!isPackageName(package)) {
        refuse(std::string(kStoreLinkPrefix) + std::string(package), "it does not name a package");
        return false;
    }
    accept({Kind::StoreLink, std::string(package)});
    return true;
}

void UrlOpener::accept(Request request) {
    runtime_.log().event("url",
                         (request.kind == Kind::Web ? "open " : "store link ") + request.target);
    // Recorded before launching, so a launcher that reads requests() finds this one. The launcher
    // gets the local copy, which stays valid even if it opens another address and the vector
    // regrows.
    requests_.push_back(request);
    if (launcher_) launcher_(request);
}

void UrlOpener::refuse(std::string_view address, std::string_view why) {
    runtime_.log().write(LogLevel::Warning, "url",
                         "refused to open \"" + std::string(address) + "\": " + std::string(why));
}

}  // namespace offroad
