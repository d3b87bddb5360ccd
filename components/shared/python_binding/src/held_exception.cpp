#include "python_binding/held_exception.hpp"

#include "python_binding/error.hpp"

namespace kvt::python_binding {

namespace {

// The exception this thread holds for its caller (owned references), and whether the thread has
// released the interpreter lock.
struct Held {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
};
thread_local Held t_held;
thread_local int t_lock_released = 0;

bool must_reach_caller() {
  return PyErr_ExceptionMatches(PyExc_KeyboardInterrupt) != 0 || PyErr_ExceptionMatches(PyExc_MemoryError) != 0;
}

// Takes the pending exception aside; a thread that holds one already keeps the first.
void hold_pending() {
  if (t_held.type != nullptr) {
    PyErr_Clear();
    return;
  }
  PyErr_Fetch(&t_held.type, &t_held.value, &t_held.traceback);
  if (t_held.type != nullptr) ++detail::g_threads_holding;
}

}  // namespace

bool check_signals() {
  if (t_held.type != nullptr) return true;
  if (t_lock_released != 0) return false;
  if (PyErr_CheckSignals() == 0) return false;
  hold_pending();
  return true;
}

bool hold_unreplaceable_error() {
  if (PyErr_Occurred() == nullptr || !must_reach_caller()) return false;
  hold_pending();
  return true;
}

bool clear_replaceable_error() {
  if (hold_unreplaceable_error()) return false;
  PyErr_Clear();
  return true;
}

PythonError stopped() { return PythonError(PyExc_RuntimeError, "interrupted"); }

bool clear_replaceable_error(PythonError&& error) {
  if (!error.is_instance_of(PyExc_KeyboardInterrupt) && !error.is_instance_of(PyExc_MemoryError)) return true;
  std::move(error).restore();
  hold_pending();
  return false;
}

namespace detail {

bool raise_held() {
  if (t_held.type == nullptr) return false;
  Held held = t_held;
  t_held = Held{};
  --g_threads_holding;
  PyErr_Clear();
  PyErr_Restore(held.type, held.value, held.traceback);
  return true;
}

bool stop_at_check_point() {
  g_steps_until_check = kStepsPerCheck;
  return check_signals();
}

void note_lock_released(bool released) { t_lock_released += released ? 1 : -1; }

}  // namespace detail

}  // namespace kvt::python_binding
