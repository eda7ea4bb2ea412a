/*
 * Checks that a component renames its object from the language file at the moment the object
 * becomes active.
 */
#include "game/ui/TestGUI.h"

#include <gtest/gtest.h>

#include "tests/game/ui/LangFixture.h"

namespace offroad {
namespace {

class TestGUITest : public test::LangFixture {};

TEST_F(TestGUITest, NamesItsObjectAfterTheEnglishAppName) {
    // Turkish comes first, so taking the first app_name found would give the wrong name.
    writeLang(R"(<lang><Turkish><s name="app_name">Arazi</s></Turkish>
                       <English><s name="app_name">Offroad</s></English></lang>)");
    GameObject& o = rt.createObject("Probe");
    o.setActive(false);
    o.addComponent<TestGUI>();
    EXPECT_EQ(o.name(), "Probe");
    o.setActive(true);
    EXPECT_EQ(o.name(), "Offroad");
    EXPECT_EQ(rt.find("Offroad"), &o);
}

}  // namespace
}  // namespace offroad
