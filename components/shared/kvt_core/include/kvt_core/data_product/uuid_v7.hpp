#pragma once
// Time-ordered identifiers (RFC 9562, version 7) from one generator shared by the whole process:
// identifiers made in the same millisecond, or after the clock went back, still increase.
#include <string>

namespace kvt::kvt_core {

// A fresh identifier as 36 lower-case characters, 8-4-4-4-12.
std::string new_uuid_v7();

}  // namespace kvt::kvt_core
