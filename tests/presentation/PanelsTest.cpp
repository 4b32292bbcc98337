// The small pieces: the fading text, the screen-sized panel, and every page of the
// guide readable in both languages.
#include <gtest/gtest.h>

#include "presentation/CanvasScaleSetter.h"
#include "presentation/GuideManager.h"
#include "presentation/Temp.h"
#include "tests/presentation/PresentationFixture.h"

namespace {

using PanelsTest = presentationtest::PresentationTest;

TEST_F(PanelsTest, TempFadesItsTextInFromThreeToSixSeconds) {
    engine::GameObject& object = world->CreateObject("Hint", canvas);
    auto& text = object.AddComponent<engine::UIText>();
    // Starts transparent, so any opacity seen later comes from the component.
    text.color.a = 0;
    object.AddComponent<presentation::Temp>();
    // The waits accumulate. The fade runs over the three seconds from 3 to 6, so at 4.5 s the
    // opacity is (4.5 - 3) / 3 = 0.5.
    const std::pair<float, float> checks[] = {{2.9f, 0}, {1.6f, 0.5f}, {1.6f, 1}};  // after 2.9 s, 4.5 s, 6.1 s
    for (const auto& [wait, alpha] : checks) {
        Seconds(wait);
        EXPECT_NEAR(text.color.a, alpha, 0.05f) << "at " << world->time().time << " s";
    }
}

TEST_F(PanelsTest, CanvasScaleSetterSizesItsPanelToTheScreen) {
    world->screen = {1280, 720};
    engine::GameObject& object = world->CreateObject("Shade", canvas);
    auto& image = object.AddComponent<engine::UIImage>();
    object.AddComponent<presentation::CanvasScaleSetter>();
    // The panel is measured after a frame, once the component has had its turn to resize the
    // image.
    world->Step();
    EXPECT_EQ(image.size, (engine::Vec2{1280, 720}));
}

TEST_F(PanelsTest, EveryGuidePageReadsInBothLanguages) {
    for (int language : {0, 1}) {
        // Selected before the guide is made, so its pages are filled in the language under test.
        engine::Localization::Shared().SelectLanguage(language);
        engine::GameObject& guide = world->Instantiate(presentation::GuideManager::kTemplate);
        engine::GameObject* pages = guide.Find("Pages");
        ASSERT_NE(pages, nullptr);
        // Guards the loop below, which would pass without reading anything if the page list were
        // empty.
        ASSERT_EQ(pages->childCount(), 17);
        for (const auto& page : pages->children()) {
            page->SetActive(true);  // its texts are filled now; a missing entry would throw
            for (const char* part : {"Title", "Text"}) {
                const auto* text = page->Find(part)->GetComponent<engine::UIText>();
                EXPECT_FALSE(text->text.empty()) << page->name << "/" << part << " in language " << language;
            }
        }
        world->Destroy(guide);
        // Lets the removal finish before the next pass creates another guide.
        world->Step();
    }
}

}  // namespace
