#include "app/HeadlessGame.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "engine/platform/SqlitePreferences.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A change the store could not save, even on a second try, is counted for the run's exit code;
// the other errors of the game are not.
TEST(HeadlessGameTest, CountsTheChangesTheStoreLost) {
    std::string pattern = (fs::temp_directory_path() / "offroad-headless-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    const fs::path file = dir / "prefs.db";
    std::ostringstream events;
    {
        HeadlessGame game(events);
        game.usePreferences(std::make_unique<SqlitePreferences>(
            file, game.runtime().log(), SqlitePreferencesOptions{.busyTimeout = 20ms}));
        game.runtime().prefs().setInt("LastFinished", 20);
        game.runtime().log().error("a component failed");
        EXPECT_EQ(game.storeErrors(), 0);

        sqlite3* other = nullptr;
        sqlite3_open(file.c_str(), &other);
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);  // holds the lock
        game.runtime().prefs().setInt("LastFinished", 21);
        sqlite3_close_v2(other);

        EXPECT_EQ(game.storeErrors(), 1);
        EXPECT_EQ(game.errorsLogged(), 2);
        EXPECT_NE(events.str().find("prefs (error): " + file.string() +
                                    ": could not save "
                                    "LastFinished"),
                  std::string::npos)
            << events.str();
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace offroad
