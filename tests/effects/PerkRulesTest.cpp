// The perks' rules where order, guards, timers, called-in units and the run's credit matter.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/TowerOptionWindow.h"
#include "effects/perks/PerkBuffs.h"
#include "events/EventCenter.h"
#include "tests/effects/PerkFixture.h"
#include "units/UnitEvents.h"

using perktest::Hire;
using units::CharacterStateManager;

namespace {

// Starts each battle from a Run, whose braces hold perks, helpers, credit, tower health and scene
// cost in that order; left out, the health is 750 and the rest empty or 0. A test may call Quiet
// several times to compare runs. Each call builds the level anew, so slots, units and manager
// values have to be read again after it.
class PerkRules : public perktest::PerkBattle {
protected:
    // A quiet lane: no enemy waves.
    void Quiet(const std::vector<std::string>& roster, const Run& r, const std::string& level = "003002009") {
        // Begin also plays the first frame with the run state set, so whatever a perk does at the
        // start of a battle has happened when Quiet returns.
        Begin(level, roster, r);
        generator->StopForBattleEnd();
        world->time().timeScale = 1;
    }
    // The record behind an icon, counted from 0, which the perks change for this battle. Record
    // below reads the table instead and serves as the unchanged baseline.
    data::TroopInfo& Slot(int k) { return *icons[static_cast<size_t>(k)]->thisTroopInfo; }
    static const data::TroopInfo& Record(const std::string& id) { return **data::GameData::troopIDToInfo.find(id); }
    int Listeners(events::EventType type) { return events::EventCenter::ListenerCount(type); }
};

}  // namespace

TEST_F(PerkRules, ACountFailingTheHelperConditionRegistersNothingAndListedTwiceRegistersOnce) {
    Quiet({"001000001"}, {{"005004001", "005004001"}, {{"001000001", 2}}});
    // The baseline owns the same perk twice but has two helpers, one too few. With the third
    // helper the count rises by one listener, not by two, and the attack bonus below is a single
    // 10.
    const int without = Listeners(events::EventType::TroopIntoBattle);
    Quiet({"001000001"}, {{"005004001", "005004001"}, {{"001000001", 3}}});
    EXPECT_EQ(Listeners(events::EventType::TroopIntoBattle), without + 1);
    auto& db = Spawn("001000001", -600, false);
    EXPECT_FLOAT_EQ(db.atk, Record("001000001").atk + 10);
    auto& enemy = Spawn("001000001", 600, true);
    EXPECT_FLOAT_EQ(enemy.atk, Record("001000001").atk) << "not an enemy";
}

TEST_F(PerkRules, StatBonusCountsTheEmptySlotsBeforeTheCopyFillsThem) {
    Quiet({"001000001", "001000003"}, {{"005004014", "005104007"}});
    // Two troops leave six slots empty, at 20 health each: 120. If the copy ran first, no slot
    // would be empty and the bonus would be 0.
    const float bonus = 20 * 6;
    EXPECT_FLOAT_EQ(Slot(0).hp, Record("001000001").hp + bonus);
    EXPECT_FLOAT_EQ(Slot(1).hp, Record("001000003").hp + bonus);
    for (int k = 2; k < battle::kRosterSlots; ++k) {
        EXPECT_TRUE(icons[static_cast<size_t>(k)]->haveTroop);
        // Compared by address: the copied slots share one record, so a change made through one of
        // them shows in the others.
        EXPECT_EQ(icons[static_cast<size_t>(k)]->thisTroopInfo.get(), &Slot(0)) << "the same record as slot 1";
    }
}

TEST_F(PerkRules, CopyDoesNothingWhenSlotFourHoldsATroop) {
    Quiet({"001000001", "001000003", "001000005", "001001001"}, {{"005104007"}});
    // Four troops fill icons 0 to 3, so the fourth slot is taken. Icon 4 staying empty shows that
    // the later slots are not filled either.
    EXPECT_FALSE(icons[4]->haveTroop);
    EXPECT_EQ(Acted("005104007"), 0);
}

