#pragma once
// Apple XML property lists: dict, array, string, integer, real, true, false
// (date and data read as strings).

#include <string>

#include "engine/Value.h"

namespace engine::plist {

/// Reads a property list file (a resource name or a path). A file that is
/// missing, is not XML or is not a plist yields a null Value and one log
/// line naming the file and the problem.
Value readFile(const std::string& file);
/// As readFile, for a top-level dict: an empty map on any failure, or when
/// the top level is not a dict (logged).
ValueMap readDictionary(const std::string& file);
/// Parses plist text; `nameForLog` names the source in log lines.
Value readString(const std::string& xml, const std::string& nameForLog);
/// Parses plist text without logging. On a document that is not XML or not
/// a plist it returns null and sets `error` to the reason. Smaller faults
/// inside a valid plist (an unknown element, a key without a value) skip
/// that entry and leave their description in `warning`.
Value parseString(const std::string& xml, std::string& error, std::string& warning);

/// Serialises a Value as plist XML. Null values inside containers are
/// skipped; a null top level writes an empty dict.
std::string writeString(const Value& value);
/// Writes atomically (see writeFileAtomically).
[[nodiscard]] bool writeFile(const std::string& path, const Value& value);

}  // namespace engine::plist
