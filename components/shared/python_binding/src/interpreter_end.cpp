#include "python_binding/interpreter_end.hpp"

#include <thread>

#include "python_binding/module.hpp"

namespace kvt::python_binding {

namespace detail {

std::atomic<bool> interpreter_ending{false};

namespace {
std::atomic<std::thread::id> ending_thread{};
}

bool on_ending_thread() noexcept { return ending_thread.load(std::memory_order_acquire) == std::this_thread::get_id(); }

}  // namespace detail

namespace {

// Exit hooks run on the thread that ends the interpreter, before it marks itself as finalizing
// (from then on any other thread that asks for the lock is ended).
PyObject* mark_interpreter_end(PyObject*, PyObject*) {
  detail::ending_thread.store(std::this_thread::get_id(), std::memory_order_release);
  detail::interpreter_ending.store(true, std::memory_order_release);
  Py_RETURN_NONE;
}

PyMethodDef mark_interpreter_end_def{"_kvt_mark_interpreter_end", &mark_interpreter_end, METH_NOARGS, nullptr};

}  // namespace

Status watch_interpreter_end() {
  static bool registered = false;
  if (registered) return {};
  Ref hook = Ref::steal(PyCFunction_NewEx(&mark_interpreter_end_def, nullptr, nullptr));
  if (!hook) return fail_fetched();
  Ref atexit = Ref::steal(PyImport_ImportModule("atexit"));
  if (!atexit) return fail_fetched();
  Ref done = Ref::steal(PyObject_CallMethod(atexit.get(), "register", "O", hook.get()));
  if (!done) return fail_fetched();
  registered = true;
  return {};
}

}  // namespace kvt::python_binding
