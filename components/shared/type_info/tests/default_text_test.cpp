#include "type_info/default_text.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "python_binding/python.hpp"

namespace kvt::type_info {
namespace {

TEST(DefaultText, NoneIsMadeWithoutTheInterpreterAndKept) {
  static DefaultTextCell cell{kNoneDefault};
  EXPECT_FALSE(cell.produced());
  std::string_view first = cell.text();
  EXPECT_EQ(first, "None");
  EXPECT_TRUE(cell.produced());
  EXPECT_EQ(cell.text().data(), first.data()) << "the produced text is kept, not made again";
}

std::string list_text() { return empty_python_list_text(); }
const DefaultTextProducer kListDefault{&list_text, true};

TEST(DefaultText, EmptyListIsItsPythonRepr) {
  static DefaultTextCell cell{kListDefault};
  // This thread does not hold the interpreter lock here: the cell takes it itself.
  PyThreadState* saved = PyEval_SaveThread();
  std::string text(cell.text());
  PyEval_RestoreThread(saved);
  EXPECT_EQ(text, "[]");
  // With the lock held it is the same kept text.
  EXPECT_EQ(cell.text(), "[]");
}

TEST(DefaultText, PendingExceptionSurvivesTheRepr) {
  PyErr_SetString(PyExc_ValueError, "pending");
  EXPECT_EQ(empty_python_list_text(), "[]");
  ASSERT_TRUE(PyErr_Occurred());
  EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_ValueError));
  PyErr_Clear();
}

TEST(DefaultText, ConcurrentFirstUsesProduceOnce) {
  static std::atomic<int> runs{0};
  static const DefaultTextProducer counting{+[]() -> std::string {
                                              runs.fetch_add(1);
                                              return "None";
                                            },
                                            false};
  static DefaultTextCell cell{counting};
  std::vector<std::thread> threads;
  std::vector<std::string> seen(8);
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([i, &seen] { seen[i] = cell.text(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(runs.load(), 1);
  for (const auto& s : seen) EXPECT_EQ(s, "None");
}

// A producer whose Python code lets the interpreter lock go midway (as any Python code may) while
// another thread, holding the lock, asks for the same cell: that thread must give the lock up while
// it waits, or neither can finish.
std::atomic<bool> producer_running{false};
std::atomic<bool> other_thread_asking{false};

std::string slow_list_text() {
  PyThreadState* saved = PyEval_SaveThread();
  producer_running.store(true);
  while (!other_thread_asking.load()) std::this_thread::yield();
  // Give the asking thread time to find the cell busy (no correctness depends on it).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  PyEval_RestoreThread(saved);
  return empty_python_list_text();
}
const DefaultTextProducer kSlowListDefault{&slow_list_text, true};

TEST(DefaultText, WaitingForACellNeverHoldsTheInterpreterLock) {
  static DefaultTextCell cell{kSlowListDefault};
  PyThreadState* main_state = PyEval_SaveThread();
  std::string producer_text;
  std::thread producer([&] { producer_text = cell.text(); });
  while (!producer_running.load()) std::this_thread::yield();
  // This thread takes the lock, then asks for the cell that is being produced.
  PyGILState_STATE gil = PyGILState_Ensure();
  other_thread_asking.store(true);
  std::string asked(cell.text());
  PyGILState_Release(gil);
  producer.join();
  PyEval_RestoreThread(main_state);
  EXPECT_EQ(asked, "[]");
  EXPECT_EQ(producer_text, "[]");
}

}  // namespace
}  // namespace kvt::type_info
