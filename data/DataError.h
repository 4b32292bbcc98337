#pragma once
#include "engine/core/Error.h"

namespace data {

// Bad game data or a missing record: the message names the file and the key or
// identifier at fault.
class DataError : public engine::EngineError {
public:
    using engine::EngineError::EngineError;
};

}  // namespace data
