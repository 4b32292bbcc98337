#pragma once
// Start-up: reads every shipped data file into GameData, then the saved run, then
// merges the saved progress and writes it back. The component sits in the opening
// scene, exists once and survives scene changes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace data {

class LoadStaticData : public engine::Component {
public:
    static inline engine::Ref<LoadStaticData> instance;

    // A second copy (the opening scene entered again) destroys itself and loads nothing.
    void Awake() override;
    // Handler of the "compare data" button: the start-up merge again.
    void CompareDataBtn();

    // The whole start-up sequence without a World (tools, the simulator, tests): the
    // registry is emptied first, then filled in the game's order. Shipped files are read
    // from Files::DataRoot() + "/GameData/", saved files under WritableFolder().
    // A bad shipped file stops it with a DataError naming the file and key or identifier.
    static void RunStartupSequence();

    // The steps, in order. Each reads one shipped file (or builds from what was read).
    static void LoadAllEnemys();
    static void LoadTroopData();
    static void LoadDBSkillData();
    static void LoadGFSkillData();  // the CS skills
    static void LoadFSSkillData();
    static void LoadTSSkillData();
    static void LoadETSkillData();  // the SM skills
    static void LoadSTSkillData();
    static void LoadAMMSkillData();
    static void LoadMISkillData();
    static void LoadCTSkillData();
    static void LoadCASkillData();
    static void LoadUAVSkillData();
    static void LoadAMSkillData();
    static void LoadDSSkillData();
    static void LoadDISkillData();
    static void LoadBBSkillData();
    static void LoadHSSkillData();
    static void LoadLSSkillData();
    static void LoadDGSkillData();
    static void InitTroopIdToSkillListDic();
    static void LoadLevelData();
    static void LoadRogueLevelData();
    static void LoadGroundEffectData();
    static void LoadRogueEffectData();
    static void LoadPlayerInfoData();
    static void LoadCardInfoData();
    static void LoadHeroData();
    static void LoadHeroSkillEffectData();

    // The full path of a shipped file: DataRoot() + "/GameData/" + relative.
    static std::string ShippedPath(const std::string& relative);
};

// Registers LoadStaticData for templates (once; later calls do nothing).
void RegisterDataComponents();

}  // namespace data
