#pragma once
// Exceptions that must reach the caller unchanged from inside work whose failures cannot carry
// them: a Ctrl-C met by the interrupt check of a reader (the readers know nothing of Python), and a
// KeyboardInterrupt or MemoryError raised by Python code that a conversion calls (whose refusal
// would otherwise put its own text in their place). The exception is taken aside ("held") on the
// thread that met it, the work fails its own way, and the Python boundary (`guard`) raises the
// held exception instead of whatever the work gave.
#include <type_traits>

#include "python_binding/python.hpp"

namespace kvt::python_binding {

class PythonError;

// The interrupt check of the readers and writers (interrupt/check.hpp), installed when the module
// is built: handles pending signals, and when a handler raises (Ctrl-C: KeyboardInterrupt), holds
// the exception and says stop. Once the thread holds an exception it says stop at once, so that
// work retried after a stop stops too. On a thread that has released the interpreter lock
// (ReleasedLock) it never stops: signals are then the waiting code's own business.
bool check_signals();

// For a conversion whose call into Python has just failed (the error pending): true, with the
// error cleared, when the conversion may answer with its own refusal instead; false when the error
// is a KeyboardInterrupt or a MemoryError, which is held for the caller (the conversion then fails,
// and the boundary raises the held exception). True when no error is pending.
bool clear_replaceable_error();
// The same for an error already taken from the interpreter.
bool clear_replaceable_error(PythonError&& error);
// For code that reports the pending error its own way (an unraisable hook): holds it and gives
// true when it is a KeyboardInterrupt or a MemoryError; otherwise leaves it pending.
bool hold_unreplaceable_error();
// A placeholder failure for work that stops because this thread holds an exception: the boundary
// raises the held exception in its place.
PythonError stopped();

// For a long conversion that calls no Python code of its own for most steps (a walk of Python
// values, a JSON value made into Python objects): one step done; true when the work must stop now
// (Ctrl-C, or an exception this thread holds for its caller). Asks for signals every few thousand
// steps.
inline bool step_interrupted();

namespace detail {

// Steps of a long conversion between two questions to the interrupt check (shared by the threads,
// changed with the interpreter lock held).
inline constexpr unsigned kStepsPerCheck = 4096;
inline unsigned g_steps_until_check = kStepsPerCheck;
bool stop_at_check_point();

// How many threads hold an exception now (changed with the interpreter lock held): the boundary
// looks for one of its own only when some thread does, so that a call costs one load.
inline int g_threads_holding = 0;

// Sets this thread's held exception as the current one, replacing any; true when there was one.
bool raise_held();

// Kept by ReleasedLock: whether this thread has released the interpreter lock.
void note_lock_released(bool released);

// What a boundary returns in place of `result` when this thread holds an exception: the held
// exception raised, and the failure value of a C entry point.
template <class R>
[[gnu::cold]] R raise_held_instead(R result) {
  if (!raise_held()) return result;
  if constexpr (std::is_same_v<R, PyObject*>) {
    Py_XDECREF(result);
    return nullptr;
  } else if constexpr (std::is_integral_v<R>) {
    return R(-1);
  } else {
    return R{};
  }
}

}  // namespace detail

inline bool step_interrupted() {
  if (--detail::g_steps_until_check != 0 && detail::g_threads_holding == 0) [[likely]] return false;
  return detail::stop_at_check_point();
}

}  // namespace kvt::python_binding
