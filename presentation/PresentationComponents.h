#pragma once

namespace presentation {

// Registers the component types of the settings, the guide, the tips and the music
// player for templates ("SettingWindow", "LocalText", ...). Safe to call again.
void RegisterPresentationComponents();

}  // namespace presentation
