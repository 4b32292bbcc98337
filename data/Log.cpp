/*
 * Keeps one process-wide sink in a function-local static, built on first use; setting an empty
 * function turns logging off.
 */
#include "data/Log.h"

#include <iostream>

namespace data {

namespace {
std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink = [](const std::string& line) { std::clog << line << '\n'; };
    return sink;
}
}  // namespace

void SetLogSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

void Log(const std::string& line) {
    if (Sink()) Sink()(line);
}

}  // namespace data
