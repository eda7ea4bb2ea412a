/*
 * Registers "LangThis" so that a message of that name reaches InfoTextCatcher.
 */
#include "support/LevelFixture.h"

namespace offroad::test {

OFFROAD_REGISTER(InfoTextCatcher, Component) {
    t.handler("LangThis", &InfoTextCatcher::LangThis);
}

}  // namespace offroad::test
