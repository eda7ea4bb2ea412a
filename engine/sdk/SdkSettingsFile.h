#pragma once

#include <filesystem>

namespace offroad {

class Runtime;

// Reads how the SDK stand-ins of a run behave from a JSON file, so a run or a playtest can make
// ads fail to load, consent be required or sign-in fail:
//   { "advertising": { "initLatency": 1.5, "adSeconds": 5, "watchRewardedToEnd": true,
//                      "interstitial": { "loads": ["fail", "ok"], "loadLatency": 1,
//                                        "failToOpen": false, "neverCloses": false,
//                                        "throwOnShow": false }, ... },
//     "mediation":   { the same, with "failToDisplay" and "neverHides" per format },
//     "consent":     { "latency": 0.3, "consentRequired": true, "formAvailable": true,
//                      "answeredAtShowing": 1, "formSeconds": 2, "failUpdate": false,
//                      "failFormLoad": false, "failFormShow": false },
//     "gameServices": { "signedIn": false, "latency": 0.5, "failSignIn": false,
//                       "failReports": false },
//     "attribution": { "latency": 1, "failConnect": false, "deepLink": { "key": "text" } } }
// Formats are "interstitial", "rewarded", "appOpen" and "banner"; "loads" lists the outcomes of
// successive loads, the last repeating. Anything left out keeps the stand-in's default. Throws
// SceneError naming the file and the place of every problem, and changes nothing then.
void loadSdkSettings(Runtime& runtime, const std::filesystem::path& file);

}  // namespace offroad