TEST_F(PerkRules, ColourDiscountsRunCostFirstAndSeeEveryTroopTwiceWithBoth) {
    // StormTeam and TaurenShooter, two black troops, and one blue troop.
    const std::vector<std::string> roster = {"001000000", "001000004", "001001001"};
    Quiet(roster, {});
    // Kept as plain numbers, because the battles started below replace the slots they were read
    // from.
    const float stormCd = Slot(0).cd, stormCost = Slot(0).cost, shooterCost = Slot(1).cost, blueCd = Slot(2).cd;
    // Two cuts of 3 * 4 take 24 away. A cooldown under 27 would be stopped at the floor of 3, and
    // a missing second cut could go unnoticed.
    ASSERT_GE(stormCd, 3 + 24);
    // Takes 3 off for each of n troops, with a floor of 3: for n = 2 a value of 20 becomes 14,
    // while 8 would fall to 2 and is held at 3.
    auto discounted = [](float v, float n) { return v - 3 * n >= 3 ? v - 3 * n : 3; };
    struct Case {
        std::vector<std::string> perks;
        float stormCd, stormCost, shooterCost, blueCd;
    };
    // With the cooldown perk alone the lone blue troop keeps its cooldown, since a colour listed
    // once earns no cut.
    for (const Case& c : {Case{{"005004011"}, discounted(stormCd, 2), stormCost, shooterCost, blueCd},
                          Case{{"005204007"}, stormCd, discounted(stormCost, 2), discounted(shooterCost, 2), blueCd},
                          // Both: the lists hold each troop twice when the cooldowns are cut (n = 4, applied
                          // twice to each record), so even the lone blue troop counts as two.
                          Case{{"005004011", "005204007"},
                               discounted(discounted(stormCd, 4), 4),
                               discounted(stormCost, 2),
                               discounted(shooterCost, 2),
                               discounted(discounted(blueCd, 2), 2)}}) {
        Quiet(roster, {c.perks});
        EXPECT_FLOAT_EQ(Slot(0).cd, c.stormCd) << c.perks.size();
        EXPECT_FLOAT_EQ(Slot(0).cost, c.stormCost) << c.perks.size();
        EXPECT_FLOAT_EQ(Slot(1).cost, c.shooterCost) << c.perks.size();
        EXPECT_FLOAT_EQ(Slot(2).cd, c.blueCd) << c.perks.size();
    }
}

TEST_F(PerkRules, CheapestAndDearestTroopsAreChangedAndTheirUnitsResized) {
    // The dearest troop stands in the middle and the cheapest last, so picking the first slot
    // would be wrong for both.
    Quiet({"001000003", "001000004", "001000001"}, {{"005004008", "005004009"}});
    EXPECT_EQ(Perks().BigTroopInfo->ID, "001000004");
    EXPECT_EQ(Perks().SmallTroopInfo->ID, "001000001");
    EXPECT_FLOAT_EQ(Slot(1).atk, 2 * Record("001000004").atk);
    EXPECT_FLOAT_EQ(Slot(2).speed, 2 * Record("001000001").speed);
    auto& big = Spawn("001000004", -600, false);
    // The size shows on a spawned unit, so the checks on the records above would not reveal it.
    EXPECT_FLOAT_EQ(big.transform().localScale().x, 1.5f);
}

TEST_F(PerkRules, HelperCountsAreRaisedAndSharedAsTheRulesSay) {
    // Smallest count that is not 0, first slot holding it: 0, 2, 1, 1, 0 -> the third slot gets 4.
    Quiet({"001000001"},
          {{"005004016"}, {{"001000001", 0}, {"001000003", 2}, {"001001004", 1}, {"001001001", 1}, {"001002004", 0}}});
    EXPECT_EQ(manager->helperTroopWindow->helperNum, (std::array<int, 5>{0, 2, 4, 1, 0}));
    // 7 helpers: every filled slot 1; 4 helpers: 0 for all, so none joins.
    Quiet({"001000001"}, {{"005004017"}, {{"001000001", 4}, {"001001004", 3}}});
    EXPECT_EQ(manager->helperTroopWindow->helperNum, (std::array<int, 5>{1, 1, 0, 0, 0}));
    // Sharing can also take helpers away: both slots had two, and a total of four is too small to
    // give each slot one.
    Quiet({"001000001"}, {{"005004017"}, {{"001000001", 2}, {"001001004", 2}}});
    EXPECT_EQ(manager->helperTroopWindow->helperNum, (std::array<int, 5>{0, 0, 0, 0, 0}));
}

