/*
 * Pins down how the data records start out, how deep their copies go and how they turn into JSON
 * text and back, plus the identifier helpers and the insertion-ordered dictionary. Each test
 * builds its own records in memory, so no order between tests matters. ToJson output is compared
 * as exact text, and FromJson reads text under one of two modes: Shipped demands exactly the known
 * keys, Saved tolerates missing and extra ones. Expected failures go through ErrorOf, which turns
 * a DataError into its message so that the wording can be checked as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/DataError.h"
#include "data/Dictionary.h"
#include "data/Identifiers.h"
#include "data/Json.h"
#include "data/Records.h"

namespace {

using namespace data;

// Runs the action and hands back the message of the DataError it throws. A run without an error
// gives a fixed marker instead, so a check for a message fails with readable text. An exception of
// another type is not caught here and fails the calling test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DataError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(RecordDefaults, NewRecordsHoldTheGamesDefaults) {
    const TroopInfo troop;
    EXPECT_EQ(troop.ID, "000000000");
    EXPECT_TRUE(troop.skillList.empty());
    EXPECT_EQ(troop.locked, 0);

    const LevelInfo level;
    EXPECT_EQ(level.ID, "000000000");
    // ASSERT rather than EXPECT, because the next line dereferences LevelEnemys and must not run
    // on a null pointer.
    ASSERT_TRUE(level.LevelEnemys && level.PlayerTroopIDList && level.EnemyTroopIDList && level.EnemyTowerHpLimit);
    EXPECT_TRUE(level.LevelEnemys->levelEnemys.empty());

    const PlayerInfo profile;
    EXPECT_EQ(profile.GameDifficuty, 2.0f);
    EXPECT_EQ(profile.LocalLanguage, 0);
    EXPECT_EQ(PlayerInfos().playerInfo->GameDifficuty, 2.0f);

    const ResumePlayerData run;
    EXPECT_FALSE(run.ifHaveResumeData);
    EXPECT_EQ(run.playerTowerHp, 750.0f);
    EXPECT_EQ(run.gameLevel, 1);
    EXPECT_TRUE(run.allEffectInfos.allEffectInfos.empty());
    ASSERT_TRUE(run.helperTroopIDArray);
    // The array must hold records from the start, not null pointers: code that fills a slot can
    // then write through it directly, as the round-trip test does with slot 3.
    for (const auto& slot : *run.helperTroopIDArray) {
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->ID, "000000000");
    }
    EXPECT_TRUE(run.effectIDs->empty() && run.effectInfos->empty() && run.playerCardInfos->empty());

    const CardInfo card;
    EXPECT_TRUE(card.skillList.empty() && card.nonuContained->empty() && card.cardContained->empty());
}

// The copy gets its own vector, but the vector holds shared pointers. Changing a skill through the
// copy therefore shows in the source, while adding an entry to the copy does not.
TEST(RecordCopies, TroopCopySharesSkillRecordsButNotTheList) {
    TroopInfo source;
    source.skillList.push_back(std::make_shared<SkillInfo>());
    TroopInfo copy(source);
    copy.skillList[0]->skillLv = 2;
    EXPECT_EQ(source.skillList[0]->skillLv, 2);
    copy.skillList.push_back(std::make_shared<SkillInfo>());
    EXPECT_EQ(source.skillList.size(), 1u);
}

TEST(RecordCopies, EachRecordCopiesToItsStatedDepth) {
    CardInfo card;
    card.skillList = {1};
    CardInfo cardCopy(card);
    cardCopy.skillList.push_back(2);
    // These two lists sit behind pointers, so a copy of the pointers alone would make the source
    // grow too. The sizes below staying at 1 or 0 is what tells a new list from a shared one.
    cardCopy.nonuContained->push_back("x");
    cardCopy.cardContained->push_back("y");
    EXPECT_EQ(card.skillList.size(), 1u);
    EXPECT_EQ(card.nonuContained->size(), 1u);
    EXPECT_EQ(card.cardContained->size(), 1u);

    LevelInfo level;
    LevelInfo levelCopy(level);
    // Comparing the pointers themselves shows that a level copy shares its lists with the source:
    // an entry added through one appears in the other. This is the opposite of the card above.
    EXPECT_EQ(levelCopy.LevelEnemys, level.LevelEnemys);
    EXPECT_EQ(levelCopy.PlayerTroopIDList, level.PlayerTroopIDList);
    EXPECT_EQ(levelCopy.EnemyTroopIDList, level.EnemyTroopIDList);
    EXPECT_EQ(levelCopy.EnemyTowerHpLimit, level.EnemyTowerHpLimit);

    LevelEnemys groups;
    groups.levelEnemys.push_back(std::make_shared<EnemyIdGroups>());
    LevelEnemys groupsCopy(groups);
    groupsCopy.levelEnemys.push_back(std::make_shared<EnemyIdGroups>());
    EXPECT_EQ(groups.levelEnemys.size(), 1u);
    EXPECT_EQ(groupsCopy.levelEnemys[0], groups.levelEnemys[0]);

    HeroInfo hero;
    hero.initCardList = {"a"};
    HeroInfo heroCopy(hero);
    heroCopy.initCardList.push_back("b");
    EXPECT_EQ(hero.initCardList.size(), 1u);

    RogueEffectInfos pool;
    pool.rogueEffectInfos->push_back(std::make_shared<RogueEffectInfo>());
    RogueEffectInfos poolCopy(pool);
    // Different list, same entries: the pointers to the lists differ, while element 0 in both
    // points to one and the same effect record.
    EXPECT_NE(poolCopy.rogueEffectInfos, pool.rogueEffectInfos);
    EXPECT_EQ((*poolCopy.rogueEffectInfos)[0], (*pool.rogueEffectInfos)[0]);
    // Building from a bare list copies it too, so clearing the new one leaves the pool with its
    // one entry.
    RogueEffectInfos fromList(*pool.rogueEffectInfos);
    fromList.rogueEffectInfos->clear();
    EXPECT_EQ(pool.rogueEffectInfos->size(), 1u);
}

// A saved run copies to mixed depth: the effect lists are new, the outer allEffectInfos list is
// new with shared entries, and the helper array and card list stay shared. Code that edits a
// copy's helpers or cards edits the source as well.
TEST(RecordCopies, SavedRunCopyNewListsSharedArrayAndCards) {
    ResumePlayerData run;
    run.effectIDs->push_back("005000001");
    run.allEffectInfos.allEffectInfos.push_back(std::make_shared<RogueEffectInfos>());
    ResumePlayerData copy(run);
    EXPECT_NE(copy.effectIDs, run.effectIDs);
    EXPECT_EQ(*copy.effectIDs, *run.effectIDs);
    EXPECT_NE(copy.effectInfos, run.effectInfos);
    EXPECT_EQ(copy.allEffectInfos.allEffectInfos[0], run.allEffectInfos.allEffectInfos[0]);
    copy.allEffectInfos.allEffectInfos.clear();
    EXPECT_EQ(run.allEffectInfos.allEffectInfos.size(), 1u);
    EXPECT_EQ(copy.helperTroopIDArray, run.helperTroopIDArray);
    EXPECT_EQ(copy.playerCardInfos, run.playerCardInfos);

    ResumePlayerData assigned;
    // Assignment is a separate operation from copy construction and must keep the same depth. A
    // member-wise pointer assignment would leave both runs on one effectIDs list.
    assigned = run;
    EXPECT_NE(assigned.effectIDs, run.effectIDs);
    EXPECT_EQ(assigned.helperTroopIDArray, run.helperTroopIDArray);
}

// The whole text is compared, so renaming, reordering or respacing a key breaks this test. Odd
// spellings such as GameDifficuty are part of the file format: correcting one would make existing
// files miss that key.
TEST(RecordJson, KeysAreWrittenInFieldOrderSpelledExactlyAndCompact) {
    PlayerInfo profile;
    profile.PlayerMoney = 30;
    EXPECT_EQ(
        ToJson(profile),
        R"({"ifTypeGuideShow":false,"ifBlackGuideShow":false,"ifBlackBossGuideShow":false,)"
        R"("ifBlueGuideShow":false,"ifBlueBossGuideShow":false,"ifRedGuideShow":false,)"
        R"("ifRedBossGuideShow":false,"GameDifficuty":2.0,"IfGreenStartEffectUnlocked":false,)"
        R"("IfPurpleStartEffectUnlocked":false,"IfGoldStartEffectUnlocked":false,"PlayerMoney":30,"LocalLanguage":0})");

    LevelInfo level;
    // As a double, 0.1f is 0.10000000149..., so the plain 0.1 expected below also shows that
    // floats are not widened before they are written.
    level.EnemyTowerHpLimit->push_back(0.1f);
    EXPECT_EQ(ToJson(level),
              R"({"ifUnlocked":false,"ID":"000000000","PlayerTroopIDList":[],"EnemyTroopIDList":[],)"
              R"("LevelEnemys":{"levelEnemys":[]},"ifEnemyHaveBoss":false,"EnemyTowerHp":0.0,)"
              R"("EnemyTowerHpLimit":[0.1],"ifPlayerTowerHaveSkill":false,"ifPlayerTowerHaveBoss":false,)"
              R"("unlockTroopID":"","GroundEffectID":"","MapPrefabPAth":""})");

    CardInfo card;
    EXPECT_EQ(ToJson(card),
              R"({"ID":"","color":"","name":"","cardType":"","cost":0.0,"rare":0,"atk":0.0,"def":0.0,"hp":0.0,)"
              R"("characterTroopID":"","skillList":[],"characterPrefabPath":"","cardImgPath":"","cardEffectDes":"",)"
              R"("nonuContained":[],"cardContained":[],"cardFootnote":"","price":0.0})");

    AllEnemys enemys;
    EXPECT_EQ(ToJson(enemys), R"({"allenemys":[]})");
    ResumePlayerDatas saved;
    const std::string run = ToJson(saved);
    // rfind with position 0 matches at the start only, which makes this a "starts with" check. The
    // start and the end of the text are checked, and the long troop records between them are left
    // out.
    EXPECT_EQ(run.rfind(R"({"resumePlayerData":{"ifHaveResumeData":false,"playerTowerHp":750.0,"curLevelID":"",)"
                        R"("gameLevel":1,"effectIDs":[],"effectInfos":[],"allEffectInfos":{"allEffectInfos":[]},)"
                        R"("credit":0.0,"helperTroopIDArray":[{"ID":"000000000",)",
                        0),
              0u)
        << run;
    EXPECT_NE(run.find(R"("ifInShopScence":false,"playerCardInfos":[],"playerTroops":[],"playerCoins":1000}})"),
              std::string::npos)
        << run;
}

// The shortest form is the fewest digits that still read back to the same float: 1.2f gives 1.2,
// not 1.2000000476837158. Whole values keep a ".0", so 130 is written as 130.0.
TEST(RecordJson, FloatsAreWrittenInTheirShortestForm) {
    TroopInfo troop;
    troop.speed = 1.2f;
    troop.atkInterval = 0.35f;
    troop.hp = 130;
    const std::string text = ToJson(troop);
    EXPECT_NE(text.find(R"("speed":1.2,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("atkInterval":0.35,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("hp":130.0,)"), std::string::npos) << text;
    EXPECT_EQ(FromJson<TroopInfo>(text, "t", ReadMode::Shipped).speed, 1.2f);
}

TEST(RecordJson, EveryFieldSurvivesARoundTrip) {
    ResumePlayerDatas saved;
    // A reference into the wrapper, so everything set below lands in the record that is written
    // out.
    ResumePlayerData& run = *saved.resumePlayerData;
    run.ifHaveResumeData = true;
    run.playerTowerHp = 512.5f;
    run.curLevelID = "003000004";
    run.gameLevel = 4;
    run.effectIDs->push_back("005000002");
    auto perk = std::make_shared<RogueEffectInfo>();
    perk->ID = "005000002";
    perk->Name = "连击";
    perk->Rare = 1;
    run.effectInfos->push_back(perk);
    // Three pools are needed before index 2 can be filled. The first two stay empty, which also
    // takes empty nested lists through the round trip.
    for (int i = 0; i < 3; ++i) run.allEffectInfos.allEffectInfos.push_back(std::make_shared<RogueEffectInfos>());
    run.allEffectInfos.allEffectInfos[2]->rogueEffectInfos->push_back(perk);
    run.credit = 75;
    (*run.helperTroopIDArray)[3]->ID = "001002003";
    auto skill = std::make_shared<SkillInfo>();
    skill->ID = "000203002";
    skill->skillLv = 2;
    (*run.helperTroopIDArray)[3]->skillList.push_back(skill);
    run.ifInShopScence = true;
    auto card = std::make_shared<CardInfo>();
    card->ID = "c1";
    card->skillList = {2, 3};
    card->nonuContained->push_back("n");
    run.playerCardInfos->push_back(card);

    const std::string text = ToJson(saved);
    // Shipped mode is the stricter reader: it would refuse the text if ToJson left out a key or
    // wrote one the reader does not know.
    const auto back = FromJson<ResumePlayerDatas>(text, "run", ReadMode::Shipped);
    // Writing the result again and comparing texts covers the nested records without naming each
    // field. It cannot notice a value lost on the first write, so the checks below look at some
    // deeply nested values directly.
    EXPECT_EQ(ToJson(back), text);
    const ResumePlayerData& read = *back.resumePlayerData;
    EXPECT_EQ(read.curLevelID, "003000004");
    EXPECT_EQ((*read.helperTroopIDArray)[3]->skillList.at(0)->skillLv, 2);
    EXPECT_EQ(read.allEffectInfos.allEffectInfos.at(2)->rogueEffectInfos->at(0)->Name, "连击");
    EXPECT_EQ(read.playerCardInfos->at(0)->skillList, (std::vector<int>{2, 3}));
}

TEST(RecordJson, ShippedFilesMustHoldExactlyTheFields) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, and the expected message gives the file name, the path to the
    // value with its array index, and the reason. For skillLv, 1.5 is refused rather than cut to
    // 1.
    const Case cases[] = {
        {R"({"skillInfos":[{"ID":"000001001","name":"a","skillLv":0,"maxLv":3,"skillDes":"","prefabPath":"",)"
         R"("videoPath":"","price":"cheap","locked":1}]})",
         "Black/001.json: skillInfos[0].price: expected an integer, found a string"},
        {R"({"skillInfos":[{"ID":"000001001","name":"a","skillLv":0,"maxLv":3,"skillDes":"","prefabPath":"",)"
         R"("videoPath":"","price":10}]})",
         "Black/001.json: skillInfos[0].locked: missing key"},
        {R"({"skillInfos":[{"ID":"000001001","name":"a","skillLv":0,"maxLv":3,"skillDes":"","prefabPath":"",)"
         R"("videoPath":"","price":10,"locked":1,"lockd":0}]})",
         "Black/001.json: skillInfos[0].lockd: unknown key"},
        {R"({"skillInfos":{}})", "Black/001.json: skillInfos: expected an array, found an object"},
        {R"({"skillInfos":[{"ID":"000001001","name":"a","skillLv":1.5,"maxLv":3,"skillDes":"","prefabPath":"",)"
         R"("videoPath":"","price":10,"locked":1}]})",
         "Black/001.json: skillInfos[0].skillLv: expected an integer, found a number"},
        {R"({"skillInfos":[)", "Black/001.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string error =
            ErrorOf([&] { FromJson<SkillInfoList>(c.text, "Black/001.json", ReadMode::Shipped); });
        // Only the start of the message is compared, which leaves room for detail after it, such
        // as where the parser stopped.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// A number beyond the float range has no float to become (the conversion is undefined).
TEST(RecordJson, NumbersBeyondTheFloatRangeAreRefused) {
    // The largest float is about 3.4028e38. 1e39 and -3.5e38 still fit a double, so they parse and
    // are refused at the field, with its path. 1e400 exceeds a double as well and fails earlier,
    // without a path.
    const std::pair<const char*, const char*> cases[] = {
        {"1e39", "PlayerInfo.json: playerInfo.GameDifficuty: number out of range"},
        {"-3.5e38", "PlayerInfo.json: playerInfo.GameDifficuty: number out of range"},
        {"1e400", "PlayerInfo.json: not valid JSON"},  // too large even for the parser: a DataError all the same
    };
    for (const auto& [number, message] : cases) {
        // The text names a single field, so it is read in Saved mode; in Shipped mode the missing
        // keys would be errors of their own.
        const std::string text = std::string(R"({"playerInfo":{"GameDifficuty":)") + number + "}}";
        const std::string error = ErrorOf([&] { FromJson<PlayerInfos>(text, "PlayerInfo.json", ReadMode::Saved); });
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    // Just below the limit, 3.4e38 must still be accepted, so the range check may not be too
    // tight.
    EXPECT_EQ(FromJson<PlayerInfos>(R"({"playerInfo":{"GameDifficuty":3.4e38}})", "p", ReadMode::Saved)
                  .playerInfo->GameDifficuty,
              3.4e38f);
}

TEST(RecordJson, SavedFilesTakeDefaultsForMissingKeysAndKeepUnknownOnes) {
    // An older save without LocalLanguage and PlayerMoney, a newer one with a key of its own.
    const auto profile =
        FromJson<PlayerInfo>(R"({"ifTypeGuideShow":true,"GameDifficuty":3,"heroLevel":7,"ifBlackGuideShow":null})",
                             "PlayerInfo.json", ReadMode::Saved);
    EXPECT_TRUE(profile.ifTypeGuideShow);
    // A null in a saved file counts like a missing key: the field takes its default and no error
    // is raised.
    EXPECT_FALSE(profile.ifBlackGuideShow);
    // The text holds the integer 3, which a float field accepts, while an integer field refuses
    // 1.5.
    EXPECT_EQ(profile.GameDifficuty, 3.0f);
    EXPECT_EQ(profile.PlayerMoney, 0);
    const std::string written = ToJson(profile);
    // The tail is exactly 32 characters long. It shows that an unknown key is written after the
    // last known field, with its value unchanged.
    EXPECT_EQ(written.substr(written.size() - 32), R"("LocalLanguage":0,"heroLevel":7})");

    // A wrong type is still a fault, even in a saved file.
    EXPECT_NE(ErrorOf([] { FromJson<PlayerInfo>(R"({"PlayerMoney":"lots"})", "p", ReadMode::Saved); }), "(no error)");

    // Too many mercenary slots in a saved file: the five known ones are read.
    const std::string slot = ToJson(TroopInfo{});
    // Five default troops joined by commas, without brackets, match the inside of the helper array
    // as ToJson writes it. Swapping in six makes an oversized array while the rest of the text
    // stays valid.
    std::string five = slot, six;
    for (int i = 1; i < 5; ++i) five += "," + slot;
    six = five + "," + slot;
    std::string text = ToJson(ResumePlayerData{});
    // Must stop the test on failure: replace throws out_of_range when find returns npos.
    ASSERT_NE(text.find(five), std::string::npos);
    text.replace(text.find(five), five.size(), six);
    EXPECT_EQ(FromJson<ResumePlayerData>(text, "r", ReadMode::Saved).helperTroopIDArray->size(), 5u);
    EXPECT_NE(ErrorOf([&] { FromJson<ResumePlayerData>(text, "r", ReadMode::Shipped); }).find("at most 5 entries"),
              std::string::npos);
}

// The fourth to sixth digits choose the folder: 000 is Black, 001 Blue and 002 Red. Other values,
// and identifiers that are too short, give an empty name instead of an error.
TEST(Identifiers, FactionFoldersAndSavedSkillFiles) {
    const std::pair<const char*, const char*> folders[] = {{"001000001", "Black"}, {"001001003", "Blue"},
                                                           {"001002005", "Red"},   {"001100000", ""},
                                                           {"001003001", ""},      {"01", ""}};
    for (const auto& [id, folder] : folders) EXPECT_EQ(FactionFolder(id), folder) << id;
    EXPECT_EQ(SavedSkillFile("001000001"), "SkillJson/Black/001.json");
    EXPECT_EQ(SavedSkillFile("001001001"), "SkillJson/Blue/001.json");
    EXPECT_EQ(SavedSkillFile("001002000"), "SkillJson/Red/000.json");
    // With no folder name the path keeps its double slash, so callers get a usable string rather
    // than a failure.
    EXPECT_EQ(SavedSkillFile("001100000"), "SkillJson//000.json");
}

TEST(Identifiers, KindsSlotsAndLevelNumbers) {
    EXPECT_TRUE(IsEmptyID("000000000"));
    EXPECT_FALSE(IsEmptyID("000201001"));
    EXPECT_TRUE(IsStoryLevelID("002001006"));
    EXPECT_FALSE(IsStoryLevelID("003000009"));
    EXPECT_EQ(SkillSlot("000201003"), 3);
    EXPECT_EQ(SkillSlot("000201010"), 10);
    // The slot is the number in the last three digits, but the length counts too: "000201" ends in
    // digits and still gives -1. So does a letter among the last three, and callers must check for
    // -1 before using the result as an index.
    EXPECT_EQ(SkillSlot("000201"), -1);
    EXPECT_EQ(SkillSlot("0002010x1"), -1);
    EXPECT_EQ(LevelNumber("002002006"), 6);
    EXPECT_EQ(LevelNumber("00300000x"), -1);
}

TEST(DictionaryTest, InsertionOrderDuplicatesAndMissingKeys) {
    Dictionary<std::string, float> totals;
    // A missing key starts at 0 when first used with +=, so 001000003 ends at 5 + 1 = 6. The
    // second += keeps the key in its first place.
    totals["001000003"] += 5;
    totals["001000001"] += 2;
    totals["001000003"] += 1;
    std::vector<std::pair<std::string, float>> seen(totals.begin(), totals.end());
    // 001000003 comes before 001000001, which a map sorted by key would reverse.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, float>>{{"001000003", 6.f}, {"001000001", 2.f}}));
    EXPECT_EQ(ErrorOf([&] { totals.Add("001000001", 1); }), "duplicate key \"001000001\"");
    // at throws for a missing key and names it, while find returns a null pointer, so the choice
    // between them decides whether absence is an error.
    EXPECT_EQ(ErrorOf([&] { totals.at("001000009"); }), "missing key \"001000009\"");
    EXPECT_EQ(totals.find("001000009"), nullptr);
    EXPECT_EQ(totals.at("001000003"), 6.f);
}

}  // namespace
