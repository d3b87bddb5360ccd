// The one private way into the interface-description records from outside the image: a C symbol
// that a stub generator (or a test) calls through ctypes. It is no attribute of any Python module.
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
