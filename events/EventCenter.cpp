/*
 * Keeps the static table behind the event bus, one slot per event kind, and the non-template work
 * on it: creating, emptying and counting slots and building the error texts. The header's
 * templates look a slot up through Find, which throws on a kind outside the table, and call in
 * here to create or erase it or to report misuse. Nothing locks the table, so every call has to
 * come from one thread.
 */
#include "events/EventCenter.h"

#include <cxxabi.h>
#include <array>
#include <cstdlib>
#include <optional>

namespace events {

namespace {

// Fills the first occurrence of each mark, in order; a mark the text lacks is skipped. The 3 in
// the replacement is the length of a mark.
std::string Format(std::string text, const std::string& first, const std::string& second = {},
                   const std::string& third = {}) {
    const std::pair<const char*, const std::string*> fields[] = {{"{0}", &first}, {"{1}", &second}, {"{2}", &third}};
    for (const auto& [mark, value] : fields)
        if (auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, *value);
    return text;
}

}  // namespace

std::string detail::ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Pointers, references and const say nothing a reader of the message needs.
    for (const std::string tail : {"*", "&", " const", " "})
        while (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            name.erase(name.size() - tail.size());
    if (name.rfind("const ", 0) == 0) name.erase(0, 6);
    // Drop the namespaces of the outermost name (not of template arguments).
    int depth = 0;
    // Start of the last name part outside template brackets: "events::Box<data::Item>" sets it to
    // 8 and yields "Box<data::Item>".
    size_t cut = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name.compare(i, 2, "::") == 0)
            cut = i + 2;
    }
    return name.substr(cut);
}

// Empty slots are constant-initialised: no start-up order to worry about.
std::array<std::optional<EventCenter::Entry>, kEventTypeCount> EventCenter::table_{};

EventCenter::Entry& EventCenter::FindOrCreate(EventType type) {
    Find(type);  // an unknown kind throws
    auto& slot = table_[static_cast<size_t>(type)];
    // A new entry has count 0, which lets AddListener skip the type check and set the kind's type.
    if (!slot) slot.emplace();
    return *slot;
}

void EventCenter::Erase(EventType type) {
    Find(type);
    table_[static_cast<size_t>(type)].reset();
}

// A broadcast under way still finishes its list, because Deliver holds its own shared pointer to
// it.
void EventCenter::ClearEventTable() {
    for (auto& slot : table_) slot.reset();
}

int EventCenter::ListenerCount(EventType type) {
    const Entry* entry = Find(type);
    return entry ? entry->count : 0;
}

bool EventCenter::HasEntry(EventType type) { return Find(type) != nullptr; }

void EventCenter::ThrowUnknownKind(EventType type) {
    throw EventCenterError("event kind " + std::to_string(static_cast<int>(type)) + " does not exist");
}

void EventCenter::ThrowAddMismatch(EventType type, const std::string& registered) {
    throw EventCenterError(Format("添加监听错误：尝试为事件{0}添加不同类型的委托。当前事件对应的委托类型应为{1}。",
                                  EventTypeName(type), registered));
}

void EventCenter::ThrowNoEntry(EventType type) {
    throw EventCenterError(Format("移除监听错误：事件{0}没有对应事件码", EventTypeName(type)));
}

// For an entry that exists with no listeners. RemoveListener erases the entry along with its last
// listener, so a further removal ends in ThrowNoEntry.
void EventCenter::ThrowNoListener(EventType type) {
    throw EventCenterError(Format("移除监听错误：事件{0}没有对应委托", EventTypeName(type)));
}

void EventCenter::ThrowRemoveMismatch(EventType type, const std::string& registered, const std::string& given) {
    throw EventCenterError(
        Format("移除监听错误：事件{0}对应的委托类型应为{1}，而不是{2}", EventTypeName(type), registered, given));
}

void EventCenter::ThrowBroadcastMismatch(EventType type) {
    throw EventCenterError(Format("广播事件错误：事件{0}对应委托具有不同的类型", EventTypeName(type)));
}

}  // namespace events