TEST_F(PerkRules, CreditIsRunWideAndRoundedAsTheRulesSay) {
    struct Case {
        float credit;
        float atkBonus;
    };
    // The results fit 20 for each hundred credits, with halves rounded to the even number: 2.5
    // becomes 2 and gives 40, 3.5 becomes 4 and gives 80, and 0.49 becomes 0.
    for (const Case c : {Case{250, 40}, Case{350, 80}, Case{49, 0}}) {
        Quiet({"001000001"}, {{"005104013"}, {}, c.credit});
        auto& db = Spawn("001000001", -600, false);
        EXPECT_FLOAT_EQ(db.atk, Record("001000001").atk + c.atkBonus) << c.credit;
        EXPECT_FLOAT_EQ(db.curDef, Record("001000001").def + c.atkBonus) << c.credit;
    }
    // The gains fit 3 for every four credits held: 12 / 4 = 3 gives 9, while 10 / 4 = 2.5 is taken
    // as 2 and gives 6.
    for (const auto& [credit, after] : {std::pair{12.0f, 21.0f}, std::pair{10.0f, 16.0f}}) {
        Quiet({"001000001"}, {{"005104011"}, {}, credit});
        // An enemy tower without health ends the battle as won, and the credit is paid in the
        // frames that follow.
        manager->enemyTower->curHp = 0;
        Frames(2);
        EXPECT_FLOAT_EQ(run().credit, after);
        EXPECT_FLOAT_EQ(manager->gainCredit, after - credit);
    }
    // This perk pays a flat 50 at the start of the battle, so no win is needed, and the battle's
    // own tally records it as well.
    Quiet({"001000001"}, {{"005004015"}, {}, 5});
    EXPECT_FLOAT_EQ(run().credit, 55);
    EXPECT_FLOAT_EQ(manager->gainCredit, 50);
}

TEST_F(PerkRules, CooldownGuardsLatchForTheBattle) {
    // Full tower: the rate is doubled at once and stays so after the tower is hurt.
    Quiet({"001000001"}, {{"005104008"}});
    EXPECT_FLOAT_EQ(manager->cdRate, 2);
    Tower().curHp -= 10;
    // Set back by hand so that a second doubling would show in the next frames.
    manager->cdRate = 1;
    Frames(3);
    EXPECT_FLOAT_EQ(manager->cdRate, 1) << "once below full, not set again";
    // A run battle begun below full health never sets it.
    Quiet({"001000001"}, {{"005104008"}, {}, 0, 700});
    EXPECT_FLOAT_EQ(manager->cdRate, 1);
    // Last stand: begun at or below half health, doubled; begun above, never.
    Quiet({"001000001"}, {{"005104009"}, {}, 0, 375});
    EXPECT_FLOAT_EQ(manager->cdRate, 2);
    Quiet({"001000001"}, {{"005104009"}, {}, 0, 376});
    // The tower drops far below half during the battle, yet the rate stays at 1, because the
    // health at the start decides.
    Tower().curHp = 100;
    Frames(3);
    EXPECT_FLOAT_EQ(manager->cdRate, 1);
}

TEST_F(PerkRules, TheTickFollowsTheRunsPerkListAsItChangesDuringTheBattle) {
    // "005204003"'s timer grows only on frames the run owns it; the list is changed in
    // place, as the run's windows and the replays do, between frames.
    Quiet({"001000001"}, {{"005000001"}});
    Frames(3);
    EXPECT_FLOAT_EQ(Perks().Effect005204003CD, 0);
    // Here the list grows. Later steps keep its length and swap or edit an entry, which a check of
    // the length or of the list's address alone would miss.
    run().effectIDs->push_back("005204003");
    Frames(3);
    const float grown = Perks().Effect005204003CD;
    EXPECT_GT(grown, 0) << "bought during the battle: ticks from the next frame";
    (*run().effectIDs)[1] = "005000002";  // the same length, another perk
    Frames(3);
    EXPECT_FLOAT_EQ(Perks().Effect005204003CD, grown) << "no longer owned: the timer stands";
    *run().effectIDs = {"005204003", "005000001"};
    // The perk now stands first instead of second, so its place in the list does not matter to the
    // timer.
    Frames(3);
    const float regrown = Perks().Effect005204003CD;
    EXPECT_GT(regrown, grown);
    (*run().effectIDs)[0] += "0";  // one letter longer: another identifier
    Frames(3);
    EXPECT_FLOAT_EQ(Perks().Effect005204003CD, regrown) << "a ten-letter identifier is no perk";
    (*run().effectIDs)[0].pop_back();
    // With the extra letter gone the identifier matches again, and the timer goes on from where it
    // stood instead of starting over.
    Frames(3);
    EXPECT_GT(Perks().Effect005204003CD, regrown);
}

