#pragma once
#include <vector>

namespace engine {

// A key of the keyboard. Printable keys are their own (lower-case) character, so
// Key('a') and Key('7') need no names; the others are named here.
enum class Key : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = ' ',
    Digit0 = '0',
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Left = 0x100,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

constexpr Key Letter(char lowerCase) { return static_cast<Key>(lowerCase); }
// 0 to 9 for the digit keys, -1 for any other.
constexpr int DigitOf(Key k) {
    const int v = static_cast<int>(k);
    return v >= '0' && v <= '9' ? v - '0' : -1;
}

// A key pressed. repeat: the key is held and the system repeats it.
struct KeyEvent {
    Key key = Key::None;
    bool repeat = false;
};

// Key presses wait here, like the pointer's events, and are routed at the start of the
// next frame (after the pointer). The backend, tests and bots push them.
struct KeyQueue {
    std::vector<KeyEvent> events;
    void Press(Key key, bool repeat = false) { events.push_back({key, repeat}); }
};

// Components that listen to the keyboard. A key press goes to the handlers on active
// objects from the topmost drawn to the bottom (canvases by sorting order, then
// hierarchy; objects under no canvas come last, in hierarchy order) until one returns
// true: the window in front hears Esc first and a window that takes a key keeps it
// from the scene below.
struct IKeyDownHandler {
    virtual ~IKeyDownHandler() = default;
    virtual bool OnKeyDown(const KeyEvent& e) = 0;
};

}  // namespace engine
