#include "type_info/default_text.hpp"

#include "python_binding/python.hpp"

namespace kvt::type_info {

namespace {

std::string none_text() { return "None"; }

constexpr std::string_view kUnrepresentable = "...";

}  // namespace

const DefaultTextProducer kNoneDefault{&none_text, false};

std::string_view DefaultTextCell::text() {
  if (state_.load(std::memory_order_acquire) == kProduced) return *text_;
  return producer_->needs_interpreter ? produce_with_interpreter() : produce_without_interpreter();
}

std::string_view DefaultTextCell::produce_without_interpreter() {
  for (;;) {
    std::uint8_t seen = state_.load(std::memory_order_acquire);
    if (seen == kProduced) return *text_;
    if (seen == kEmpty && state_.compare_exchange_strong(seen, kProducing, std::memory_order_acquire)) {
      text_ = new std::string(producer_->produce());
      state_.store(kProduced, std::memory_order_release);
      state_.notify_all();
      return *text_;
    }
    // This producer touches nothing that a waiter may hold, so a plain wait is safe.
    state_.wait(kProducing, std::memory_order_acquire);
  }
}

std::string_view DefaultTextCell::produce_with_interpreter() {
  if (!Py_IsInitialized()) return kUnrepresentable;
  // The lock first, the cell second: the order every user of the cell follows.
  PyGILState_STATE gil = PyGILState_Ensure();
  for (;;) {
    std::uint8_t seen = state_.load(std::memory_order_acquire);
    if (seen == kProduced) break;
    if (seen == kEmpty && state_.compare_exchange_strong(seen, kProducing, std::memory_order_acquire)) {
      text_ = new std::string(producer_->produce());
      state_.store(kProduced, std::memory_order_release);
      state_.notify_all();
      break;
    }
    // The producer let the lock go while running Python code; it needs it back to finish.
    PyThreadState* saved = PyEval_SaveThread();
    state_.wait(kProducing, std::memory_order_acquire);
    PyEval_RestoreThread(saved);
  }
  PyGILState_Release(gil);
  return *text_;
}

std::string empty_python_list_text() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  std::string out(kUnrepresentable);
  if (PyObject* list = PyList_New(0)) {
    if (PyObject* repr = PyObject_Repr(list)) {
      Py_ssize_t size = 0;
      if (const char* text = PyUnicode_AsUTF8AndSize(repr, &size)) out.assign(text, static_cast<std::size_t>(size));
      Py_DECREF(repr);
    }
    Py_DECREF(list);
  }
  PyErr_Clear();
  PyErr_Restore(type, value, traceback);
  return out;
}

}  // namespace kvt::type_info
