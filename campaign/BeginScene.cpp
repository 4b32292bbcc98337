/*
 * Builds the main menu and runs it: the level selection with its three colour tabs, the story
 * window, the splash, and the units that fight behind the buttons. BuildBeginScene registers
 * components and makes the long-lived objects first, then the canvas and its windows, and hands
 * the manager references to the parts it controls. Locks are covers laid over buttons, which the
 * Start methods switch on or off from the level records. Picking a level resets the shared run
 * state, writes the choice into it and opens the prepare window. Several methods find their parts
 * by child position, so the order in which the builders add children matters.
 */
#include "campaign/BeginScene.h"

#include "presentation/SettingWindow.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "battle/BattleComponents.h"
#include "battle/BattleRules.h"
#include "battle/BattleScene.h"
#include "battle/FieldBackdrop.h"
#include "campaign/CampaignUi.h"
#include "campaign/Codex.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/SceneMusic.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "data/LoadStaticData.h"
#include "data/Log.h"
#include "engine/anim/Tween.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/services/Files.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "presentation/AudioManager.h"
#include "presentation/GameTips.h"
#include "presentation/PresentationComponents.h"
#include "roster/RosterComponents.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

// Seconds for a tab's cover to fade in or out; the splash passes its own 2 seconds.
constexpr float kFade = 0.3f;
constexpr Color kOrange{0.9568628f, 0.6509804f, 0.1372549f, 1};
const char* const kTable = "BeginScenceTable";

// An image takes precedence over a text here, while SetAlpha writes to both. An object with
// neither counts as opaque.
float AlphaOf(GameObject& g) {
    if (auto* image = g.GetComponent<engine::UIImage>()) return image->color.a;
    if (auto* text = g.GetComponent<engine::UIText>()) return text->color.a;
    return 1;
}
void SetAlpha(GameObject& g, float a) {
    if (auto* image = g.GetComponent<engine::UIImage>()) image->color.a = a;
    if (auto* text = g.GetComponent<engine::UIText>()) text->color.a = a;
}
// Fades this object's own image or text and leaves its children alone, which is why callers loop
// over the children themselves. The tween may run on after the object is gone, so both callbacks
// go through a Ref and do nothing harmful then.
engine::Tween FadeTo(GameObject& g, float to, float seconds) {
    engine::Ref<GameObject> ref(&g);
    return g.world().tweens().Fade(
        g, [ref] { return ref ? AlphaOf(*ref) : 0.0f; },
        [ref](float a) {
            if (ref) SetAlpha(*ref, a);
        },
        to, seconds);
}

// Returns a pointer into the shared game data, or null for an unknown colour; callers must test
// for null.
const data::List<data::LevelInfo>* ColourLevels(const std::string& color) {
    if (color == "black") return &data::GameData::BlackLevelInfoList;
    if (color == "blue") return &data::GameData::BlueLevelInfoList;
    if (color == "red") return &data::GameData::RedLevelInfoList;
    return nullptr;
}

// Lays a cover over the parent and returns it, so that the owner can switch it with SetActive.
// Nothing here hides it: the parent stays blocked until the owner's Start has checked the lock.
GameObject& LockCover(World& world, GameObject& parent, Vec2 size, const Caption& text, int fontSize, float textY = 0) {
    engine::UIImage& cover = Image(world, parent, "Mask", {0, 0}, size, {0.03f, 0.03f, 0.05f, 1}, "", true);
    // A button of its own that does nothing: the press stops here.
    auto& swallow = cover.gameObject().AddComponent<engine::Button>();
    // White for both states keeps the cover from reacting to the pointer as a live button would.
    swallow.highlightedColor = swallow.pressedColor = Color::White();
    Text(world, cover.gameObject(), "Text", {0, textY}, text, fontSize, {0.8f, 0.8f, 0.85f, 1},
         {size.x, fontSize * 1.6f});
    return cover.gameObject();
}

// ---- the level selection ----

