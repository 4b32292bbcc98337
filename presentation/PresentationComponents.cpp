/*
 * Makes the presentation components available to templates by name. It must run before a template
 * that uses one of them is instantiated.
 */
#include "presentation/PresentationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "presentation/AudioManager.h"
#include "presentation/CanvasScaleSetter.h"
#include "presentation/GameTips.h"
#include "presentation/GuideManager.h"
#include "presentation/LocalText.h"
#include "presentation/SettingWindow.h"
#include "presentation/Temp.h"

namespace presentation {

void RegisterPresentationComponents() {
    static bool registered = false;
    if (registered) return;
    // Set before registering, so repeated calls return early and no name is registered twice.
    registered = true;
    using engine::ComponentRegistry::Register;
    // The string is the name templates use, so changing it breaks the templates that mention it.
    Register<AudioManager>("AudioManager");
    Register<CanvasScaleSetter>("CanvasScaleSetter");
    Register<GameTips>("GameTips");
    Register<GuideManager>("GuideManager");
    Register<LocalText>("LocalText");
    Register<SettingWindow>("SettingWindow");
    Register<Temp>("Temp");
}

}  // namespace presentation
