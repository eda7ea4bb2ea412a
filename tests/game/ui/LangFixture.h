#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace offroad::test {

// A two-language localisation file: English has one key more than Turkish.
inline const char* const kTwoLanguages = R"(<lang>
  <English>
    <s name="HeatHigh">Engine hot!</s>
    <s name="CamLocked">Camera <b>locked</b>.</s>
    <s name="OnlyEnglish">English only</s>
  </English>
  <Turkish>
    <s name="HeatHigh">Motor ısındı!</s>
    <s name="CamLocked">Kamera kilitlendi.</s>
  </Turkish>
</lang>
)";

// A content folder of its own for each test, with the runtime's data folder pointing at it and
// every log line captured.
class LangFixture : public ::testing::Test {
  protected:
    LangFixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "offroad-lang-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        rt.scenes().setContentRoot(dir);
        rt.log().addSink(&sink);
    }
    ~LangFixture() override {
        rt.log().removeSink(&sink);
        std::filesystem::remove_all(dir);
    }

    void writeLang(const std::string& text) const {
        std::ofstream(dir / "lang.xml", std::ios::binary) << text;
    }

    std::filesystem::path dir;
    Runtime rt;
    CaptureSink sink;
};

}  // namespace offroad::test
