/*
 * Runs buffs on units in a simulated lane and checks when each buff ends, what it changes and that
 * the change is undone exactly. Most tests follow one path: spawn a unit, apply a buff through
 * OnAdd or AppendBuff, step the world by frames or seconds, then compare the unit's fields and its
 * buffList with literal values. Small recording buffs log the calls they get, which pins down the
 * order of updates, death and removal within a frame. The last test measures what each buff did
 * when it began and uses those differences as its expected values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "roster/black/CageSweeper.h"
#include "roster/black/DoubleBlade.h"
#include "roster/black/FlashShooter.h"
#include "roster/black/StormTeam.h"
#include "roster/red/DarkImmortal.h"
#include "tests/roster/Lane.h"
#include "units/Buffs.h"

using lanetest::Lane;
using units::BuffBase;
using units::CharacterStateManager;

namespace {

// One unit alone on the lane (it sees nothing, so it stands still).
struct BuffLane : Lane {
    // Bound once in the constructor; Lane, the base, is built first, so Spawn and world are usable
    // by then. Being a reference, it also lets the const Held() hand out a buff that callers may
    // change.
    CharacterStateManager& unit;
    // The default id gives a DoubleBlade, which the DBBuff case below depends on for its cast. The
    // step here means a test starts from a unit that has already been through one frame.
    explicit BuffLane(const char* id = "001000001", bool enemy = false) : unit(Spawn(id, -100, enemy)) { world.Step(); }

    // Walks the list in order and returns the first buff that is a T or derives from it, or null
    // when there is none. The result shares ownership, so a caller that keeps it keeps the object
    // alive after the list has let it go.
    template <class T>
    std::shared_ptr<T> Held() const {
        for (auto& b : unit.buffList)
            if (auto t = std::dynamic_pointer_cast<T>(b)) return t;
        return nullptr;
    }
    // Frames until the buff of type T has left the list (at most `limit`).
    template <class T>
    int FramesUntilGone(int limit = 10000) {
        // Steps before looking, so 1 means the buff went on the very next frame and 0 is never
        // returned. A buff that was not on the list to begin with also gives 1.
        for (int f = 1; f <= limit; ++f) {
            world.Step();
            if (!Held<T>()) return f;
        }
        // Matches no expected count, so a buff that outlives the limit fails the comparison
        // instead of hanging the test.
        return -1;
    }
};

}  // namespace

// With the time left set to exactly one frame: buffs that end when the time reaches 0
// go on the next frame; those that end on finding it below 0 go two frames later.
TEST(Buffs, ExactExpiryTests) {
    // The buff's type is fixed inside the two functions, so one loop can run cases for different
    // buff types.
    struct Case {
        std::string name;
        std::function<std::shared_ptr<BuffBase>(BuffLane&)> apply;  // returns the unit's buff object
        std::function<int(BuffLane&)> framesUntilGone;
        int want;
    };
    std::vector<Case> cases;
    cases.push_back({"DBBuff",
                     [](BuffLane& l) {
                         // The cast holds only because the lane spawned a DoubleBlade. This buff
                         // belongs to the unit, and its OnAdd is followed by an explicit
                         // AppendBuff; the cases below call OnAdd alone and then find the listed
                         // object with Held.
                         auto& db = static_cast<roster::DoubleBlade&>(l.unit);
                         db.dbBuff->OnAdd(db, 1);
                         units::AppendBuff(db, db.dbBuff);
                         db.dbBuff->lastTime = l.dt();
                         return db.dbBuff;
                     },
                     [](BuffLane& l) { return l.FramesUntilGone<roster::DBBuff>(); }, 1});
    cases.push_back({"CSDefBuff",
                     [](BuffLane& l) {
                         // The prototype is a local that dies when the lambda returns. What ticks
                         // is the separate object OnAdd leaves on the unit's list, so the time has
                         // to be set on that one.
                         roster::CSDefBuff prototype;
                         prototype.OnAdd(l.unit, 1);
                         auto held = l.Held<roster::CSDefBuff>();
                         held->lastTime = l.dt();
                         return held;
                     },
                     [](BuffLane& l) { return l.FramesUntilGone<roster::CSDefBuff>(); }, 1});
    cases.push_back({"UAVSlowBuff",
                     [](BuffLane& l) {
                         units::UAVSlowBuff prototype;
                         prototype.OnAdd(l.unit, 1);
                         auto held = l.Held<units::UAVSlowBuff>();
                         held->lastTime = l.dt();
                         return held;
                     },
                     [](BuffLane& l) { return l.FramesUntilGone<units::UAVSlowBuff>(); }, 1});
    cases.push_back({"STDefBuff",
                     [](BuffLane& l) {
                         roster::STDefBuff prototype;
                         prototype.OnAdd(l.unit, 1);
                         auto held = l.Held<roster::STDefBuff>();
                         // The expected 3 fits a time check that comes before the subtraction:
                         // frame 1 finds dt and leaves 0, frame 2 finds 0 and leaves -dt, frame 3
                         // finds it below 0 and removes the buff.
                         held->lastTime = l.dt();
                         return held;
                     },
                     [](BuffLane& l) { return l.FramesUntilGone<roster::STDefBuff>(); }, 3});
    cases.push_back({"AMSlowBuff",
                     [](BuffLane& l) {
                         units::AMSlowBuff prototype;
                         prototype.OnAdd(l.unit, 1);
                         auto held = l.Held<units::AMSlowBuff>();
                         held->lastTime = l.dt();
                         return held;
                     },
                     [](BuffLane& l) { return l.FramesUntilGone<units::AMSlowBuff>(); }, 3});
    cases.push_back({"CASlowBuff",
                     [](BuffLane& l) {
                         units::CASlowBuff prototype;
                         prototype.OnAdd(l.unit, 1);
                         auto held = l.Held<units::CASlowBuff>();
                         held->lastTime = l.dt();
                         return held;
                     },
                     [](BuffLane& l) { return l.FramesUntilGone<units::CASlowBuff>(); }, 3});
    cases.push_back({"CTAtkBuff",
                     [](BuffLane& l) {
                         units::CTAtkBuff prototype;
                         prototype.OnAdd(l.unit, 1);
                         auto held = l.Held<units::CTAtkBuff>();
                         held->lastTime = l.dt();
                         return held;
                     },
                     [](BuffLane& l) { return l.FramesUntilGone<units::CTAtkBuff>(); }, 3});
    for (auto& c : cases) {
        BuffLane lane;
        // Read before the buff is applied, so the checks at the end compare with the unit's
        // untouched numbers.
        const float atk = lane.unit.atk, interval = lane.unit.atkIntreval, speed = lane.unit.attributeManager->speed;
        // This pointer shares ownership until the case ends. That does not disturb the count, as
        // FramesUntilGone looks at the list and not at the object's lifetime.
        auto buff = c.apply(lane);
        ASSERT_TRUE(buff) << c.name;
        EXPECT_EQ(c.framesUntilGone(lane), c.want) << c.name;
        // Whatever it changed is undone.
        EXPECT_FLOAT_EQ(lane.unit.atk, atk) << c.name;
        EXPECT_FLOAT_EQ(lane.unit.atkIntreval, interval) << c.name;
        EXPECT_FLOAT_EQ(lane.unit.attributeManager->speed, speed) << c.name;
    }
}

// Clock from the first slow: a is hit at 0 s and b at 1 s. At 5.05 s a is free again while b, only
// 4.05 s in, is still slowed; at 6.05 s b is free too.
TEST(Buffs, TwoUAVSlowsOneSecondApartEachGiveBackTheirOwnNumbers) {
    Lane lane;
    auto& a = lane.Spawn("001000001", -100, true);
    auto& b = lane.Spawn("001000003", 100, true);
    lane.world.Step();
    // Differs from a's interval of 1, so giving b the number that belongs to a would be noticed.
    // With the slow's 3 added it reads 5.25.
    b.atkIntreval = 2.25f;
    units::UAVSlowBuff firstUAV, secondUAV;
    firstUAV.OnAdd(a, 1);
    EXPECT_FLOAT_EQ(a.atkIntreval, 1 + 3);
    EXPECT_FLOAT_EQ(a.attributeManager->speed, 0.5f);
    firstUAV.OnAdd(a, 1);  // already slowed: nothing stacks
    EXPECT_FLOAT_EQ(a.atkIntreval, 4);
    lane.Seconds(1);
    secondUAV.OnAdd(b, 1);
    lane.Seconds(4.05f);
    EXPECT_FLOAT_EQ(a.atkIntreval, 1);
    EXPECT_FLOAT_EQ(a.attributeManager->speed, 1.2f);
    EXPECT_FLOAT_EQ(b.atkIntreval, 5.25f);  // still slowed
    lane.Seconds(1);
    EXPECT_FLOAT_EQ(b.atkIntreval, 2.25f);
    EXPECT_FLOAT_EQ(b.attributeManager->speed, 1.0f);
}

// The slow lasts about three seconds. The second hit lands at 2 s, so the first alone would have
// ended at 3 s; at 4.9 s the buff is still there, and at 5.1 s it is gone.
TEST(Buffs, AMSlowHitAgainLastsFromTheSecondHitAndChangesNumbersOnce) {
    BuffLane lane;
    units::AMSlowBuff prototype;
    prototype.OnAdd(lane.unit, 1);
    lane.Seconds(2);
    prototype.OnAdd(lane.unit, 1);
    // Interval 1 to 2 and speed 1.2 to 0.7 are the change of a single hit. The second hit renews
    // the time of the one listed buff and leaves the numbers alone.
    EXPECT_FLOAT_EQ(lane.unit.atkIntreval, 2);
    EXPECT_FLOAT_EQ(lane.unit.attributeManager->speed, 0.7f);
    EXPECT_EQ(lane.unit.buffList.size(), 1u);
    lane.Seconds(2.9f);
    EXPECT_TRUE(lane.Held<units::AMSlowBuff>());
    lane.Seconds(0.2f);
    EXPECT_FALSE(lane.Held<units::AMSlowBuff>());
    EXPECT_FLOAT_EQ(lane.unit.atkIntreval, 1);
    EXPECT_FLOAT_EQ(lane.unit.attributeManager->speed, 1.2f);
}

TEST(Buffs, AMSlowUndoneOnceWhenABaseLoopUnitDiesWithIt) {
    BuffLane lane("001000002");                       // CageSweeper: the base loop removes buffs at death
    lane.unit.animator->Off("DestoryCharacterBody");  // the body stays for the whole test
    units::AMSlowBuff prototype;
    prototype.OnAdd(lane.unit, 1);
    // Only hp is written here; the death itself follows when the unit's loop runs on the next
    // frame.
    lane.unit.curHp = 0;
    lane.Seconds(4);  // OnRemove at death, then its own expiry
    EXPECT_FLOAT_EQ(lane.unit.atkIntreval, 1.6f);
    EXPECT_FLOAT_EQ(lane.unit.attributeManager->speed, 0.8f);
}

// 60 points over three seconds is 20 a second: 30 are left at 1.5 s and none at 3.05 s. The
// tolerance of 0.5 equals 0.025 s of draining, room for the frame on which the wait happens to
// stop.
TEST(Buffs, CSDefBuffOnAnEmptyShieldDrainsAndEndsAfterThreeSeconds) {
    BuffLane lane("001000002");
    // With an empty shield to start from, curDef is exactly what the buff itself gave.
    lane.unit.curDef = 0;
    roster::CSDefBuff prototype;
    prototype.OnAdd(lane.unit, 1);
    EXPECT_FLOAT_EQ(lane.unit.curDef, 60);
    prototype.OnAdd(lane.unit, 1);  // no stacking
    EXPECT_FLOAT_EQ(lane.unit.curDef, 60);
    lane.Seconds(1.5f);
    EXPECT_NEAR(lane.unit.curDef, 30, 0.5f);
    lane.Seconds(1.55f);
    EXPECT_FALSE(lane.Held<roster::CSDefBuff>());
    EXPECT_NEAR(lane.unit.curDef, 0, 0.5f);
}

// Only the gain is compared, so the unit's starting shield does not matter. The wait of 1.2 s
// leaves room for this buff's late end, as it goes only on finding its time below 0. At 150 a
// second the tolerance of 5 is about 0.03 s of gain.
TEST(Buffs, STDefBuffAddsAbout150ShieldOverItsSecond) {
    BuffLane lane("001000000");
    const float before = lane.unit.curDef;
    roster::STDefBuff prototype;
    prototype.OnAdd(lane.unit, 1);
    lane.Seconds(1.2f);
    EXPECT_FALSE(lane.Held<roster::STDefBuff>());
    EXPECT_NEAR(lane.unit.curDef - before, 150, 5);
}

// The gain comes between 1.9 and 2.1 s without a hit, and takes attack from 14 to 19. The hit
// takes it away within the same call, before another frame runs, and leaves skill2cd at 0, so the
// wait starts over and the same two readings repeat.
TEST(Buffs, FlashShooterGainsFiveAttackAfterTwoSecondsUnhitAndLosesItWhenHit) {
    Lane lane;
    auto& fs = lane.Spawn("001000003", -100, false, {2});
    lane.world.Step();
    lane.Seconds(1.9f);
    EXPECT_FLOAT_EQ(fs.atk, 14);
    lane.Seconds(0.2f);
    EXPECT_FLOAT_EQ(fs.atk, 19);
    fs.GetHurt(1, "x", units::AtkAndDefType::energy, nullptr);
    EXPECT_FLOAT_EQ(fs.atk, 14);
    EXPECT_FLOAT_EQ(fs.skill2cd, 0);
    lane.Seconds(1.9f);
    EXPECT_FLOAT_EQ(fs.atk, 14);
    lane.Seconds(0.2f);
    EXPECT_FLOAT_EQ(fs.atk, 19);
    // One entry after gaining twice: the buff of the first gain did not stay behind on the list.
    EXPECT_EQ(fs.buffList.size(), 1u);
}

// Level 4 adds 60 to attack and to both hp values. A second OnAdd must change nothing: stacking
// would give 132 attack instead of 72. The second of ticking afterwards checks that updates do not
// add it again.
TEST(Buffs, RogueEnemyBuffAddsItsLevelOnceOnly) {
    BuffLane lane("001000001", true);
    auto buff = std::make_shared<units::RogueEnemyBuff>();
    buff->gameLv = 4;
    buff->OnAdd(lane.unit, 4);
    buff->OnAdd(lane.unit, 4);
    lane.Seconds(1);
    EXPECT_FLOAT_EQ(lane.unit.atk, 12 + 60);
    EXPECT_FLOAT_EQ(lane.unit.maxHp, 130 + 60);
    EXPECT_FLOAT_EQ(lane.unit.curHp, 130 + 60);
    EXPECT_EQ(lane.unit.buffList.size(), 1u);
}

TEST(Buffs, BlueEffectBuffEndsWhenItsShieldIsGone) {
    BuffLane lane;
    units::BlueEffectBuff prototype;
    prototype.OnAdd(lane.unit, 1);
    EXPECT_FLOAT_EQ(lane.unit.curDef, 200);
    EXPECT_FLOAT_EQ(lane.unit.energy, 20);
    // One point is still left, not 0, and the buff must be off the list 0.2 s later all the same.
    lane.unit.curDef = 1;  // damage took most of it
    lane.Seconds(0.2f);
    EXPECT_FALSE(lane.Held<units::BlueEffectBuff>());
}

// ---- the per-frame loop and buffs ----

namespace {
// Records the calls it gets into a shared log.
struct ProbeBuff : BuffBase {
    // Borrowed, not owned. The tests declare the log before the lane, so it outlives the unit and
    // the probes on its list.
    std::vector<std::string>* log;
    std::string tag;
    bool removeOnUpdate = false;
    ProbeBuff(std::vector<std::string>* l, std::string t, bool remove = false)
        : log(l), tag(std::move(t)), removeOnUpdate(remove) {}
    // Logs ifdead as it stands at the moment of the update, which shows whether the tick came
    // before or after the death check. With removeOnUpdate it then calls its own OnRemove, so one
    // update yields two entries, the update first.
    void OnUpdate(CharacterStateManager& CSM, int) override {
        log->push_back(tag + ":update:" + (CSM.ifdead ? "dead" : "alive"));
        if (removeOnUpdate) OnRemove(CSM, 1);
    }
    void OnRemove(CharacterStateManager& CSM, int lv) override {
        log->push_back(tag + ":remove");
        // The base call is what takes the buff off the list; without it a removed probe would go
        // on ticking.
        BuffBase::OnRemove(CSM, lv);
    }
};
}  // namespace

// All three probes log alive though hp was already 0 when the frame began, because ifdead is set
// only after the updates. Death then removes them in list order, and removing a probe twice would
// show as an extra entry.
TEST(UnitLoop, BuffsTickBeforeTheDeathCheckAndABaseLoopUnitRemovesEachOnce) {
    std::vector<std::string> log;
    BuffLane lane("001000002");  // CageSweeper: base loop
    for (const char* t : {"a", "b", "c"}) units::AppendBuff(lane.unit, std::make_shared<ProbeBuff>(&log, t));
    lane.unit.curHp = 0;
    lane.world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:update:alive", "b:update:alive", "c:update:alive", "a:remove",
                                             "b:remove", "c:remove"}));
    EXPECT_TRUE(lane.unit.ifdead);
    EXPECT_EQ(lane.unit.currentState, lane.unit.deadState);
}

TEST(UnitLoop, VariantsWithoutRemovalKeepTickingTheirBuffsAfterDeath) {
    std::vector<std::string> log;
    BuffLane lane("001000001");  // DoubleBlade keeps its buffs at death
    units::AppendBuff(lane.unit, std::make_shared<ProbeBuff>(&log, "a"));
    lane.unit.curHp = -3;  // below 0 is dead too
    // The first step ticks the probe and then finds the unit dead; the second ticks it on the dead
    // unit. No remove entry may appear.
    lane.world.Step();
    lane.world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:update:alive", "a:update:dead"}));
}

// The round walks the list by position. When a, at index 0, removes itself, b slides into index 0
// while the walk goes on to index 1, so b gets no update until the next frame.
TEST(UnitLoop, ABuffThatRemovesItselfLetsTheNextWaitAFrame) {
    std::vector<std::string> log;
    BuffLane lane;
    units::AppendBuff(lane.unit, std::make_shared<ProbeBuff>(&log, "a", true));
    units::AppendBuff(lane.unit, std::make_shared<ProbeBuff>(&log, "b"));
    lane.world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:update:alive", "a:remove"}));
    lane.world.Step();
    EXPECT_EQ(log.back(), "b:update:alive");
}

namespace {
// A buff that takes buffs out of its unit's list on its update (itself too), then reads
// its own fields again, and counts its destruction.
struct TakerBuff : BuffBase {
    std::vector<std::string>* log;
    std::string tag;
    // Plain pointers that own nothing, so being named here does not keep a buff alive.
    std::vector<const BuffBase*> takes;
    int* freed;
    TakerBuff(std::vector<std::string>* l, std::string t, int* f) : log(l), tag(std::move(t)), freed(f) {}
    // Counts real destruction, as distinct from leaving the list. The counter has to outlive the
    // lane, since buffs still listed can be destroyed along with it.
    ~TakerBuff() override { ++*freed; }
    void OnUpdate(CharacterStateManager& CSM, int) override {
        // One of these may be the buff itself. The loop goes on reading takes, and the next line
        // reads tag and freed, so a removal during the round must not destroy the object before
        // the round has ended.
        for (const BuffBase* b : takes) b->RemoveFrom(CSM);
        log->push_back(tag + ":update:" + std::to_string(*freed));  // none freed yet, itself neither
    }
};
}  // namespace

// In each row a has already ticked when b acts, so both are logged; c does not tick in this frame,
// either because it was taken or because it slid into a place the walk had already passed. The 0
// in the log says that nothing had been destroyed by then.
TEST(UnitLoop, BuffsTakenOutDuringTheRoundLiveToItsEndAndAreFreedThen) {
    struct Case {
        const char* name;
        std::vector<int> takes;  // by index in the list a, b, c; taken by b
        std::vector<std::string> logged;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"itself", {1}, {"a:update:0", "b:update:0"}, {"a", "c"}},  // c moves into b's place: next frame
        {"a later one", {2}, {"a:update:0", "b:update:0"}, {"a", "b"}},
        {"an earlier one", {0}, {"a:update:0", "b:update:0"}, {"b", "c"}},  // c moves into b's place
        {"all three", {0, 1, 2}, {"a:update:0", "b:update:0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        int freed = 0;
        BuffLane lane;
        std::vector<std::shared_ptr<TakerBuff>> buffs;
        for (const char* t : {"a", "b", "c"}) buffs.push_back(std::make_shared<TakerBuff>(&log, t, &freed));
        // Filled in after all three exist, since a row may name a buff that comes later than b.
        for (int k : c.takes) buffs[1]->takes.push_back(buffs[static_cast<size_t>(k)].get());
        for (auto& b : buffs) units::AppendBuff(lane.unit, b);
        // Weak handles tell whether an object is still alive without keeping it so.
        std::vector<std::weak_ptr<TakerBuff>> watched(buffs.begin(), buffs.end());
        buffs.clear();  // the list holds them alone
        lane.world.Step();
        EXPECT_EQ(log, c.logged);
        EXPECT_EQ(freed, static_cast<int>(c.takes.size())) << "freed when the round ends, not kept";
        std::vector<std::string> left;
        // The static cast is valid as long as the list holds only the buffs appended above.
        for (auto& b : lane.unit.buffList) left.push_back(std::static_pointer_cast<TakerBuff>(b)->tag);
        EXPECT_EQ(left, c.left);
        for (size_t k = 0; k < watched.size(); ++k)
            EXPECT_EQ(watched[k].expired(), std::count(c.takes.begin(), c.takes.end(), static_cast<int>(k)) == 1);
    }
}

TEST(UnitLoop, ABuffTakenOutOutsideTheRoundIsFreedAtOnce) {
    std::vector<std::string> log;
    int freed = 0;
    BuffLane lane;
    auto buff = std::make_shared<TakerBuff>(&log, "a", &freed);
    units::AppendBuff(lane.unit, buff);
    const BuffBase* raw = buff.get();
    buff.reset();
    // The list's pointer is the last owner, so the object is destroyed in the course of its own
    // RemoveFrom call. The raw pointer must not be used after this.
    raw->RemoveFrom(lane.unit);
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(lane.unit.buffList.empty());
}

// ---- overlapping buffs ----

namespace {

// One kind of buff that changes attack, attack interval or speed, applied the way
// its owner applies it, with the handle to set the time it has left.
struct BuffKind {
    std::string name;
    std::function<std::shared_ptr<BuffBase>(CharacterStateManager&)> add;  // returns the unit's buff object
    std::function<void(BuffBase&, float)> setTimeLeft;
    bool drains = false;  // its change shrinks while it lasts
};

// For buffs whose OnAdd leaves a separate object on the unit. The lambda shares ownership of the
// prototype, so it lives as long as any copy of the kind, and one prototype serves all the lanes.
// The time setter's cast needs a buff that came from this same kind's add.
template <class T>
BuffKind HandlerOwned(const std::string& name) {
    auto prototype = std::make_shared<T>();
    return {name,
            [prototype](CharacterStateManager& unit) -> std::shared_ptr<BuffBase> {
                prototype->OnAdd(unit, 1);
                for (auto& b : unit.buffList)
                    if (auto t = std::dynamic_pointer_cast<T>(b)) return t;
                return nullptr;
            },
            [](BuffBase& b, float t) { static_cast<T&>(b).lastTime = t; }};
}

// DBBuff has to be appended by hand after OnAdd. DIAtkBuff's OnAdd lists the object itself, so no
// AppendBuff follows; the overlap test looks for that very object by address.
std::vector<BuffKind> TimedBuffKinds() {
    std::vector<BuffKind> kinds{
        HandlerOwned<units::AMSlowBuff>("AMSlowBuff"), HandlerOwned<units::CASlowBuff>("CASlowBuff"),
        HandlerOwned<units::CTAtkBuff>("CTAtkBuff"), HandlerOwned<units::UAVSlowBuff>("UAVSlowBuff")};
    kinds.push_back({"DBBuff",
                     [](CharacterStateManager& unit) -> std::shared_ptr<BuffBase> {
                         auto buff = std::make_shared<roster::DBBuff>();
                         buff->OnAdd(unit, 1);
                         units::AppendBuff(unit, buff);
                         return buff;
                     },
                     [](BuffBase& b, float t) { static_cast<roster::DBBuff&>(b).lastTime = t; }});
    kinds.push_back({"DIAtkBuff",
                     [](CharacterStateManager& unit) -> std::shared_ptr<BuffBase> {
                         auto buff = std::make_shared<roster::DIAtkBuff>();
                         buff->OnAdd(unit, 1);
                         return buff;
                     },
                     [](BuffBase& b, float t) { static_cast<roster::DIAtkBuff&>(b).lastTime = t; }, true});
    return kinds;
}

// The three fields these buffs alter. Difference and sum let a buff's effect be measured as after
// minus before and then added to a base.
struct Numbers {
    float atk, interval, speed;
    static Numbers Of(const CharacterStateManager& u) { return {u.atk, u.atkIntreval, u.attributeManager->speed}; }
    Numbers operator-(const Numbers& o) const { return {atk - o.atk, interval - o.interval, speed - o.speed}; }
    Numbers operator+(const Numbers& o) const { return {atk + o.atk, interval + o.interval, speed + o.speed}; }
};

// The tolerance of 1e-4 absorbs the rounding left by adding and subtracting floats such as 0.7 and
// 1.2.
void ExpectNumbers(const Numbers& got, const Numbers& want, const std::string& what) {
    EXPECT_NEAR(got.atk, want.atk, 1e-4f) << what << ": attack";
    EXPECT_NEAR(got.interval, want.interval, 1e-4f) << what << ": attack interval";
    EXPECT_NEAR(got.speed, want.speed, 1e-4f) << what << ": speed";
}

// Compares addresses, so another buff of the same type does not count. The caller holds a shared
// pointer to the buff meanwhile, so its address cannot be reused.
bool Listed(const CharacterStateManager& unit, const BuffBase* buff) {
    for (const auto& b : unit.buffList)
        if (b.get() == buff) return true;
    return false;
}

}  // namespace

// Two buffs on one unit, in both start orders and both expiry orders: when each ends
// the unit keeps exactly what the other one still adds, and once both have ended it
// has its own numbers again.
TEST(Buffs, EveryBuffUndoesExactlyWhatItDidInAnyOverlap) {
    // Six kinds give 30 ordered pairs, each run with both expiry orders: 60 fresh lanes.
    const auto kinds = TimedBuffKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = 0; j < kinds.size(); ++j) {
            if (i == j) continue;
            for (bool firstEndsFirst : {true, false}) {
                const BuffKind& first = kinds[i];
                const BuffKind& second = kinds[j];
                const std::string what = first.name + " then " + second.name +
                                         (firstEndsFirst ? ", first ends first" : ", second ends first");
                BuffLane lane;
                const Numbers base = Numbers::Of(lane.unit);
                auto a = first.add(lane.unit);
                ASSERT_TRUE(a) << what;
                // The first buff gets 1 s, of which 0.75 s is left when the second starts. The
                // second then gets 1.5 s or 0.25 s, which puts at least 0.5 s between the two
                // ends, so they should not fall on one frame.
                first.setTimeLeft(*a, 1.0f);
                lane.Seconds(0.25f);
                const Numbers beforeB = Numbers::Of(lane.unit);
                auto b = second.add(lane.unit);
                ASSERT_TRUE(b) << what;
                // No frame runs between the two readings, so the difference is the second buff's
                // own effect and not any ticking of the first.
                const Numbers byB = Numbers::Of(lane.unit) - beforeB;  // what the second did when it began
                second.setTimeLeft(*b, firstEndsFirst ? 1.5f : 0.25f);
                // Read 0.25 s after the first began. For a buff that drains, this is not what it
                // will still hold later, hence the comparison skipped below.
                const Numbers byA = beforeB - base;
                // Run until one of them has gone, then look at what the survivor holds.
                int frames = 0;
                while (Listed(lane.unit, a.get()) && Listed(lane.unit, b.get()) && frames++ < 600) lane.world.Step();
                const bool aGone = !Listed(lane.unit, a.get());
                // Also fails when neither has gone, as the loop above gives up after 600 frames.
                ASSERT_NE(aGone, !Listed(lane.unit, b.get())) << what << ": both ended on one frame";
                EXPECT_EQ(aGone, firstEndsFirst) << what;
                const BuffKind& survivor = aGone ? second : first;
                if (!survivor.drains) ExpectNumbers(Numbers::Of(lane.unit), base + (aGone ? byB : byA), what);
                // Outlasts the 1.5 s that is the most either buff was given.
                lane.Seconds(2.5f);
                ASSERT_FALSE(Listed(lane.unit, a.get()) || Listed(lane.unit, b.get())) << what;
                ExpectNumbers(Numbers::Of(lane.unit), base, what + ", both ended");
            }
        }
}
