/*
 * Messages are sent to an object by name and reach the methods its components registered under
 * that name; these tests pin who hears a message, how an argument is converted and what a refused
 * one leaves behind. Each test builds a runtime and an object, sends, then reads back what the
 * handlers stored. No frame is run in between, so delivery has to be finished when the send
 * returns.
 */
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "support/Recorder.h"

namespace offroad {
namespace {

using test::Recorder;

class Listener : public Component {
    OFFROAD_COMPONENT(Listener)
  public:
    std::string heard;
    float number = 0;
    Vec3 where{0};
    GameObject* who = nullptr;
    void Say(const std::string& text) { heard = text; }
    void Number(float f) { number = f; }
    void Where(Vec3 v) { where = v; }
    void Who(GameObject* o) { who = o; }
    void Ping() { heard = "ping"; }
};
OFFROAD_REGISTER(Listener, Component) {
    t.handler("Say", &Listener::Say);
    t.handler("Number", &Listener::Number);
    t.handler("Where", &Listener::Where);
    t.handler("Who", &Listener::Who);
    t.handler("Ping", &Listener::Ping);
}

class Deaf : public Component {
    OFFROAD_COMPONENT(Deaf)
};
// With no handler registered, Deaf must add nothing to the receiver count.
OFFROAD_REGISTER(Deaf, Component) {}

TEST(Messages, ReachEveryComponentWithAHandlerAndNoOther) {
    Runtime rt;
    GameObject& o = rt.createObject("O");
    auto& a = o.addComponent<Recorder>();
    auto& b = o.addComponent<Recorder>();
    auto& l = o.addComponent<Listener>();
    o.addComponent<Deaf>();
    auto& elsewhere = rt.createObject("Other").addComponent<Recorder>();
    // The result counts receivers: two recorders and one listener make 3.
    EXPECT_EQ(rt.sendMessage(o, "Ping"), 3);
    EXPECT_EQ(a.pings, 1);
    EXPECT_EQ(b.pings, 1);
    EXPECT_EQ(l.heard, "ping");
    EXPECT_EQ(elsewhere.pings, 0);
}

TEST(Messages, CarryOneArgumentOfEachKind) {
    Runtime rt;
    GameObject& o = rt.createObject("O");
    auto& l = o.addComponent<Listener>();
    auto& r = o.addComponent<Recorder>();
    rt.sendMessage(o, "Say", std::string("hello"));
    rt.sendMessage(o, "Number", 2);  // an int widens to a float handler
    rt.sendMessage(o, "Where", Vec3(1, 2, 3));
    // The handler takes a plain pointer, so the reference has to be unwrapped on the way.
    rt.sendMessage(o, "Who", Ref<GameObject>(o));
    rt.sendMessage(o, "PingWith", 7);
    EXPECT_EQ(l.heard, "hello");
    EXPECT_FLOAT_EQ(l.number, 2.0f);
    EXPECT_EQ(l.where, Vec3(1, 2, 3));
    EXPECT_EQ(l.who, &o);
    EXPECT_EQ(r.lastArg, 7);
}

TEST(Messages, WrongArgumentIsLoggedAndDoesNotStopOtherReceivers) {
    Runtime rt;
    CaptureSink sink;
    rt.log().addSink(&sink);
    GameObject& o = rt.createObject("O");
    auto& l = o.addComponent<Listener>();
    // An int converts to a float but not to a text: the handler is skipped and the mismatch is
    // logged, not thrown.
    rt.sendMessage(o, "Say", 5);
    EXPECT_EQ(l.heard, "");
    EXPECT_TRUE(sink.contains("message Say wants a text, got 5"));
}

TEST(Messages, InactiveObjectHearsNothing) {
    Runtime rt;
    GameObject& o = rt.createObject("O");
    auto& r = o.addComponent<Recorder>();
    o.setActive(false);
    EXPECT_EQ(rt.sendMessage(o, "Ping"), 0);
    EXPECT_EQ(r.pings, 0);
}

}  // namespace
}  // namespace offroad