TEST_F(PerkRules, AnIdentifierChangedInAnyOneLetterIsAnotherPerkForTheTick) {
    // The list is compared with the one last seen letter by letter, the ninth too.
    Quiet({"001000001"}, {{"005000001", "005204003"}});
    Frames(3);
    // Each replacement has the same length and differs from 005204003 in one letter, so a
    // comparison that skips a part of the identifier would take one of them for the owned perk.
    const struct {
        const char* swapped;
        const char* what;
    } cases[] = {
        {"005204004", "the ninth letter"}, {"105204003", "the first letter"}, {"005214003", "a middle letter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read again in each round, because the timer grew at the end of the round before. It has
        // to be above 0, or standing still would prove little.
        const float before = Perks().Effect005204003CD;
        EXPECT_GT(before, 0);
        (*run().effectIDs)[1] = c.swapped;
        Frames(3);
        EXPECT_FLOAT_EQ(Perks().Effect005204003CD, before) << "no longer owned: the timer stands";
        (*run().effectIDs)[1] = "005204003";
        Frames(3);
        EXPECT_GT(Perks().Effect005204003CD, before) << "owned again";
    }
}

TEST_F(PerkRules, HeavensStrikeWaitsForAThirdEnemyOnceTenSecondsHavePassed) {
    Quiet({"001000001"}, {{"005104003"}});
    auto& a = Spawn("001001003", 300, true);  // ChargeTower: sturdy and still
    auto& b = Spawn("001001003", 400, true);
    // Fifteen seconds carry the timer past ten with two enemies on the field, so from here on the
    // third enemy is the one thing awaited.
    Seconds(15);
    EXPECT_EQ(Acted("005104003"), 0);
    const float before = a.curHp + a.curDef;
    auto& c = Spawn("001001003", 500, true);
    // One frame is enough: the waiting time is kept, not started again when the third enemy
    // arrives.
    Frames(1);
    EXPECT_EQ(Acted("005104003"), 1);
    EXPECT_LT(a.curHp + a.curDef, before);
    EXPECT_LT(c.curHp + c.curDef, c.maxHp + Record("001001003").def);
    (void)b;
}

TEST_F(PerkRules, BloodCycleSacrificesOnTheFirstFrame) {
    // Built step by step instead of through Quiet, because Begin ends by playing the first frame
    // and the two units must already stand on the field when that frame runs.
    Build("003002009", {"001000001"});
    run().effectIDs->push_back("005002003");
    run().FillHelpersWithEmpty();
    auto slot = std::make_shared<data::TroopInfo>(Record("001002004"));
    slot->helperNum = 3;
    (*run().helperTroopInfoArray)[0] = slot;
    Spawn("001000001", -600, false);
    Spawn("001000001", -500, false);
    world->Step();
    EXPECT_EQ(Acted("005002003"), 1);
    // The timer does not start at 0 but at its limit of 5, which is why a single frame makes it
    // fire.
    EXPECT_FLOAT_EQ(Perks().Effect005002003CD, 0) << "5 plus one frame: fired and reset";
}

TEST_F(PerkRules, CostGatedTimersDoNotGrowBelowSeventy) {
    Quiet({"001000001"}, {{"005104010", "005204006"}});
    manager->cost = 60;
    const float grown = Perks().Effect005104010CD;  // the first frame's, at the starting cost
    // Twelve seconds are longer than the ten both timers need, so a timer that ignored the cost
    // would have fired by now.
    Seconds(12);
    EXPECT_FLOAT_EQ(Perks().Effect005104010CD, grown);
    EXPECT_FLOAT_EQ(Perks().Effect005204006CD, grown);
    manager->cost = 200;
    // The time from the first frame still counts, so it is taken off the wait. Both timers end
    // just past ten, too early for a second round.
    Seconds(10.1f - grown);
    EXPECT_EQ(Acted("005104010"), 1);
    EXPECT_EQ(Acted("005204006"), 1);
    // The perks spend 80 between them. Whichever pays first leaves at least 150, still above
    // seventy, so their order does not matter.
    EXPECT_FLOAT_EQ(manager->cost, 200 - 50 - 30);
}

TEST_F(PerkRules, StormReinforcementsComeWithEveryWaveAsAnnouncedHelpers) {
    Quiet({"001000001"}, {{"005100005"}, {{"001000001", 1}, {"001000003", 1}}});
    // The listener checks the ID, so other helpers announced during the wave are not counted.
    int helpersAnnounced = 0;
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::HelperIntoBattle, this, "count",
                                                             [&helpersAnnounced](CharacterStateManager* u) {
                                                                 if (u && u->GetID() == "001000005") ++helpersAnnounced;
                                                             });
    // The stopped generator sends no waves, so the event is sent by hand. Listeners run inside
    // this call, and the count is complete without another frame.
    events::EventCenter::Broadcast<>(events::EventType::GenerateEnemyTroop);
    EXPECT_EQ(helpersAnnounced, 3);
    std::vector<float> xs;
    for (const auto& child : manager->playerTroops->children())
        if (child->name == "001000005(Clone)") xs.push_back(child->transform().localPosition().x);
    // The three units stand 360 apart, and the list also fixes the order in which they were added
    // to the player's troops.
    EXPECT_EQ(xs, (std::vector<float>{-60, -420, -780}));
}

