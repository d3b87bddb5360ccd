#pragma once
// Releasing the interpreter lock around a blocking wait (the network, a sleep between polls, a file
// lock), so that the process's other Python threads run meanwhile.
//
// Contract: while a ReleasedLock is alive, the thread holds no interpreter lock and must not touch
// any Python object, borrow counter or Python-owned buffer: convert arguments before, build results
// after. A periodic check for signals takes the lock back for its own duration through
// `with_lock`. Both must be called on a thread that held the lock when the ReleasedLock was made.
//
// Should the interpreter end meanwhile (a daemon thread at exit), taking the lock back ends this
// thread by a forced unwind out of PyEval_RestoreThread: the destructors of its frames then run
// without the lock, and this one must not ask for it a second time. The destructor may itself be
// where the thread is ended, so it lets the unwind pass.
#include "python_binding/held_exception.hpp"
#include "python_binding/python.hpp"

namespace kvt::python_binding {

class ReleasedLock {
 public:
  // The readers' interrupt check (check_signals) leaves the interpreter alone meanwhile.
  ReleasedLock() noexcept : state_(PyEval_SaveThread()) { detail::note_lock_released(true); }
  ~ReleasedLock() noexcept(false) {
    detail::note_lock_released(false);
    if (!cut_off_) PyEval_RestoreThread(state_);
  }
  ReleasedLock(const ReleasedLock&) = delete;
  ReleasedLock& operator=(const ReleasedLock&) = delete;

  // Runs `f` with the interpreter lock held (for example PyErr_CheckSignals), then releases it
  // again.
  template <class F>
  decltype(auto) with_lock(F&& f) {
    cut_off_ = true;  // stays set only when the thread is ended on its way back to the lock
    PyEval_RestoreThread(state_);
    cut_off_ = false;
    detail::note_lock_released(false);
    struct Release {
      PyThreadState*& state;
      ~Release() {
        detail::note_lock_released(true);
        state = PyEval_SaveThread();
      }
    } release{state_};
    return f();
  }

 private:
  PyThreadState* state_;
  bool cut_off_ = false;
};

}  // namespace kvt::python_binding
