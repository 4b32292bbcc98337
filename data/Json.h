#pragma once
// Reading and writing records as JSON. Every record's field list (Records.h) drives
// both directions: keys in field order, spelled as the fields, compact output.
#include <string>
#include <string_view>

#include "data/Records.h"

namespace data {

enum class ReadMode {
    // A shipped file: every key must be there and no other key may be (a misspelt key
    // is a data error, not a silent default).
    Shipped,
    // A saved file, perhaps from an older or newer game: a missing key (or null) keeps
    // the record's default, an unknown key is kept in the record's extraKeys.
    Saved,
};

// Compact JSON text of a record or a file wrapper. Floats are written in their
// shortest form ("1.2", not "1.2000000476837158").
template <class T>
std::string ToJson(const T& record);

// Reads text as the record T into `record` (fields the text does not set keep their
// values). A fault is a DataError naming `source` and the key path ("troopInfos[3].atk").
template <class T>
void FromJson(std::string_view text, T& record, const std::string& source, ReadMode mode);

template <class T>
T FromJson(std::string_view text, const std::string& source, ReadMode mode) {
    T record;
    FromJson(text, record, source, mode);
    return record;
}

}  // namespace data