LevelOption& BuildColourTab(World& world, GameObject& window, const std::string& color, const Caption& label,
                            Color tint, float x, LevelPrepareWindow& prepare) {
    // A tab has three layers, added from back to front: the level buttons, the cover that opens
    // the tab, and the lock. A later child lies over an earlier one, so this order must be kept.
    GameObject& tab = Node(world, &window, "LevelOption_" + color, {x, -40});
    auto& back = tab.AddComponent<engine::UIImage>();
    back.size = {540, 820};
    // The tab's shades are all fractions of one tint: 0.35 here, 0.6 for the buttons, 0.3 and 0.7
    // on the cover. For blue, {0.35, 0.6, 1} gives a background of about {0.12, 0.21, 0.35}.
    back.color = {tint.r * 0.35f, tint.g * 0.35f, tint.b * 0.35f, 1};
    back.raycastTarget = true;
    auto& option = tab.AddComponent<LevelOption>();
    option.color = color;
    Text(world, tab, "Header", {0, 360}, label, 40, tint, {500, 60});
    GameObject& levels = Node(world, &tab, "Levels", {0, 0});
    const data::List<data::LevelInfo>* list = ColourLevels(color);
    // A null list gives a tab without buttons. Rows are 110 apart and 92 high, so 18 stays free
    // between them: k = 0 sits at 260, k = 1 at 150, k = 5 at -290. The tab ends at -410, so six
    // rows fit.
    for (size_t k = 0; list && k < list->size(); ++k) {
        const data::LevelInfo& level = *(*list)[k];
        engine::Button& button = TextButton(world, levels, level.ID, {0, 260.0f - 110.0f * static_cast<float>(k)},
                                            {440, 92}, Says("Campaign_Level", data::LevelNumber(level.ID)), 34,
                                            {tint.r * 0.6f, tint.g * 0.6f, tint.b * 0.6f, 1});
        Text(world, button.gameObject(), "Id", {150, -28}, level.ID, 16, kDimColour, {140, 24});
        auto& levelBtn = button.gameObject().AddComponent<LevelBtn>();
        levelBtn.levelID = level.ID;
        levelBtn.SelectLevelWindow = &window;
        levelBtn.LevelPrepareWindow = &prepare;
        // LevelBtn::Start decides whether this cover stays; while it does, the press never reaches
        // the button below.
        levelBtn.mask = &LockCover(world, button.gameObject(), {440, 92}, Says("Campaign_Locked"), 28);
        engine::Ref<LevelBtn> ref(&levelBtn);
        button.onClick.AddListener([ref] {
            if (ref) ref->SetLevelID();
        });
    }
    // The cover over the levels: pressing it opens the tab.
    GameObject& cover = Node(world, &tab, "Layer1", {0, 0});
    // Fully transparent, yet still a raycast target: it takes the press for the whole tab, while
    // the three children below it in the tree supply the visible picture.
    auto& hit = cover.AddComponent<engine::UIImage>();
    hit.size = {540, 820};
    hit.color = {0, 0, 0, 0};
    hit.raycastTarget = true;
    auto& open = cover.AddComponent<engine::Button>();
    // Back, Band and Name must stay children 0, 1 and 2: ShowLayer2 and HideLayer2 fade exactly
    // these positions, and the end of child 2's fade switches the cover off.
    Image(world, cover, "Back", {0, 0}, {540, 820}, {tint.r * 0.3f, tint.g * 0.3f, tint.b * 0.3f, 1});
    Image(world, cover, "Band", {0, 40}, {540, 160}, {tint.r * 0.7f, tint.g * 0.7f, tint.b * 0.7f, 1});
    Text(world, cover, "Name", {0, 40}, label, 52, Color::White(), {520, 80});
    // Both fields point to the same object here. One is switched on and off, the other supplies
    // the children to fade.
    option.layer1 = &cover;
    option.Layer1BackGround = &cover;
    engine::Ref<LevelOption> ref(&option);
    open.onClick.AddListener([ref] {
        if (ref) ref->ShowLayer2();
    });
    // Added last so that it also lies over the opening cover; a locked tab therefore cannot be
    // opened.
    option.mask = &LockCover(world, tab, {540, 820}, Local(kTable, "BeginScence_FactionLocked"), 30, -90);
    return option;
}

