/*
 * Gives each ad format the lower-case name used in log lines and error texts, or "unknown" for any
 * other value.
 */
#include "engine/sdk/AdFormat.h"

namespace offroad {

const char* toString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app open";
        case AdFormat::Banner:
            return "banner";
    }
    return "unknown";
}

}  // namespace offroad
