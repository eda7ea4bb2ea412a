// The info text channel with the game's own localisation file: every message reads and parses
// the file, so this is the whole cost a behaviour pays for one "LangThis".
#include <benchmark/benchmark.h>

#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/ui/GetLang.h"
#include "game/ui/Lang.h"
#include "game/ui/typeWriter.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

GameObject& makeInfoText(Runtime& rt) {
    GameObject& info = rt.createObject("InfoText");
    info.addComponent<Text>();
    info.addComponent<GetLang>();
    auto& writer = info.addComponent<typeWriter>();
    writer.parentm = &rt.createObject("Panel", &info.transform()).addComponent<RawImage>();
    writer.avatar = &rt.createObject("Avatar", &info.transform()).addComponent<RawImage>();
    return info;
}

// One message: look-up in the device language (the file read and parsed), the old typist
// replaced and the first letter typed; then the frame that retires the old typist.
void BM_LangThis(benchmark::State& state) {
    Runtime rt;  // no build list: the data folder is the game's content folder
    rt.service<DeviceInfo>().systemLanguage = state.range(0) == 0 ? "English" : "German";
    GameObject& info = makeInfoText(rt);
    const Value key = std::string("HeatHigh");
    for (auto _ : state) {
        rt.sendMessage(info, "LangThis", key);
        rt.frame(kFrame);
    }
}
BENCHMARK(BM_LangThis)->Arg(0)->Arg(1)->ArgName("german")->Unit(benchmark::kMicrosecond);

// The table alone, read and parsed for a language that is in the file.
void BM_LangTable(benchmark::State& state) {
    Runtime rt;
    for (auto _ : state) {
        Lang lang(rt, "lang", "Turkish", false);
        benchmark::DoNotOptimize(lang.Strings);
    }
}
BENCHMARK(BM_LangTable)->Unit(benchmark::kMicrosecond);

// A frame of the channel while a message types: the fade and a letter every third frame. A
// new message every ten seconds keeps it typing however long the run.
void BM_InfoTextFrame(benchmark::State& state) {
    Runtime rt;
    GameObject& info = makeInfoText(rt);
    const Value message = std::string(400, 'x');
    long frames = 0;
    for (auto _ : state) {
        if (frames++ % 600 == 0) rt.sendMessage(info, "Writeit", message);
        rt.frame(kFrame);
    }
}
BENCHMARK(BM_InfoTextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