GameObject& BuildLevelSelection(World& world, GameObject& canvas, LevelPrepareWindow& prepare) {
    GameObject& window = Node(world, &canvas, "SelectLevelWindow", {0, 0});
    auto& shade = window.AddComponent<engine::UIImage>();
    // Fills the whole reference screen and takes presses, so the menu buttons behind it cannot be
    // hit while the window is open.
    shade.size = {engine::kReferenceWidth, engine::kReferenceHeight};
    shade.color = {0.04f, 0.05f, 0.08f, 1};
    shade.raycastTarget = true;
    // Children 0 and 1, then the three tabs at 2, 3 and 4.
    Text(world, window, "Title", {0, 470}, Local(kTable, "BeginScence_SelectLevel"), 48, kGoldColour, {800, 70});
    engine::Ref<GameObject> windowRef(&window);
    TextButton(world, window, "BackBtn", {800, 470}, {200, 70}, Local(kTable, "BeginScence_Back"), 30)
        .onClick.AddListener([windowRef] {
            if (windowRef) windowRef->SetActive(false);
        });
    LevelOption& black = BuildColourTab(world, window, "black", Local(kTable, "BeginScence_Black"),
                                        {0.75f, 0.75f, 0.8f, 1}, -580, prepare);
    LevelOption& blue =
        BuildColourTab(world, window, "blue", Local(kTable, "BeginScence_Blue"), {0.35f, 0.6f, 1, 1}, 0, prepare);
    LevelOption& red =
        BuildColourTab(world, window, "red", Local(kTable, "BeginScence_Red"), {1, 0.4f, 0.35f, 1}, 580, prepare);
    // Opening one tab closes the other two through these links, so they can be set only once all
    // three tabs exist.
    black.otherLevelOptions = {&blue, &red};
    blue.otherLevelOptions = {&black, &red};
    red.otherLevelOptions = {&black, &blue};
    window.SetActive(false);
    return window;
}

// ---- the background-story window ----

GameObject& BuildStoryWindow(World& world, GameObject& canvas) {
    // The window holds three tab buttons, three titles in one place and three stories in one
    // scroll list. BgStoryWindow::ShowStory picks which title and story are active.
    GameObject& window = Node(world, &canvas, "BgStoryWindow", {0, 0});
    auto& shade = window.AddComponent<engine::UIImage>();
    shade.size = {1400, 860};
    shade.color = kPanelColour;
    shade.raycastTarget = true;
    auto& story = window.AddComponent<BgStoryWindow>();
    engine::Ref<BgStoryWindow> ref(&story);
    engine::UIText* labels[3] = {};
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        engine::Button& tab = TextButton(world, window, "btn" + n, {-420.0f + 420.0f * k, 360}, {380, 76},
                                         Local("BgStoryTable", "BgStory_Title" + n), 28);
        // Relies on TextButton putting its label at child 0; ShowStory recolours that label to
        // mark the chosen tab.
        labels[k] = tab.gameObject().GetChild(0)->GetComponent<engine::UIText>();
        tab.onClick.AddListener([ref, k] {
            if (!ref) return;
            if (k == 0) ref->ShowStory1();
            if (k == 1) ref->ShowStory2();
            if (k == 2) ref->ShowStory3();
        });
    }
    story.btnText1 = labels[0];
    story.btnText2 = labels[1];
    story.btnText3 = labels[2];
    GameObject& titles = Node(world, &window, "Titles", {0, 250});
    GameObject& viewport = Node(world, &window, "Scroll", {0, -60});
    auto& list = viewport.AddComponent<engine::ScrollList>();
    list.size = {1240, 520};
    // The stories share one position and are shown one at a time, so the list must not stack them.
    // ShowStory sets the content length instead.
    list.autoLayout = false;
    story.content = &list.content();
    // Pointers to the named fields let the loop fill title1 to title3 and story1 to story3 by
    // index.
    engine::Ref<GameObject>* titleSlots[3] = {&story.title1, &story.title2, &story.title3};
    engine::Ref<GameObject>* storySlots[3] = {&story.story1, &story.story2, &story.story3};
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        *titleSlots[k] = &Text(world, titles, "title" + n, {0, 0}, Local("BgStoryTable", "BgStory_Title" + n), 44,
                               kGoldColour, {1200, 64})
                              .gameObject();
        engine::UIText& body =
            Text(world, list.content(), "story" + n, {0, 0}, Local("BgStoryTable", "BgStory_Story" + n), 32,
                 Color::White(), {1180, 500}, engine::TextAlign::Left);
        *storySlots[k] = &body.gameObject();
    }
    engine::Ref<GameObject> windowRef(&window);
    TextButton(world, window, "CloseBtn", {0, -375}, {240, 70}, Local(kTable, "BeginScence_Back"), 30)
        .onClick.AddListener([windowRef] {
            if (windowRef) windowRef->SetActive(false);
        });
    window.SetActive(false);
    return window;
}