TEST_F(PerkRules, BossesComeOnlyWithThreeTroopsOfTheColourInTheRunRoster) {
    Quiet({"001000001", "001000003"}, {{"005200003"}});
    // Two black troops are one short. A boss would already stand here when Quiet returns, as the
    // next run with three shows.
    EXPECT_EQ(world->FindObject("001000000(Clone)"), nullptr);
    Quiet({"001000001", "001000003", "001000005"}, {{"005200003"}});
    engine::GameObject* boss = world->FindObject("001000000(Clone)");
    ASSERT_NE(boss, nullptr);
    auto* body = boss->GetChild(0)->GetComponent<CharacterStateManager>();
    EXPECT_EQ(body->flag, "");
    EXPECT_FLOAT_EQ(body->maxHp, Record("001000000").hp);
    EXPECT_TRUE(units::Contains(manager->curPlayerCSM, body));
}

TEST_F(PerkRules, EveryFifthSacrificeStrikesTheEnemyTower) {
    Quiet({"001000001"}, {{"005202004"}, {{"001002004", 8}}});
    // Eleven units for ten sacrifices, so there is a victim left each time.
    for (int k = 0; k < 11; ++k) Spawn("001000001", -700 + 20.0f * static_cast<float>(k), false);
    const float full = manager->enemyTower->curHp;
    for (int k = 1; k <= 10; ++k) {
        ASSERT_TRUE(manager->SelectOneForSacrifice("", nullptr));
        // Integer division gives the expected strikes: 0 up to the fourth sacrifice, 1 from the
        // fifth to the ninth, 2 at the tenth.
        EXPECT_EQ(Acted("005202004"), k / 5) << k;
    }
    // Health and shield are added up so that a hit on either counts. The starting value is health
    // alone, which fits a tower that begins without a shield.
    EXPECT_FLOAT_EQ(manager->enemyTower->curHp + manager->enemyTower->curDef, full - 2 * 50) << "50 a hit at most";
}

TEST_F(PerkRules, ShieldCooldownRestartsOnAHitWhileTheShieldIsDown) {
    Quiet({"001000001"}, {{"005204003"}});
    // Four of the five seconds pass before the hit. If the hit did not reset the timer, the perk
    // would act one second into the next wait.
    Seconds(4);
    Tower().curDef = 0;
    Tower().GetHurt(1, "001000001", units::AtkAndDefType::light, nullptr);
    EXPECT_FLOAT_EQ(Perks().Effect005204003CD, 0);
    Seconds(4);
    EXPECT_EQ(Acted("005204003"), 0);
    // Now 5.1 seconds have passed since the hit, just over the cooldown.
    Seconds(1.1f);
    EXPECT_EQ(Acted("005204003"), 1);
}

TEST_F(PerkRules, ShieldStrikeKillsUnlessTheEnemyIsShielded) {
    Quiet({"001000001"}, {{"005101002"}});
    Tower().curDef = 1000;
    auto& e = Spawn("001001003", 500, true);
    // The unit comes with a shield of its own, which would keep it alive, so it is removed before
    // the strike falls after three seconds.
    e.curDef = 0;
    Seconds(3.1f);
    EXPECT_EQ(Acted("005101002"), 1);
    EXPECT_LE(e.curHp, 0);
}

