#pragma once

namespace offroad {

// The ad formats both ad SDK stand-ins serve.
enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner };

const char* toString(AdFormat format);

// Picks the one of four per-format things that belongs to `format`.
template <class T>
T& byFormat(AdFormat format, T& interstitial, T& rewarded, T& appOpen, T& banner) {
    switch (format) {
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::AppOpen:
            return appOpen;
        case AdFormat::Banner:
            break;
    }
    return banner;
}

}  // namespace offroad