// ---- the splash ----

engine::UIImage& BuildSplash(World& world, GameObject& canvas) {
    // The backdrop starts at alpha 0 and is faded in, while its three children start opaque.
    // Splash fades those children out by position, so a fourth child would need a change there
    // too.
    engine::UIImage& splash =
        Image(world, canvas, "Corvane", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight},
              {0.02f, 0.02f, 0.04f, 0}, "", true);
    Image(world, splash.gameObject(), "Banner", {0, 40}, {1100, 260}, {0.55f, 0.25f, 0.15f, 1});
    Text(world, splash.gameObject(), "Title", {0, 60}, Local(kTable, "BeginScence_Title"), 110, kGoldColour,
         {1100, 150});
    Text(world, splash.gameObject(), "Subtitle", {0, -140}, Local(kTable, "BeginScence_Splash"), 40, kDimColour,
         {1200, 60});
    splash.gameObject().SetActive(false);
    return splash;
}

}  // namespace

// ---- BeginScenceManager ----

void BeginScenceManager::Awake() {
    // The first manager keeps the slot; a later one does not replace it.
    if (!instance) instance = this;
    // No usage analytics or performance reporting exist to switch off on this platform.
}

void BeginScenceManager::Start() {
    events::EventCenter::Broadcast<>(events::EventType::LanguageChanged);
    events::EventCenter::Broadcast<>(events::EventType::ChangeToSC);
    // The flag is kept in the run state, which outlives the scene, so a return to the menu can
    // skip the splash.
    if (!battle::RunState().ifCorvaneShown) Splash();
    troopCD = 0;
    // The settings' developer button opens everything, the run mode with it, at once.
    presentation::SettingWindow::developerUnlock = [self = engine::Ref<BeginScenceManager>(this)] {
        // The callback is static and can outlive this scene, hence the Ref and the test before
        // use.
        if (!self) return;
        self->Unlock();
        if (self->rogueBtnMask) self->rogueBtnMask->SetActive(false);
    };
    const auto& levels = data::GameData::AllLevelInfoList;
    // The run mode opens with the seventh level, index 6. The size is tested first, so a list of
    // six or fewer keeps the mode locked and is never read past its end.
    if (rogueBtnMask) rogueBtnMask->SetActive(levels.size() <= 6 || !levels[6]->ifUnlocked);
    if (levelGameMask) levelGameMask->SetActive(false);
    PlayMenuMusicOnce();
}

// Runs in two stages: the backdrop fades in for 2 seconds, then backdrop and children fade out
// together for 2 more. The object stays active, and keeps taking presses, until the last fade
// ends.
void BeginScenceManager::Splash() {
    if (!Corvane) return;
    GameObject& splash = Corvane->gameObject();
    splash.SetActive(true);
    engine::Ref<BeginScenceManager> self(this);
    engine::Ref<GameObject> ref(&splash);
    FadeTo(splash, 1, 2).OnComplete([self, ref] {
        if (!ref) return;
        FadeTo(*ref, 0, 2);
        for (int k = 0; k < 3 && k < ref->childCount(); ++k) {
            engine::Tween t = FadeTo(*ref->GetChild(k), 0, 2);
            // All the fades out last equally long, so the third child's end stands for the rest.
            // With fewer than three children the splash would never be switched off or marked as
            // shown.
            if (k == 2)
                t.OnComplete([self, ref] {
                    if (ref) ref->SetActive(false);
                    if (self) self->HideCorvane();
                });
        }
    });
}

// Records that the splash has been shown; hiding the object is done in Splash.
void BeginScenceManager::HideCorvane() { battle::RunState().ifCorvaneShown = true; }
void BeginScenceManager::QuitGame() { world().Quit(); }

