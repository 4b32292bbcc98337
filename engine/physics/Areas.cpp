/*
 * Checks and stores the settings of bodies and of circular and rectangular areas, and ties both to
 * the world's physics system. Awake adds the component there; OnDestroy and the destructor take it
 * out if system_ is set. Area setters check first, then store, then queue the area with the system
 * when it has one; without one, the value just waits in its field. Configure goes through those
 * same setters for areas, offering the current values as defaults.
 */
#include <charconv>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// Formats v for error messages as the shortest text that reads back to the same float: 0.1f gives
// "0.1", where std::to_string gives "0.100000". std::to_chars writes no terminating null, so the
// string is built from the end pointer.
std::string Number(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// ---- Rigidbody2D ----

Rigidbody2D::~Rigidbody2D() {
    if (system_) system_->Remove(*this);
}

void Rigidbody2D::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader r(settings);
    const std::string type = r.String("bodyType", isDynamic() ? "Dynamic" : "Static");
    if (type == "Dynamic")
        bodyType = BodyType::Dynamic;
    else if (type == "Static")
        bodyType = BodyType::Static;
    else
        throw EngineError("setting 'bodyType': expected \"Dynamic\" or \"Static\", got \"" + type + "\"");
    // Held in a local until checked: a non-finite vector throws with the old velocity still in
    // place, though bodyType has been set by then.
    const Vec2 v = r.Vector("velocity", velocity);
    if (!Finite(v)) throw EngineError("setting 'velocity': expected finite numbers");
    velocity = v;
    r.Finish();
}

void Rigidbody2D::Awake() { world().physics().Add(*this); }

void Rigidbody2D::OnDestroy() {
    if (system_) system_->Remove(*this);
}

// ---- TriggerArea ----

TriggerArea::~TriggerArea() {
    // Only an area that never woke up can still be registered here; its object is
    // half torn down, so nobody is told.
    if (system_) system_->Remove(*this, false);
}

// For changes of geometry. placed_ is cleared even with no system; stay reports and filter bits
// leave the shape alone, so their setters only queue.
void TriggerArea::Reshaped() {
    placed_ = false;
    if (system_) system_->Queue(*this);
}

void TriggerArea::SetStayReports(bool on) {
    stayReports_ = on;
    if (system_) system_->Queue(*this);
}

void TriggerArea::SetFilter(uint32_t categoryBits, uint32_t maskBits) {
    categoryBits_ = categoryBits;
    maskBits_ = maskBits;
    if (system_) system_->Queue(*this);
}

void TriggerArea::SetOffset(Vec2 offset) {
    if (!Finite(offset)) throw EngineError(Describe() + ": offset must be finite numbers");
    offset_ = offset;
    Reshaped();
}

// Looked up on each call rather than cached, so the answer follows a change of parent.
Rigidbody2D* TriggerArea::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody2D>(); }

void TriggerArea::Awake() { world().physics().Add(*this); }

void TriggerArea::OnDestroy() {
    // A world being torn down has every object on its way out: no pair's end has anyone to hear it.
    if (system_) system_->Remove(*this, !world().tearingDown());
}

std::string TriggerArea::Describe() const {
    const std::string kind = shape_ == AreaShape::Circle ? "CircleArea" : "BoxArea";
    // A component gets its creation index when it is added to an object.
    return creationIndex() == 0 ? kind : kind + " on '" + gameObject().name + "'";
}

// ---- CircleArea ----

CircleArea::CircleArea(float radius, Vec2 offset) : TriggerArea(AreaShape::Circle, {}) {
    // A bad argument throws from the constructor. No object exists yet, so Describe gives just
    // "CircleArea".
    SetRadius(radius);
    SetOffset(offset);
}

void CircleArea::SetRadius(float radius) {
    // The isfinite test is needed for NaN, since NaN < 0 is false. Zero passes.
    if (!std::isfinite(radius) || radius < 0)
        throw EngineError(Describe() + ": radius must be a number >= 0, got " + Number(radius));
    // A circle uses only dims_.x; a box fills both parts.
    dims_.x = radius;
    Reshaped();
}

void CircleArea::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader r(settings);
    SetRadius(r.Float("radius", radius()));
    SetOffset(r.Vector("offset", offset()));
    SetStayReports(r.Bool("stayReports", stayReports()));
    r.Finish();
}

// ---- BoxArea ----

BoxArea::BoxArea(Vec2 size, Vec2 offset) : TriggerArea(AreaShape::Box, {}) {
    SetSize(size);
    SetOffset(offset);
}

void BoxArea::SetSize(Vec2 size) {
    // Either side may be zero, but one bad side rejects both: [3, -1] throws and dims_ keeps its
    // old value.
    if (!Finite(size) || size.x < 0 || size.y < 0)
        throw EngineError(Describe() + ": size must be two numbers >= 0, got [" + Number(size.x) + ", " +
                          Number(size.y) + "]");
    dims_ = size;
    Reshaped();
}

void BoxArea::Configure(const nlohmann::ordered_json& settings) {
    SettingsReader r(settings);
    SetSize(r.Vector("size", size()));
    SetOffset(r.Vector("offset", offset()));
    SetStayReports(r.Bool("stayReports", stayReports()));
    r.Finish();
}

}  // namespace engine