TEST_F(PerkRules, DeathSupplicantRisesWithTheDeadUnitsNumbersButNeverFromOne) {
    Quiet({"001000001"}, {{"005202001"}, {{"001002004", 8}}});
    auto& hs = Spawn("001002004", -600, false);
    auto& ds = Spawn("001002001", -500, false);
    // It dies first and by itself, so a count still at 0 can be laid to its kind and not to the
    // timing of another death.
    ds.curHp = 0;
    Frames(2);
    EXPECT_EQ(Acted("005202001"), 0) << "not from a DeathSupplicant";
    hs.curHp = 0;
    Frames(2);
    ASSERT_EQ(Acted("005202001"), 1);
    CharacterStateManager* risen = nullptr;
    // The dead DeathSupplicant bears the same name and may still be among the children, so its
    // root is left out by address.
    for (const auto& child : manager->playerTroops->children())
        if (child->name == "001002001(Clone)" && child.get() != &ds.unitRoot())
            risen = child->GetChild(0)->GetComponent<CharacterStateManager>();
    ASSERT_NE(risen, nullptr);
    EXPECT_FLOAT_EQ(risen->atk, Record("001002004").atk);
    EXPECT_FLOAT_EQ(risen->maxHp, Record("001002004").hp);
    // The ratio 20 / 8 is 2.5 and is cut to 2.
    EXPECT_FLOAT_EQ(risen->transform().localScale().x, 2) << "20 / 8 attack, at most twice the size";
}

TEST_F(PerkRules, HeavyCannonReplacesTheTowersEarlierBonus) {
    Quiet({"001000001"}, {{"005000001", "005100002"}, {{"001000001", 3}}});
    EXPECT_FLOAT_EQ(Tower().atk, Tower().attributeManager->atk);
    // One bonus of 20 over the table's attack is left, though two perks are owned, so the bonuses
    // are not added together.
    EXPECT_FLOAT_EQ(Tower().atk, Record("001000100").atk + 20);
}

TEST_F(PerkRules, OverloadGivesItsAttackOnceUntilTheEnergyDropsAgain) {
    Quiet({"001001004"}, {{"005001001"}});
    auto& ca = Spawn("001001004", -600, false);
    ca.TransitionState(nullptr);  // standing still, spending nothing
    const float atk = ca.atk;
    ca.energy = 20;
    // Five frames at full energy give a single +5, since the perk waits for the energy to fall
    // before it acts again.
    Frames(5);
    EXPECT_FLOAT_EQ(ca.atk, atk + 5);
    ca.energy = 5;
    // This frame is needed: the perk sees the low energy here and is armed again. Without it the
    // energy would seem to have stayed at 20.
    Frames(1);
    ca.energy = 20;
    Frames(1);
    EXPECT_FLOAT_EQ(ca.atk, atk + 10);
}

TEST_F(PerkRules, PainPactCanKillWhenTheTowersTypeMatches) {
    Quiet({"001000001"}, {{"005004012"}, {{"001002004", 3}}});
    const float cost = manager->cost;
    auto& db = Spawn("001000001", -600, false);
    EXPECT_FLOAT_EQ(manager->cost, cost + 3);
    const float taken = Record("001000001").hp + Record("001000001").def - db.curHp - db.curDef;
    // The toll is 15, doubled when the types match. It is measured over health and shield
    // together, because the shield takes part of it.
    EXPECT_FLOAT_EQ(taken, Tower().atkType == db.defType ? 30 : 15);
    // A weak unit pays all but 1 of its health, doubled (and so killed) when the types match.
    db.curHp = 10;
    db.curDef = 0;
    // Announced a second time by hand, so the same unit pays again, now with 10 health and no
    // shield.
    units::BroadcastUnit(events::EventType::TroopIntoBattle, &db);
    // It owes 10 - 1 = 9 and keeps 1; doubled, the toll is 18 and leaves -8.
    EXPECT_FLOAT_EQ(db.curHp, Tower().atkType == db.defType ? 10 - 18 : 1);
}

