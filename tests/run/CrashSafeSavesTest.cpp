// Saves that fail or are cut short: a failure at each step of a write (opening the
// temporary file, writing it, a full disk, syncing, closing, renaming, syncing the folder)
// and a process killed in the middle of many saves. The saved files always hold their old
// or their new whole content, and the next start reads them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "data/GameData.h"
#include "data/Json.h"
#include "data/LoadStaticData.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"
#include "tests/data/DataFixture.h"

namespace {

using data::GameData;
using data::LoadStaticData;
using engine::Files::WriteStep;
namespace fs = std::filesystem;

class CrashSafeSaves : public ::testing::Test {
protected:
    void SetUp() override {
        shipped.Write(folders.shipped.path());
        LoadStaticData::RunStartupSequence();
        world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
        world.Step();
        run::SaveResumeData();  // every saved file exists: each save below replaces one
    }
    void TearDown() override { engine::Files::SetWriteFault({}); }

    run::PlayerData& run() { return *run::PlayerData::instance; }
    std::string Text(const std::string& relative) { return testdata::ReadFile(folders.SavedFile(relative)); }
    bool TemporaryFilesLeft() {
        for (const auto& entry : fs::recursive_directory_iterator(folders.saved.path()))
            if (entry.path().filename().string().find(".tmp") != std::string::npos) return true;
        return false;
    }
    int SavedMoney() {
        return data::FromJson<data::PlayerInfos>(Text("PlayerInfo.json"), "PlayerInfo.json", data::ReadMode::Saved)
            .playerInfo->PlayerMoney;
    }
    float SavedCredit() {
        return data::FromJson<data::ResumePlayerDatas>(Text("ResumePlayerData.json"), "ResumePlayerData.json",
                                                       data::ReadMode::Saved)
            .resumePlayerData->credit;
    }

    testdata::DataFolders folders;
    testdata::ShippedData shipped;
    engine::World world;
};

TEST_F(CrashSafeSaves, AFailureAtAnyStepLeavesTheOldOrTheNewWholeFile) {
    struct Fault {
        const char* name;
        WriteStep step;
        int error;
    };
    const Fault faults[] = {
        {"open", WriteStep::Open, EACCES},
        {"write", WriteStep::Write, EIO},
        {"full disk", WriteStep::Write, ENOSPC},
        {"sync", WriteStep::Sync, EIO},
        {"close", WriteStep::Close, EIO},
        {"rename", WriteStep::Rename, EXDEV},
        {"folder sync", WriteStep::SyncFolder, EIO},
    };
    struct Save {
        const char* file;
        std::function<void(int)> changeAndWrite;
    };
    const Save saves[] = {
        {"PlayerInfo.json",
         [](int k) {
             GameData::playerInfo->PlayerMoney = 100 + k;
             GameData::SavePlayerInfos(GameData::playerInfo);
         }},
        {"ResumePlayerData.json",
         [this](int k) {
             run().credit = static_cast<float>(10 * k);
             run::SaveResumeData();
         }},
        {"LevelJson/levels.json",
         [](int k) {
             GameData::AllLevelInfoList[1]->ifUnlocked = k % 2 == 1;  // shipped locked: the save decides
             GameData::SaveLevelInfos(GameData::AllLevelInfoList);
         }},
        {"SkillJson/Black/001.json",
         [](int k) {
             GameData::DBSkillInfoList->at(2)->locked = (k + 1) % 2;  // shipped 1
             GameData::SaveSkillInfos("001000001");
         }},
    };
    int k = 0;  // one value per round, so that each save changes its file
    for (const Fault& fault : faults) {
        ++k;
        SCOPED_TRACE(fault.name);
        const bool afterRename = fault.step == WriteStep::SyncFolder;
        for (const Save& save : saves) {
            SCOPED_TRACE(save.file);
            const std::string old = Text(save.file);
            engine::Files::SetWriteFault([&](WriteStep step) { return step == fault.step ? fault.error : 0; });
            std::string error;
            try {
                save.changeAndWrite(k);
            } catch (const engine::EngineError& e) {
                error = e.what();
            }
            engine::Files::SetWriteFault({});
            const std::string attempted = Text(save.file);
            EXPECT_FALSE(TemporaryFilesLeft());
            // The same save again, with nothing in the way: the new content.
            save.changeAndWrite(k);
            const std::string fresh = Text(save.file);
            ASSERT_NE(fresh, old);
            if (afterRename) {
                EXPECT_EQ(error, "") << "the file is in place: the save succeeded";
                EXPECT_EQ(attempted, fresh);
            } else {
                EXPECT_NE(error.find(save.file), std::string::npos) << error;
                EXPECT_NE(error.find(std::strerror(fault.error)), std::string::npos) << error;
                EXPECT_EQ(attempted, old);
            }
        }
        // The next start reads every file as it stands, with nothing to report.
        const int money = SavedMoney();
        LoadStaticData::RunStartupSequence();
        EXPECT_TRUE(GameData::saveProblems.empty()) << GameData::saveProblems.front();
        EXPECT_EQ(GameData::playerInfo->PlayerMoney, money);
        EXPECT_FLOAT_EQ(GameData::resumePlayerData->credit, SavedCredit());
    }
}

// A child process saves the profile and the run over and over, telling the parent after
// each pair; killed at some moment, the files hold the last pair told or the one after.
TEST_F(CrashSafeSaves, AProcessKilledInTheMiddleOfSavesLosesAtMostTheSaveInFlight) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(told[0]);
            for (int i = 1; i < 1000000; ++i) {
                GameData::playerInfo->PlayerMoney = i;
                GameData::SavePlayerInfos(GameData::playerInfo);
                run().credit = static_cast<float>(i);
                run::SaveResumeData();
                if (::write(told[1], &i, sizeof i) != sizeof i) break;
            }
            ::_exit(0);
        }
        ::close(told[1]);
        // A different number of saves each round, then the kill lands wherever it lands.
        int last = 0;
        const int before = 20 + 37 * round;
        while (last < before && ::read(told[0], &last, sizeof last) == sizeof last) {}
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        for (int i = 0; ::read(told[0], &i, sizeof i) == sizeof i;) last = i;
        ::close(told[0]);

        const int money = SavedMoney();
        const float credit = SavedCredit();
        EXPECT_TRUE(money == last || money == last + 1) << money << " after " << last;
        EXPECT_TRUE(credit == static_cast<float>(last) || credit == static_cast<float>(last + 1))
            << credit << " after " << last;
        LoadStaticData::RunStartupSequence();
        EXPECT_TRUE(GameData::saveProblems.empty()) << GameData::saveProblems.front();
        EXPECT_EQ(GameData::playerInfo->PlayerMoney, money);
        EXPECT_FLOAT_EQ(GameData::resumePlayerData->credit, credit);
        run::SaveResumeData();  // the parent's run state again, for the next round
    }
}

}  // namespace