// The time scale and the event table are shared beyond this scene, so both are reset before the
// next one loads. Otherwise listeners registered by the menu would stay in the table.
void BeginScenceManager::LoadRogueBattleScence() {
    world().time().timeScale = 1;
    events::EventCenter::ClearEventTable();
    world().LoadScene(kShopScene);
}

// Looks for the template's file before instantiating it, so that missing data ends in a log entry
// and a line on the menu's status text.
void BeginScenceManager::OpenSettings() {
    const std::string file = engine::Files::FindAsset(std::string(kSettingWindowTemplate) + ".json");
    if (file.empty()) {
        const std::string why =
            std::string("settings: the window template ") + kSettingWindowTemplate + " is missing from the data";
        data::Log(why);
        if (status) status->text = why;
        return;
    }
    world().Instantiate(kSettingWindowTemplate, canvas.get());
}

// Adds units to the showcase every 3 seconds while generateTroop is set.
void BeginScenceManager::Update() {
    if (!generateTroop) return;
    troopCD += world().time().deltaTime;
    if (troopCD < 3) return;
    troopCD = 0;
    // Both counts are taken before any spawn, and GenerateTroops waits a frame, so the four tests
    // below see the same numbers. With 3 on the left and 5 on the right, each side gets one and
    // the left two more, which makes 6 and 6.
    const int left = LeftTroops ? LeftTroops->childCount() : 0;
    const int right = RightTroops ? RightTroops->childCount() : 0;
    const Vec2 leftAt{-12 * 108, battle::kDeployedLocalY}, rightAt{12 * 108, battle::kDeployedLocalY};
    if (left <= 6) StartRoutine(GenerateTroops("", leftAt, LeftTroops));
    if (right <= 6) StartRoutine(GenerateTroops("enemy", rightAt, RightTroops));
    // The side that is behind gets two extra units whatever its size, so 6 is no upper limit: at 7
    // against 6, the right side gets three and reaches 9.
    if (left >= right + 1)
        for (int k = 0; k < 2; ++k) StartRoutine(GenerateTroops("enemy", rightAt, RightTroops));
    if (right >= left + 1)
        for (int k = 0; k < 2; ++k) StartRoutine(GenerateTroops("", leftAt, LeftTroops));
}

// The arguments are taken by value because the body resumes a frame later, when references to the
// caller's locals would dangle.
engine::Routine BeginScenceManager::GenerateTroops(std::string flag, Vec2 position, engine::Ref<GameObject> container) {
    co_await engine::NextFrame();
    const auto& ids = data::GameData::TroopIDList;
    // The container is tested after the wait, as it may have gone meanwhile. More than seven ids
    // are needed so that the upper bound below is at least 1.
    if (!container || ids.size() <= 7) co_return;
    // The bound leaves out the end of the list: with 20 ids, Range gets 0 and 13.
    const std::string id = ids[static_cast<size_t>(world().random().Range(0, static_cast<int>(ids.size()) - 7))];
    // This type is not shown; the call ends without another draw, so that spawn is simply dropped.
    if (id == "001001003") co_return;
    GameObject& root = world().Instantiate("Prefab/Character/Troop/" + id + "/" + id, container.get());
    root.transform().SetLocalPosition(position);
    auto* am = root.GetComponent<units::AttributeManager>();
    auto* body = root.GetChild(0) ? root.GetChild(0)->GetComponent<units::CharacterStateManager>() : nullptr;
    if (!am || !body) co_return;
    am->thisTroopInfo = battle::SharedTroopRecord(id, "the menu's showcase");
    // The record must be in place before this call. The flag, search radius and skill bits follow
    // it, so that they hold whatever it fills in.
    am->InitAttribute();
    am->flag = flag;
    am->targetFoundRadious = 30 * 108;  // the whole field
    for (size_t k = 0; k < 4 && k < am->skillBits.size(); ++k) am->skillBits[k] = 0;
    if (body->hpBar) body->hpBar->fillColor = Color::Red();
    // The body is bound to its attributes first, then initialised, then sent into battle.
    body->BindAttributeManager(*am);
    body->Init();
    body->IntoBattle(*body);
}

