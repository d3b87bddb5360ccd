// Ctrl-C while a runtime waits inside a Python call: the wait ends and KeyboardInterrupt is set.
#include <gtest/gtest.h>

#include <csignal>

#include "fake_server.hpp"
#include "http/python_signals.hpp"
#include "python_binding/python.hpp"

namespace kvt::http {
namespace {

class PythonSignals : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Py_IsInitialized()) Py_Initialize();
    // Python's own Ctrl-C handler, whatever this process inherited: one started in the background
    // by a non-interactive shell gets SIGINT ignored, Python keeps it so, and PyErr_SetInterrupt
    // then does nothing.
    PyObject* module = PyImport_ImportModule("signal");
    ASSERT_NE(module, nullptr);
    PyObject* handler = PyObject_GetAttrString(module, "default_int_handler");
    ASSERT_NE(handler, nullptr);
    PyObject* previous = PyObject_CallMethod(module, "signal", "iO", SIGINT, handler);
    ASSERT_NE(previous, nullptr);
    Py_DECREF(previous);
    Py_DECREF(handler);
    Py_DECREF(module);
  }
};

TEST_F(PythonSignals, PendingInterruptRaisesKeyboardInterrupt) {
  auto& server = testing::FakeServer::shared();
  Runtime rt;
  rt.set_interrupt_check(python_signal_check());
  PyErr_SetInterrupt();  // what Ctrl-C does: the signal is pending until checked
  auto answer = rt.send(Client::build({}).value(), RequestBuilder("GET", server.url("/hang?seconds=20")).build().value());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().is_interrupted());
  ASSERT_NE(PyErr_Occurred(), nullptr);
  EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_KeyboardInterrupt));
  PyErr_Clear();

  // Without a pending signal the same check lets the wait go on.
  auto ok = rt.send(Client::build({}).value(), RequestBuilder("GET", server.url("/echo")).build().value());
  EXPECT_TRUE(ok);
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

}  // namespace
}  // namespace kvt::http
