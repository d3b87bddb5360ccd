// The entry of libkvt_type_info.so, the library of the interface-description records: the
// extension's own kvt_type_info_catalogue_json (lib/type_info_forward.cpp) opens this library at
// its first call and hands the call on.
#include <string>

#include "type_info/catalogue_json.hpp"

// The five record lists as JSON (type_info/catalogue_json.hpp). The text stays valid until the
// calling thread calls again. Call it without holding the interpreter lock or holding it: the
// default texts that need the interpreter take the lock themselves.
extern "C" __attribute__((visibility("default"))) const char* kvt_type_info_catalogue_json() {
  thread_local std::string text;
  text = kvt::type_info::catalogue_json();
  return text.c_str();
}