// Opens the levels and troops from index 1 on and saves both lists; entry 0 keeps its state. Note
// the opposite senses: ifUnlocked is true for an open level, locked is 0 for an open troop.
void BeginScenceManager::Unlock() {
    data::List<data::LevelInfo> levels = data::GameData::AllLevelInfoList;
    for (size_t i = 1; i < levels.size(); ++i) levels[i]->ifUnlocked = true;
    data::List<data::TroopInfo> troops = data::GameData::troopInfoList;
    for (size_t i = 1; i < troops.size(); ++i) {
        // These ids are skipped, not locked: whatever lock value they have stays.
        static const char* const keep[] = {"001000000", "001001000", "001002000", "001000100",
                                           "001100000", "001002010", "001002011"};
        if (std::none_of(std::begin(keep), std::end(keep), [&](const char* id) { return troops[i]->ID == id; }))
            troops[i]->locked = 0;
    }
    data::GameData::SaveLevelInfos(levels);
    data::GameData::SaveTroopInfos(troops);
}

// Not an exact reverse of Unlock: it also locks the ids that Unlock skips, so calling Unlock
// afterwards leaves those locked. Entry 0 is again untouched.
void BeginScenceManager::AddLock() {
    data::List<data::LevelInfo> levels = data::GameData::AllLevelInfoList;
    for (size_t i = 1; i < levels.size(); ++i) levels[i]->ifUnlocked = false;
    data::List<data::TroopInfo> troops = data::GameData::troopInfoList;
    for (size_t i = 1; i < troops.size(); ++i) troops[i]->locked = 1;
    data::GameData::SaveLevelInfos(levels);
    data::GameData::SaveTroopInfos(troops);
}

// ---- the story window, the tabs, the level buttons, the difficulty ----

void BgStoryWindow::ShowStory(int tab) {
    // Tabs count from 1 and the arrays from 0: tab 2 lights label index 1 and shows title2 and
    // story2. The value must be 1 to 3, since it also indexes stories below.
    shown = tab;
    engine::Ref<engine::UIText>* labels[3] = {&btnText1, &btnText2, &btnText3};
    engine::Ref<GameObject>* titles[3] = {&title1, &title2, &title3};
    engine::Ref<GameObject>* stories[3] = {&story1, &story2, &story3};
    for (int k = 0; k < 3; ++k) {
        if (*labels[k]) (*labels[k])->color = k + 1 == tab ? kOrange : Color::White();
        if (*titles[k]) (*titles[k])->SetActive(k + 1 == tab);
        if (*stories[k]) (*stories[k])->SetActive(k + 1 == tab);
    }
    if (content) {
        content->transform().SetLocalPosition({0, 0});
        // The scroll list is the parent of its content object. Its length is set to the chosen
        // story's height, and the offset goes back to 0 so that a new story begins at its top.
        if (auto* list = content->parent() ? content->parent()->GetComponent<engine::ScrollList>() : nullptr) {
            if (auto* body = (*stories[tab - 1]) ? (*stories[tab - 1])->GetComponent<engine::UIText>() : nullptr)
                list->contentLength = body->size.y;
            list->SetScrollOffset(0);
        }
    }
}

void LevelOption::Start() {
    const data::List<data::LevelInfo>* levels = ColourLevels(color);
    if (!levels) return;
    GameObject* parent = gameObject().parent();
    // The tab is found by its place in the window, after the title and the back button. A child
    // inserted before the tabs in BuildLevelSelection would shift these numbers.
    const int index = color == "black" ? 2 : color == "blue" ? 3 : 4;
    if (!parent || parent->childCount() <= index) return;
    auto* option = parent->GetChild(index)->GetComponent<LevelOption>();
    // A colour is locked while its first level is locked, or when it has no levels at all.
    if (option && option->mask) option->mask->SetActive(levels->empty() || !levels->front()->ifUnlocked);
}

// The level buttons are already there underneath; opening the tab means fading its cover away. The
// cover stays active for the 0.3 seconds of the fade and is then switched off, which lets presses
// through to the levels.
void LevelOption::ShowLayer2() {
    if (Layer1BackGround) {
        GameObject& cover = *Layer1BackGround;
        engine::Ref<GameObject> layer(layer1);
        for (int k = 0; k < 3 && k < cover.childCount(); ++k) {
            engine::Tween t = FadeTo(*cover.GetChild(k), 0, kFade);
            if (k == 2)
                t.OnComplete([layer] {
                    if (layer) layer->SetActive(false);
                });
        }
    }
    for (const auto& other : otherLevelOptions)
        if (other) other->HideLayer2();
}

