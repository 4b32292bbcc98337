#pragma once
// Registers every component type of the unit framework and the roster with
// engine::ComponentRegistry, by the names the templates use ("DoubleBlade",
// "DBColider", "DBActionAPI", "AttributeManager" ...). Safe to call more than once.
//
// Each battle scene needs one action handler per troop type: instantiate the
// template "Prefab/Battle/ActionAPIs" (one object carrying all of them) when the
// scene is built. A new troop type registers its classes here and adds its
// handler to that template.
namespace roster {

void RegisterRosterComponents();

// The template that carries every troop type's action handler.
inline constexpr const char* kActionAPIsTemplate = "Prefab/Battle/ActionAPIs";

}  // namespace roster
