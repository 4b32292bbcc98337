/*
 * Checks the component that tells, between battles, whether a perk counts as active for the
 * current run. The fixture builds a scene, adds the judge to it and then writes the run's perk
 * list and helper slots directly, so each answer comes from run state the test has just set. A
 * perk without a rule and a scene without a judge both fall back to active.
 */
#include <gtest/gtest.h>

#include "effects/EffectAvailability.h"
#include "tests/effects/PerkFixture.h"

using perktest::Hire;

namespace {

// The judge of a scene, asked between battles about the run as it stands.
class Availability : public perktest::PerkBattle {
protected:
    void SetUp() override {
        PerkBattle::SetUp();
        Build("003002009", {"001000001"});
        judge = &world->CreateObject("Judge").AddComponent<effects::JudgeIfEffectAble>();
        world->Step();
    }
    void Own(const std::vector<std::string>& perks) {
        run().effectIDs->clear();
        for (const auto& id : perks) run().effectIDs->push_back(id);
    }
    void Hire_(const std::vector<Hire>& helpers) {
        // The loop writes just the first helpers.size() slots, so the rest stay as this call
        // leaves them.
        run().FillHelpersWithEmpty();
        for (size_t k = 0; k < helpers.size(); ++k) {
            // Each slot gets its own copy of the troop record, so setting helperNum does not
            // change the table. The ID must be in the table, because the result is dereferenced at
            // once.
            auto slot = std::make_shared<data::TroopInfo>(**data::GameData::troopIDToInfo.find(helpers[k].id));
            slot->helperNum = helpers[k].count;
            (*run().helperTroopInfoArray)[k] = slot;
        }
    }
    effects::JudgeIfEffectAble* judge = nullptr;
};

}  // namespace

TEST_F(Availability, TheSceneJudgeHasTheTwentySixRulesAndAnswersForTheOthersActive) {
    EXPECT_EQ(&effects::JudgeIfEffectAble::Current(), judge);
    EXPECT_EQ(judge->effectIDToJudge.size(), 26u);
    Own({"005204001", "005204002", "005004007"});
    Hire_({});
    // No rule: shown active even when the battle's own condition fails.
    for (const char* id : {"005204001", "005204002", "005004007", "not-a-perk"})
        EXPECT_TRUE(judge->JudgeIfAbleByID(id)) << id;
}

TEST_F(Availability, RulesFollowTheTalliesAndAnswerFalseForAPerkNotOwned) {
    struct Case {
        const char* id;
        std::vector<Hire> helpers;
        bool owned;
        bool active;
    };
    // Pairs of rows bracket a threshold: seven units of 001002004 fail 005002003 and eight pass.
    const std::vector<Case> cases = {
        {"005004001", {{"001000001", 2}}, true, false},
        {"005004001", {{"001000001", 3}}, true, true},
        {"005004001", {{"001000001", 3}}, false, false},
        {"005004001", {{"001000001", 2}, {"001000003", 1}}, true, true},  // units of a colour, over kinds
        {"005101003", {{"001001004", 1}, {"001001001", 1}}, true, true},  // two blue kinds
        {"005101003", {{"001001004", 10}}, true, false},                  // one kind, ten units
        {"005100002", {{"001000001", 3}}, true, false},                   // shown only above 4
        {"005100002", {{"001000001", 5}}, true, true},
        {"005002003", {{"001002004", 7}}, true, false},
        {"005002003", {{"001002004", 8}}, true, true},
        {"005201003", {{"001001004", 8}}, true, true},
        {"005100005", {{"001000001", 1}, {"001000003", 1}}, true, true},
    };
    for (const Case& c : cases) {
        // An unowned perk is tested with another perk in the list, so the list is not empty.
        Own(c.owned ? std::vector<std::string>{c.id} : std::vector<std::string>{"005004007"});
        Hire_(c.helpers);
        EXPECT_EQ(judge->JudgeIfAbleByID(c.id), c.active) << c.id << " with " << c.helpers.size() << " slots";
    }
}

TEST_F(Availability, WithoutASceneJudgeEveryPerkIsShownActive) {
    // With the pointer cleared, Current() still returns an object, one without rules.
    effects::JudgeIfEffectAble::instance = nullptr;
    Own({});
    EXPECT_TRUE(effects::JudgeIfEffectAble::Current().JudgeIfAbleByID("005004001"));
    EXPECT_EQ(effects::JudgeIfEffectAble::Current().effectIDToJudge.size(), 0u);
}
