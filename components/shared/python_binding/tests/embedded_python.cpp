// Starts one embedded interpreter for a C++ test executable that touches Python objects.
#include <gtest/gtest.h>

#include "python_binding/python.hpp"

namespace {

class EmbeddedPython : public ::testing::Environment {
 public:
  void SetUp() override { Py_Initialize(); }
  // The interpreter is left running: finalising it would free objects that the binding layer's
  // process-lifetime caches still point at, exactly as in a real process.
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EmbeddedPython);

}  // namespace
