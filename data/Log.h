#pragma once
#include <functional>
#include <string>

namespace data {

// Where the loaders write what they read and what went wrong with saved files.
// Standard error by default; tools and tests may send it elsewhere (or nowhere).
void SetLogSink(std::function<void(const std::string&)> sink);
void Log(const std::string& line);

}  // namespace data