TEST_F(PerkRules, MirrorCopiesLeaveBloodBonesOutOfTheLivingList) {
    Quiet({"001000001"},
          {{"005204002"}, {{"001000001", 1}, {"001000003", 1}, {"001001004", 1}, {"001002004", 1}, {"001002005", 1}}});
    const size_t before = manager->curPlayerCSM.size();
    auto& db = Spawn("001000001", -600, false);
    EXPECT_EQ(manager->curPlayerCSM.size(), before + 2) << "the unit and its copy";
    // The copy joins the list after its original, so it is the last entry.
    CharacterStateManager* copy = manager->curPlayerCSM.back().get();
    EXPECT_NE(copy, &db);
    // Mirrored about x = 0: a unit at -600 has its copy at 600.
    EXPECT_NEAR(copy->x(), -db.x(), 1e-3);
    EXPECT_FLOAT_EQ(copy->atk, 0.5f * Record("001000001").atk);
    EXPECT_FLOAT_EQ(copy->curHp, 0.5f * copy->maxHp);
    Frames(2);
    EXPECT_FLOAT_EQ(copy->atk, 0.5f * Record("001000001").atk) << "its first frame keeps the halved numbers";
    Spawn("001002003", -500, false);
    EXPECT_EQ(manager->curPlayerCSM.size(), before + 3) << "the BloodBone's copy is left out";
    // Both BloodBones stand in the scene, so the copy is missing from the list but was made.
    EXPECT_EQ(std::count_if(manager->playerTroops->children().begin(), manager->playerTroops->children().end(),
                            [](const auto& c) { return c->name == "001002003(Clone)"; }),
              2);
}

TEST_F(PerkRules, BloodBoneFallsOncePerQualifyingHelperSlot) {
    Quiet({"001000001"}, {{"005204001"}, {{"001002003", 3}, {"001002003", 4}, {"001002003", 2}}});
    auto& db = Spawn("001000001", -600, false);
    db.curHp = 0;
    Frames(2);
    // Slots with 3 and 4 helpers qualify and the one with 2 does not. Slots are judged one by one,
    // though they hold the same troop.
    EXPECT_EQ(Acted("005204001"), 2);
}

TEST_F(PerkRules, QuickMarchCompletesEveryCooldownAtTheStart) {
    Quiet({"001000001", "001000004"}, {});
    // Without the perk neither troop has a unit ready after the first frame, so the ones below
    // come from the perk.
    EXPECT_EQ(icons[0]->preparedCount() + icons[1]->preparedCount(), 0);
    Quiet({"001000001", "001000004"}, {{"005104002"}});
    EXPECT_EQ(icons[0]->preparedCount(), 1) << "a unit ready on the first frame";
    EXPECT_EQ(icons[1]->preparedCount(), 1);
}

TEST_F(PerkRules, FleshCycleTakesTheFirstFiveAsTheListStoodAndRaisesRedTroops) {
    Quiet({"001000001"}, {{"005204005"}, {{"001002004", 8}}});
    std::vector<CharacterStateManager*> units;
    for (int k = 0; k < 7; ++k) units.push_back(&Spawn("001000001", -700 + 30.0f * static_cast<float>(k), false));
    for (auto* u : units) u->TransitionState(nullptr);
    // The raw pointers may outlive their units. These handles turn empty when a unit is removed,
    // and an empty one is counted below as sacrificed.
    std::vector<engine::Ref<CharacterStateManager>> refs(units.begin(), units.end());
    Seconds(10.05f);
    ASSERT_EQ(Acted("005204005"), 5);
    for (size_t k = 0; k < refs.size(); ++k) {
        const bool sacrificed = !refs[k] || refs[k]->currentState == refs[k]->deadState;
        EXPECT_EQ(sacrificed, k < 5) << k;
    }
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 5);
    // Red troops share this name prefix and none of the seven spawned units has it, so the count
    // covers the raised units alone.
    int red = 0;
    for (const auto& child : manager->playerTroops->children())
        if (child->name.rfind("00100200", 0) == 0) ++red;
    EXPECT_EQ(red, 5);
}

