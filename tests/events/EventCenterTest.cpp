/*
 * Fixes the behaviour of the static event table: which listeners a broadcast reaches, in what
 * order, and which misuses throw with which exact message. Receivers write their calls into one
 * log, so a test registers them, broadcasts, and compares the log. Failing calls are run through a
 * helper that turns the exception into its text. The table is shared by the whole process, so the
 * fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "events/EventCenter.h"

namespace {

using events::Callback;
using events::EventCenter;
using events::EventCenterError;
using events::EventType;

// Stand-ins for the unit classes: a base that listeners take and a subclass that
// broadcasters pass.
struct Unit {
    virtual ~Unit() = default;
    std::string name;
};
// Adds nothing of its own; it exists so that a pointer to a derived type can be broadcast to
// listeners taking the base.
struct SpikeUnit : Unit {};

// A receiver that writes down who was called, with what.
struct Recorder {
    // Not owned. All receivers of a test write to the same vector, which makes the order of calls
    // between them visible.
    std::vector<std::string>* log;
    std::string tag;
    void OnNone() { log->push_back(tag); }
    void OnUnit(Unit* unit) { log->push_back(tag + ":" + unit->name); }
    // Damage is cut to a whole number for the log, so 12.f is written as "12".
    void OnHurt(Unit* unit, float damage, std::string attacker) {
        log->push_back(tag + ":" + unit->name + ":" + std::to_string(static_cast<int>(damage)) + ":" + attacker);
    }
    // A const member function, so registration has to accept those too. It logs the sum: 1 + 2 + 3
    // + 4 on receiver b gives "b10".
    void OnFour(int a, int b, int c, int d) const { log->push_back(tag + std::to_string(a + b + c + d)); }
};

class EventCenterTest : public ::testing::Test {
protected:
    // Clearing on both sides matters: before, so that nothing left in the table reaches this test,
    // and after, because the entries point at receivers that die with the fixture.
    void SetUp() override { EventCenter::ClearEventTable(); }
    void TearDown() override { EventCenter::ClearEventTable(); }

    // Only EventCenterError is caught; another exception type escapes and fails the test. The
    // fixed text for success makes a missing error show up as a plain mismatch.
    std::string MessageOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const EventCenterError& e) {
            return e.what();
        }
        return "(no error)";
    }

    std::vector<std::string> log;
    Recorder a{&log, "a"};
    Recorder b{&log, "b"};
};

TEST(EventTypeTest, NumbersAndNamesAreTheGamesOwn) {
    const std::pair<EventType, std::pair<int, const char*>> cases[] = {
        {EventType::DBAtk, {0, "DBAtk"}},
        {EventType::TSDead, {8, "TSDead"}},
        {EventType::MIGetHurt, {16, "MIGetHurt"}},
        {EventType::MIAtk, {17, "MIAtk"}},
        {EventType::CTGetHurt, {18, "CTGetHurt"}},
        {EventType::CAAtk, {21, "CAAtk"}},
        {EventType::UAVAtk, {22, "UAVAtk"}},
        {EventType::BBSkill2, {38, "BBSkill2"}},
        {EventType::LSResetCD, {44, "LSResetCD"}},
        {EventType::SPGetHurt, {46, "SPGetHurt"}},
        {EventType::PlayerTroopUpdate, {47, "PlayerTroopUpdate"}},
        {EventType::ChangeToSC, {56, "ChangeToSC"}},
        {EventType::PTAtk, {57, "PTAtk"}},
        {EventType::PTGetHurt, {58, "PTGetHurt"}},
        {EventType::TroopSacrificed, {68, "TroopSacrificed"}},
        {EventType::PTAtkForRogue, {69, "PTAtkForRogue"}},
        {EventType::OverDrowCard, {74, "OverDrowCard"}},
    };
    for (const auto& [type, expected] : cases) {
        EXPECT_EQ(static_cast<int>(type), expected.first) << expected.second;
        EXPECT_EQ(events::EventTypeName(type), expected.second);
    }
    // A set drops duplicates, so its size shows that the names are all different.
    std::set<std::string> names;
    for (int i = 0; i < events::kEventTypeCount; ++i) names.insert(events::EventTypeName(static_cast<EventType>(i)));
    EXPECT_EQ(names.size(), 75u);
    // A kind without a name is reported as its number. Finding "74" here would mean that the last
    // kind was left out of the names.
    EXPECT_EQ(names.count("74"), 0u);
    EXPECT_EQ(events::EventTypeName(static_cast<EventType>(75)), "75");
}

TEST_F(EventCenterTest, BroadcastWithoutListenersDoesNothing) {
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::BattleStart));
    // The type is spelled out because a bare nullptr does not say which pointer type is meant.
    EXPECT_NO_THROW(EventCenter::Broadcast<Unit*>(EventType::TroopAtk, nullptr));
    // Broadcasting must not create an entry as a side effect.
    EXPECT_FALSE(EventCenter::HasEntry(EventType::BattleStart));
}

TEST_F(EventCenterTest, ListenersAreCalledInRegistrationOrderWithTheArguments) {
    Unit victim;
    victim.name = "v";
    EventCenter::AddListener(EventType::DBGetHurt, &a, &Recorder::OnHurt);
    // Spelling out the types gives the same callback type as letting them follow from the handler,
    // so both listeners fit one kind.
    EventCenter::AddListener<Unit*, float, std::string>(EventType::DBGetHurt, &b, &Recorder::OnHurt);
    // The explicit types turn the string literal into the std::string that the listeners were
    // registered with.
    EventCenter::Broadcast<Unit*, float, std::string>(EventType::DBGetHurt, &victim, 12.f, "001000001");
    EventCenter::AddListener(EventType::GenerateEnemyTroop, &b, &Recorder::OnFour);
    EventCenter::Broadcast<int, int, int, int>(EventType::GenerateEnemyTroop, 1, 2, 3, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"a:v:12:001000001", "b:v:12:001000001", "b10"}));
}

TEST_F(EventCenterTest, TheFirstListenerFixesTheKindsType) {
    EventCenter::AddListener(EventType::PTAtk, &a, &Recorder::OnUnit);
    // The message writes the pointer argument without its star, as Callback<Unit>.
    EXPECT_EQ(MessageOf([&] { EventCenter::AddListener(EventType::PTAtk, &a, &Recorder::OnNone); }),
              "添加监听错误：尝试为事件PTAtk添加不同类型的委托。当前事件对应的委托类型应为Callback<Unit>。");
    // The refused listener must leave no trace: the first one is still the only one.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::PTAtk), 1);
    EXPECT_EQ(MessageOf([&] { EventCenter::AddListener(EventType::PTAtk, &a, &Recorder::OnHurt); }),
              "添加监听错误：尝试为事件PTAtk添加不同类型的委托。当前事件对应的委托类型应为Callback<Unit>。");

    EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnNone);
    // A kind whose listeners take no arguments is shown as plain Callback, without brackets.
    EXPECT_EQ(MessageOf([&] { EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnUnit); }),
              "添加监听错误：尝试为事件BattleStart添加不同类型的委托。当前事件对应的委托类型应为Callback。");
}

TEST_F(EventCenterTest, RemovalErrorsNameTheKindAndTheTypes) {
    // Removing from a kind with no entry at all is an error, unlike removing an unregistered
    // listener from a kind that has others.
    EXPECT_EQ(MessageOf([&] { EventCenter::RemoveListener(EventType::DBAtk, &a, &Recorder::OnUnit); }),
              "移除监听错误：事件DBAtk没有对应事件码");
    EventCenter::AddListener(EventType::DBAtk, &a, &Recorder::OnUnit);
    EXPECT_EQ(MessageOf([&] { EventCenter::RemoveListener(EventType::DBAtk, &a, &Recorder::OnHurt); }),
              "移除监听错误：事件DBAtk对应的委托类型应为Callback<Unit>，而不是Callback<Unit, float, string>");
    EXPECT_EQ(EventCenter::ListenerCount(EventType::DBAtk), 1);
}

// The name in a message is the type of the kind's listeners as they are now: a kind
// emptied and filled again with another type names the new one.
TEST_F(EventCenterTest, MessagesNameTheTypeOfTheListenersRegisteredNow) {
    EventCenter::AddListener(EventType::DBAtk, &a, &Recorder::OnUnit);
    // Taking out the only listener drops the entry, and with it the fixed type, so the next
    // registration is free to choose another.
    EventCenter::RemoveListener(EventType::DBAtk, &a, &Recorder::OnUnit);
    EventCenter::AddListener(EventType::DBAtk, &a, &Recorder::OnHurt);
    EventCenter::AddListener(EventType::DBAtk, &b, &Recorder::OnHurt);
    EXPECT_EQ(
        MessageOf([&] { EventCenter::AddListener(EventType::DBAtk, &a, &Recorder::OnUnit); }),
        "添加监听错误：尝试为事件DBAtk添加不同类型的委托。当前事件对应的委托类型应为Callback<Unit, float, string>。");
    EXPECT_EQ(
        MessageOf([&] { EventCenter::RemoveListener(EventType::DBAtk, &a, &Recorder::OnFour); }),
        "移除监听错误：事件DBAtk对应的委托类型应为Callback<Unit, float, string>，而不是Callback<int, int, int, int>");
    // Neither the refused addition nor the refused removal touched the two registered listeners.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::DBAtk), 2);
}

TEST_F(EventCenterTest, AKindOutsideTheListIsRefusedEverywhere) {
    // The count itself is the first value past the end; one further out and a negative one cover
    // the rest.
    for (const int value : {events::kEventTypeCount, events::kEventTypeCount + 10, -1}) {
        const auto kind = static_cast<EventType>(value);
        const std::string expected = "event kind " + std::to_string(value) + " does not exist";
        EXPECT_EQ(MessageOf([&] { EventCenter::Broadcast(kind); }), expected);
        EXPECT_EQ(MessageOf([&] { EventCenter::AddListener(kind, &a, &Recorder::OnNone); }), expected);
        EXPECT_EQ(MessageOf([&] { EventCenter::RemoveListener(kind, &a, &Recorder::OnNone); }), expected);
        // Even the plain queries throw for such a kind instead of answering false or zero.
        EXPECT_EQ(MessageOf([&] { EventCenter::HasEntry(kind); }), expected);
        EXPECT_EQ(MessageOf([&] { EventCenter::ListenerCount(kind); }), expected);
    }
    // The highest valid kind sits right at the limit and has to work like the others.
    const auto last = static_cast<EventType>(events::kEventTypeCount - 1);
    EventCenter::AddListener(last, &a, &Recorder::OnNone);
    EventCenter::Broadcast(last);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventCenterTest, ABroadcastOfOtherTypesCallsNobody) {
    Unit unit;
    EventCenter::AddListener(EventType::TroopAtk, &a, &Recorder::OnUnit);
    // Both too few and too many arguments are refused before the first listener is called, so the
    // log stays empty. A kind with no listeners accepts a broadcast of either shape.
    EXPECT_EQ(MessageOf([&] { EventCenter::Broadcast(EventType::TroopAtk); }),
              "广播事件错误：事件TroopAtk对应委托具有不同的类型");
    EXPECT_EQ(MessageOf([&] { EventCenter::Broadcast<Unit*, Unit*>(EventType::TroopAtk, &unit, &unit); }),
              "广播事件错误：事件TroopAtk对应委托具有不同的类型");
    EXPECT_TRUE(log.empty());
}

TEST_F(EventCenterTest, RemovingTheOnlyListenerRemovesTheEntry) {
    EventCenter::AddListener(EventType::EnemyTowerDead, &a, &Recorder::OnNone);
    EventCenter::RemoveListener(EventType::EnemyTowerDead, &a, &Recorder::OnNone);
    EXPECT_FALSE(EventCenter::HasEntry(EventType::EnemyTowerDead));
    // With the entry gone this is an ordinary broadcast to nobody, not an error.
    EventCenter::Broadcast(EventType::EnemyTowerDead);
    EXPECT_TRUE(log.empty());
    // With no entry, even another type may come next.
    EXPECT_NO_THROW(EventCenter::AddListener(EventType::EnemyTowerDead, &a, &Recorder::OnUnit));
}

TEST_F(EventCenterTest, TwiceRegisteredIsCalledTwiceAndRemovedOnceAtATime) {
    EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnNone);
    // Registration does not look for duplicates. Code that registers twice must also remove twice.
    EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnNone);
    EventCenter::Broadcast(EventType::BattleStart);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
    EventCenter::RemoveListener(EventType::BattleStart, &a, &Recorder::OnNone);
    log.clear();
    EventCenter::Broadcast(EventType::BattleStart);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventCenterTest, RemovalTakesTheLastEqualRegistration) {
    EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnNone);
    EventCenter::AddListener(EventType::BattleStart, &b, &Recorder::OnNone);
    EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnNone);
    // From a, b, a the last a is taken, leaving a, b. Taking the first would leave b, a and change
    // the calling order.
    EventCenter::RemoveListener(EventType::BattleStart, &a, &Recorder::OnNone);
    EventCenter::Broadcast(EventType::BattleStart);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventCenterTest, ListenerIdentityIsReceiverAndHandler) {
    EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnNone);
    // Same method, other receiver: not registered, nothing changes.
    EventCenter::RemoveListener(EventType::BattleStart, &b, &Recorder::OnNone);
    EXPECT_EQ(EventCenter::ListenerCount(EventType::BattleStart), 1);

    // Lambdas are known by receiver and handler name; the function is not compared.
    EventCenter::AddListener(EventType::UpdateHelpers, &a, "Refresh", [this] { log.push_back("refresh"); });
    // A wrong name, and below it a wrong receiver, both match nothing and are ignored without an
    // error, because the argument types still agree.
    EventCenter::RemoveListener(EventType::UpdateHelpers, &a, "Other");
    EventCenter::RemoveListener(EventType::UpdateHelpers, &b, "Refresh");
    EXPECT_EQ(EventCenter::ListenerCount(EventType::UpdateHelpers), 1);
    EventCenter::RemoveListener(EventType::UpdateHelpers, &a, "Refresh");
    EXPECT_FALSE(EventCenter::HasEntry(EventType::UpdateHelpers));

    EXPECT_EQ(Callback<Unit*>(&a, &Recorder::OnUnit), Callback<Unit*>(&a, &Recorder::OnUnit));
    // A member function and a text name are different kinds of handler, so they do not compare
    // equal even when the words are the same.
    EXPECT_FALSE(Callback<>(&a, &Recorder::OnNone) == Callback<>(&a, "OnNone"));
}

TEST_F(EventCenterTest, ClearingForgetsEveryKind) {
    EventCenter::AddListener(EventType::BattleStart, &a, &Recorder::OnNone);
    // A second kind with another argument type, so that the clearing is seen to reach more than
    // one entry.
    EventCenter::AddListener(EventType::PlayerTroopDead, &a, &Recorder::OnUnit);
    EventCenter::ClearEventTable();
    Unit unit;
    EventCenter::Broadcast(EventType::BattleStart);
    EventCenter::Broadcast<Unit*>(EventType::PlayerTroopDead, &unit);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(EventCenter::HasEntry(EventType::PlayerTroopDead));
}

TEST_F(EventCenterTest, ChangesDuringABroadcastTakeEffectAtTheNextOne) {
    // a adds b and removes c; c is still called this time; b only next time.
    Recorder c{&log, "c"};
    EventCenter::AddListener(EventType::BattleStart, &a, "AddAndRemove", [&] {
        log.push_back("a");
        EventCenter::AddListener(EventType::BattleStart, &b, &Recorder::OnNone);
        EventCenter::RemoveListener(EventType::BattleStart, &c, &Recorder::OnNone);
    });
    // Registered after the listener that removes it, so its turn is still to come when the removal
    // happens. In the other order the test would prove nothing.
    EventCenter::AddListener(EventType::BattleStart, &c, &Recorder::OnNone);
    EventCenter::Broadcast(EventType::BattleStart);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    // Leaves b alone in the table. If this listener stayed, the next broadcast would log "a" and
    // add b a second time.
    EventCenter::RemoveListener(EventType::BattleStart, &a, "AddAndRemove");
    EventCenter::Broadcast(EventType::BattleStart);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));

    // Clearing inside a broadcast: this broadcast still reaches everyone it started with.
    log.clear();
    EventCenter::AddListener(EventType::BattleStart, &a, "Clear", [&] {
        log.push_back("clear");
        EventCenter::ClearEventTable();
    });
    // The order is now b, Clear, c. The entry is wiped while c is still waiting, yet c must be
    // called.
    EventCenter::AddListener(EventType::BattleStart, &c, &Recorder::OnNone);
    EventCenter::Broadcast(EventType::BattleStart);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "clear", "c"}));
    EXPECT_FALSE(EventCenter::HasEntry(EventType::BattleStart));
}

TEST_F(EventCenterTest, ASubclassReachesListenersOfTheBaseType) {
    SpikeUnit spike;
    spike.name = "spike";
    EventCenter::AddListener<Unit*>(EventType::TroopIntoBattle, &a, &Recorder::OnUnit);
    // Naming Unit* converts the pointer before the types are compared, so the call matches the
    // listener's type exactly.
    EventCenter::Broadcast<Unit*>(EventType::TroopIntoBattle, &spike);
    EXPECT_EQ(log, (std::vector<std::string>{"a:spike"}));
}

// A listener on a component that has been destroyed is skipped instead of calling
// into a dead object.
struct ListeningComponent : engine::Component {
    // Points to a counter outside the component, so the count can still be read after the
    // component is gone.
    int* calls = nullptr;
    void OnStart() { ++*calls; }
};

TEST_F(EventCenterTest, ADestroyedComponentIsNotCalled) {
    engine::World world;
    int calls = 0;
    auto& object = world.CreateObject("Listener");
    auto& listener = object.AddComponent<ListeningComponent>();
    listener.calls = &calls;
    EventCenter::AddListener(EventType::BattleStart, &listener, &ListeningComponent::OnStart);
    EventCenter::Broadcast(EventType::BattleStart);
    world.Destroy(object);
    // Destruction takes effect at the end of a frame, so without this step the listener would
    // still be alive for the next broadcast.
    world.Step();
    // The listener was not removed by hand. The count staying at 1 shows that the table itself
    // notices the dead receiver.
    EventCenter::Broadcast(EventType::BattleStart);
    EXPECT_EQ(calls, 1);
}

}  // namespace
