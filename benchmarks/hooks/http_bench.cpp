// A private extension for the benchmarks of the platform client's hot spots: reading a cached
// token, starting a per-call runtime, and sequential GraphQL requests over one client. Built
// beside the package and never installed.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "http/runtime.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"
#include "gql_testing.hpp"
#include "kw_api_types/gql_api_client/gql_api_client.hpp"
#include "kw_api_types/shared/graphql.hpp"
#include "python_binding/module.hpp"

namespace {

namespace py = kvt::py;
namespace auth = kvt::kvt_client_auth;
using Clock = std::chrono::steady_clock;

double ns_per_op(Clock::duration d, long long n) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / static_cast<double>(n);
}

py::Result<long long> count(const py::Args& args) { return py::extract_i64(args[0]); }

py::Result<py::Ref> as_float(double v) { return py::Ref::steal(PyFloat_FromDouble(v)); }

// cached_token(n): ns per get_headers on a provider whose token is cached (the common path).
py::Result<py::Ref> cached_token(const py::Args& args) {
  auto n = count(args);
  if (!n) return py::fail(std::move(n.error()));
  auto provider = auth::bearer_token_provider("benchmark-token").value();
  kvt::http::Runtime rt;
  (void)provider.get_headers(rt);  // the one fetch
  std::size_t sink = 0;
  auto start = Clock::now();
  for (long long i = 0; i < *n; ++i) sink += provider.get_headers(rt).value()->headers.size();
  auto took = Clock::now() - start;
  if (sink == 0) return as_float(-1);
  return as_float(ns_per_op(took, *n));
}

// The same read through two usual alternatives: a mutex around the shared reference, and
// std::atomic<std::shared_ptr>.
py::Result<py::Ref> mutex_cache(const py::Args& args) {
  auto n = count(args);
  if (!n) return py::fail(std::move(n.error()));
  std::mutex m;
  auto token = std::make_shared<const auth::ProviderToken>(auth::ProviderToken{{}, auth::NEVER_EXPIRES});
  std::size_t sink = 0;
  auto start = Clock::now();
  for (long long i = 0; i < *n; ++i) {
    std::shared_ptr<const auth::ProviderToken> copy;
    {
      std::lock_guard lock(m);
      copy = token;
    }
    if (copy->expires_at >= auth::wall_clock_now()) sink += 1;
  }
  auto took = Clock::now() - start;
  if (sink == 0) return as_float(-1);
  return as_float(ns_per_op(took, *n));
}

py::Result<py::Ref> atomic_shared_ptr(const py::Args& args) {
  auto n = count(args);
  if (!n) return py::fail(std::move(n.error()));
  std::atomic<std::shared_ptr<const auth::ProviderToken>> cache(
      std::make_shared<const auth::ProviderToken>(auth::ProviderToken{{}, auth::NEVER_EXPIRES}));
  std::size_t sink = 0;
  auto start = Clock::now();
  for (long long i = 0; i < *n; ++i) {
    auto copy = cache.load();
    if (copy->expires_at >= auth::wall_clock_now()) sink += 1;
  }
  auto took = Clock::now() - start;
  if (sink == 0) return as_float(-1);
  return as_float(ns_per_op(took, *n));
}

// runtime_start(n): ns to build and shut down one per-call runtime.
py::Result<py::Ref> runtime_start(const py::Args& args) {
  auto n = count(args);
  if (!n) return py::fail(std::move(n.error()));
  auto start = Clock::now();
  for (long long i = 0; i < *n; ++i) {
    kvt::http::Runtime rt;
  }
  return as_float(ns_per_op(Clock::now() - start, *n));
}

// graphql_sequential(url, n): seconds for n sequential "query Ping { ping }" requests, each on its
// own runtime, through one client.
py::Result<py::Ref> graphql_sequential(const py::Args& args) {
  auto url = py::extract_str_view(args[0]);
  if (!url) return py::fail(std::move(url.error()));
  auto n = py::extract_i64(args[1]);
  if (!n) return py::fail(std::move(n.error()));
  auto client = kvt::kw_api_types::GqlApiClient::make(auth::static_token_provider("benchmark").value(),
                                                      kvt::kw_api_types::External{"http", "local", std::string(*url), false});
  if (!client) return py::fail(PyExc_RuntimeError, client.error().display());
  std::string body = kvt::kw_api_types::graphql_request_body("query Ping { ping }", "Ping", "");
  auto start = Clock::now();
  for (long long i = 0; i < *n; ++i) {
    kvt::http::Runtime rt;
    auto data = kvt::kw_api_types::post_graphql(rt, *client, "Ping", body);
    if (!data) return py::fail(PyExc_RuntimeError, data.error().display());
  }
  return as_float(std::chrono::duration<double>(Clock::now() - start).count());
}

py::Status body(PyObject* module) {
  if (auto s = py::register_function(module, py::function_def<"cached_token", "(n)", &cached_token>()); !s) return s;
  if (auto s = py::register_function(module, py::function_def<"mutex_cache", "(n)", &mutex_cache>()); !s) return s;
  if (auto s = py::register_function(module, py::function_def<"atomic_shared_ptr", "(n)", &atomic_shared_ptr>()); !s)
    return s;
  if (auto s = py::register_function(module, py::function_def<"runtime_start", "(n)", &runtime_start>()); !s) return s;
  return py::register_function(module, py::function_def<"graphql_sequential", "(url, n)", &graphql_sequential>());
}

py::ModuleDefinition g_module{{PyModuleDef_HEAD_INIT, "_http_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                              &body};

}  // namespace

PyMODINIT_FUNC PyInit__http_bench() { return py::module_entry(g_module); }