// The clock-driven steps read the run's list as it is now, frame by frame: a perk bought,
// lost or swapped for another in the same place during the battle starts or stops its
// timer at the next frame.
TEST_F(PerkRules, TimersFollowTheRunsPerkListAsItChanges) {
    Quiet({"001000001"}, {{"005104010"}});
    manager->cost = 60;  // below seventy: no timer grows, nothing fires
    Seconds(1);
    // Not 0: the frame played by Quiet may already have added to it, so later checks compare with
    // this value.
    const float held = Perks().Effect005104010CD;
    manager->cost = 200;
    run().effectIDs->front() = "005204006";  // swapped in place: same length, same slot
    Seconds(1);
    EXPECT_FLOAT_EQ(Perks().Effect005104010CD, held) << "no longer owned";
    EXPECT_NEAR(Perks().Effect005204006CD, 1.0f, 0.02f);
    run().effectIDs->clear();
    const float stopped = Perks().Effect005204006CD;
    Seconds(1);
    EXPECT_FLOAT_EQ(Perks().Effect005204006CD, stopped) << "sold";
    run().effectIDs->push_back("005104010");
    Seconds(1);
    // The seconds without the perk neither reset the timer nor count towards it. The tolerance
    // allows for a frame more or less.
    EXPECT_NEAR(Perks().Effect005104010CD, held + 1.0f, 0.02f) << "bought back";
}

// The blue attack charge: +10 each time the energy reaches 10 after it was below, for
// blue units only; a unit of another colour neither gains nor is armed for later.
TEST_F(PerkRules, BlueChargeAddsAttackOncePerRiseToTenOnBlueUnitsOnly) {
    // The run owns no perks, so the buff updated by hand below is the one source of extra attack.
    Quiet({"001000001"}, {});
    struct Step {
        float energy;
        float blueGain;  // the blue unit's attack over its start after this step
        bool blueArmed;
    };
    // The buff starts unarmed, so the first 12 gives nothing. At 5 it is armed, 12 pays 10 and
    // disarms it, and 15 pays nothing. It is armed again at 9.9, and exactly 10 is enough to pay.
    const Step steps[] = {{12, 0, false},   {5, 0, true},  {12, 10, false}, {15, 10, false},
                          {9.9f, 10, true}, {9, 10, true}, {10, 20, false}};
    for (const bool blue : {true, false}) {
        SCOPED_TRACE(blue ? "blue" : "black");
        CharacterStateManager& unit = Spawn(blue ? "001001003" : "001000001", blue ? -300 : -200, false);
        ASSERT_EQ(unit.HasColour("blue"), blue);
        // A new buff for each unit, so that being armed by the blue one cannot carry over to the
        // black one.
        effects::Buff005001003 buff;
        const float start = unit.atk;
        for (const Step& s : steps) {
            unit.energy = s.energy;
            buff.OnUpdate(unit, 1);
            EXPECT_FLOAT_EQ(unit.atk - start, blue ? s.blueGain : 0) << "energy " << s.energy;
            EXPECT_EQ(buff.canAddAtk, blue && s.blueArmed) << "energy " << s.energy;
        }
    }
}

// The full-energy perks act each time a unit's energy reaches 20 after it was below:
// +5 attack on the unit (005001001), +15 shield on the player's tower (005101001).
TEST_F(PerkRules, FullEnergyPerksActOncePerRiseToTwenty) {
    Quiet({"001000001"}, {});
    struct Step {
        float energy;
        int acts;  // acts so far after this step
    };
    // Armed from the start, the buffs act at the first 20 and rest at 25. A fall to 19.9 is enough
    // to arm them again, and a jump from 0 to 30 counts once, without stopping at 20.
    const Step steps[] = {{20, 1}, {25, 1}, {19.9f, 1}, {20, 2}, {0, 2}, {30, 3}, {30, 3}};
    CharacterStateManager& unit = Spawn("001001003", -300, false);
    effects::Buff005001001 attack;
    effects::Buff005101001 shield;
    attack.changed = shield.changed = true;  // as their OnAdd leaves them
    const float atk = unit.atk, towerDef = Tower().curDef;
    for (const Step& s : steps) {
        unit.energy = s.energy;
        attack.OnUpdate(unit, 1);
        shield.OnUpdate(unit, 1);
        EXPECT_FLOAT_EQ(unit.atk - atk, 5.0f * static_cast<float>(s.acts)) << "energy " << s.energy;
        EXPECT_FLOAT_EQ(Tower().curDef - towerDef, 15.0f * static_cast<float>(s.acts)) << "energy " << s.energy;
        // The flag means armed: it is true while the energy last seen was below 20 and false
        // otherwise.
        EXPECT_EQ(attack.changed, s.energy < 20) << "energy " << s.energy;
        EXPECT_EQ(shield.changed, s.energy < 20) << "energy " << s.energy;
    }
    // The buffs report their acts themselves, so the counts rise although the run owns neither
    // perk.
    EXPECT_EQ(Acted("005001001"), 3);
    EXPECT_EQ(Acted("005101001"), 3);
}