void LevelOption::HideLayer2() {
    // The cover must be active again before its children fade back in. On a tab that is already
    // closed the fade runs from 1 to 1 and changes nothing visible.
    if (layer1) layer1->SetActive(true);
    if (!Layer1BackGround) return;
    for (int k = 0; k < 3 && k < Layer1BackGround->childCount(); ++k) FadeTo(*Layer1BackGround->GetChild(k), 1, kFade);
}

void LevelBtn::Start() {
    const auto* level = data::GameData::LevelIdToInfo.find(levelID);
    // An id missing from the data counts as locked, so the button stays covered.
    if (mask) mask->SetActive(!level || !(*level)->ifUnlocked);
}

void LevelBtn::SetLevelID() {
    // The lookup comes before the reset, so an unknown id throws while the current run is still
    // intact.
    const auto* found = data::GameData::LevelIdToInfo.find(levelID);
    if (!found) throw data::DataError("level button: unknown level '" + levelID + "'");
    run::PlayerData& run = battle::RunState();
    // Resets first, because the fields set below would otherwise be at risk of being wiped.
    run.ResetPlayerData();
    run.curLevelID = levelID;
    run.groundEffectID = (*found)->GroundEffectID;
    const auto* effect = data::GameData::GroundEffectIDToInfo.find(run.groundEffectID);
    // An effect id without a record gives a null groundEffectInfo, which readers must expect.
    run.groundEffectInfo = effect ? *effect : nullptr;
    // The selection fills the screen, so it is closed before the prepare window opens.
    if (SelectLevelWindow) SelectLevelWindow->SetActive(false);
    if (LevelPrepareWindow) LevelPrepareWindow->Open(*found);
}

void DifficultWindow::Start() {
    if (!difficultText) return;
    const float d = data::GameData::playerInfo->GameDifficuty;
    // Exact comparison works because 2, 2.5 and 3 have exact float values. A different setting
    // matches no branch and leaves the text as it was built, empty.
    if (d == 2.0f) {
        difficultText->text = "当前难度：简单";
        difficultText->color = {0, 1, 0, 1};
    } else if (d == 2.5f) {
        difficultText->text = "当前难度：普通";
        difficultText->color = {1, 0.92156863f, 0.015686275f, 1};
    } else if (d == 3.0f) {
        difficultText->text = "当前难度：困难";
        difficultText->color = {1, 0, 0, 1};
    }
}

// ---- the scene ----

