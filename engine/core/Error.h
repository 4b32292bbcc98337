#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Raised for bad content or misuse: the message names the file, key or name at fault.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