void BuildBeginScene(World& world) {
    // Registration comes before anything is instantiated from a template, since templates name
    // their components.
    battle::RegisterBattleComponents();
    roster::RegisterRosterComponents();
    data::RegisterDataComponents();
    // What survives every scene: the start-up loader and the run state (each once).
    if (!data::LoadStaticData::instance) {
        // The level lists must be filled before the windows are built: BuildColourTab makes its
        // buttons from them straight away.
        GameObject& loader = world.CreateObject("LoadStaticData");
        loader.AddComponent<data::LoadStaticData>();
    }
    if (!run::PlayerData::instance) world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
    presentation::RegisterPresentationComponents();
    presentation::AudioManager::Ensure(world);

    world.CreateObject("Main Camera").AddComponent<engine::Camera>();
    auto& backdrop = world.CreateObject("Backdrop").AddComponent<battle::FieldBackdrop>();
    backdrop.sky = {0.1f, 0.11f, 0.19f, 1};
    backdrop.ground = {0.2f, 0.17f, 0.13f, 1};
    world.Instantiate(roster::kActionAPIsTemplate);
    // BeginScenceManager::Update counts the children of these two containers to balance the sides,
    // so they should hold nothing but units.
    GameObject& left = battle::UnitContainer(world, "LeftTroops");
    GameObject& right = battle::UnitContainer(world, "RightTroops");

    GameObject& canvas = ScreenCanvas(world, "Canvas");
    GameObject& managers = world.CreateObject("ScenceLoadManager");
    auto& loads = managers.AddComponent<ScenceLoadManager>();
    auto& menu = canvas.AddComponent<BeginScenceManager>();
    menu.canvas = &canvas;
    menu.LeftTroops = &left;
    menu.RightTroops = &right;

    Text(world, canvas, "Title", {0, 370}, Local(kTable, "BeginScence_Title"), 120, kGoldColour, {1200, 160});
    GameObject& difficulty = Node(world, &canvas, "DifficultWindow", {-760, 500});
    difficulty.AddComponent<DifficultWindow>().difficultText =
        &Text(world, difficulty, "Text", {0, 0}, "", 28, Color::White(), {360, 40}, engine::TextAlign::Left);
    menu.status = &Text(world, canvas, "Status", {0, -500}, "", 24, {1, 0.6f, 0.5f, 1}, {1800, 36});

    engine::Ref<BeginScenceManager> self(&menu);
    // Six buttons at steps of 104, each 88 high. The last is at -520 in this node, which is -430
    // on the canvas, so it ends at -474, just above the status line.
    GameObject& buttons = Node(world, &canvas, "Buttons", {0, 90});
    engine::Button& story = TextButton(world, buttons, "LevelBtn", {0, 0}, {420, 88},
                                       Local(kTable, "BeginScence_LevelBtn"), 40, {0.75f, 0.35f, 0.2f, 1});
    menu.levelGameMask = &LockCover(world, story.gameObject(), {420, 88}, "", 20);
    engine::Button& rogue =
        TextButton(world, buttons, "RogueBtn", {0, -104}, {420, 88}, Local(kTable, "BeginScence_RogueBtn"), 40);
    menu.rogueBtnMask = &LockCover(world, rogue.gameObject(), {420, 88}, Local(kTable, "BeginScence_RogueLocked"), 24);
    rogue.onClick.AddListener([self] {
        if (self) self->LoadRogueBattleScence();
    });
    engine::Button& storyWindowBtn =
        TextButton(world, buttons, "StoryBtn", {0, -208}, {420, 88}, Local(kTable, "BeginScence_StoryBtn"), 40);
    engine::Button& codexBtn =
        TextButton(world, buttons, "CodexBtn", {0, -312}, {420, 88}, Local("CodexTable", "Codex_Button"), 40);
    engine::Button& settings =
        TextButton(world, buttons, "SettingBtn", {0, -416}, {420, 88}, Local(kTable, "BeginScence_SettingBtn"), 40);
    settings.onClick.AddListener([self] {
        if (self) self->OpenSettings();
    });
    engine::Button& quit =
        TextButton(world, buttons, "QuitBtn", {0, -520}, {420, 88}, Local(kTable, "BeginScence_QuitBtn"), 40);
    quit.onClick.AddListener([self] {
        if (self) self->QuitGame();
    });

    // Built before the selection, whose level buttons need a reference to it.
    LevelPrepareWindow& prepare = BuildLevelPrepareWindow(world, canvas);
    loads.prepareWindowInShop = &prepare;
    GameObject& selection = BuildLevelSelection(world, canvas, prepare);
    menu.selectLevelWindow = &selection;
    engine::Ref<GameObject> selectionRef(&selection);
    story.onClick.AddListener([selectionRef] {
        if (selectionRef) selectionRef->SetActive(true);
    });
    CodexWindow& codex = BuildCodexWindow(world, canvas);
    codexBtn.onClick.AddListener([ref = engine::Ref<CodexWindow>(&codex)] {
        if (ref) ref->Open();
    });
    GameObject& storyWindow = BuildStoryWindow(world, canvas);
    engine::Ref<GameObject> storyRef(&storyWindow);
    storyWindowBtn.onClick.AddListener([storyRef] {
        if (storyRef) storyRef->SetActive(true);
    });
    // A tip from the tips table between the title and the buttons.
    GameObject& tips = world.Instantiate(presentation::GameTips::kTemplate, &canvas);
    tips.transform().SetLocalPosition({0, 200});
    tips.transform().SetLocalScale({0.62f, 0.62f});
    // Takes the buttons' place among the siblings, so that the tip lies below the windows built
    // earlier instead of on top of them.
    tips.SetSiblingIndex(buttons.GetSiblingIndex());
    // Built last so that it covers the whole menu, windows included, and catches presses while it
    // is active.
    menu.Corvane = &BuildSplash(world, canvas);
}

}  // namespace campaign
