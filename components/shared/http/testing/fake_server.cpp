#include "fake_server.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "http/client.hpp"
#include "http/runtime.hpp"
#include "json/json.hpp"

extern char** environ;

namespace kvt::http::testing {

std::string FakeServer::directory() { return KVT_TEST_SERVER_DIR; }

FakeServer::FakeServer(std::string_view script, std::vector<std::string> args) {
  int out[2], in[2];
  if (pipe(out) != 0 || pipe(in) != 0) throw std::runtime_error("pipe failed");
  std::string path = directory() + "/" + std::string(script);
  std::vector<std::string> argv_s{KVT_TEST_PYTHON, "-u", path};
  for (auto& a : args) {
    if (a == "--tls") scheme_ = "https";
    argv_s.push_back(std::move(a));
  }
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(in[0]);
  stdin_fd_ = in[1];
  if (rc != 0) throw std::runtime_error("cannot start " + path);
  // The first line is "PORT <n>".
  FILE* f = fdopen(out[0], "r");
  char line[64] = {};
  if (f == nullptr || fgets(line, sizeof line, f) == nullptr || std::sscanf(line, "PORT %hu", &port_) != 1) {
    throw std::runtime_error("the fake server did not start: " + path);
  }
  fclose(f);
}

FakeServer::~FakeServer() {
  if (stdin_fd_ >= 0) close(stdin_fd_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

FakeServer& FakeServer::shared() {
  static FakeServer server;
  return server;
}

std::string FakeServer::url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string FakeServer::get(std::string_view path) const {
  static const Client client = Client::build({}).value();
  Runtime rt;
  auto request = RequestBuilder("GET", "http://127.0.0.1:" + std::to_string(port_) + std::string(path)).build();
  auto answer = rt.send(client, std::move(*request));
  if (!answer) throw std::runtime_error("fake server control request failed: " + answer.error().display());
  return answer->body;
}

std::string FakeServer::log() const { return get("/_log"); }

std::optional<std::string> SeenRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (same_name(k, name)) return v;
  }
  return std::nullopt;
}

std::vector<SeenRequest> FakeServer::requests() const {
  auto value = json::parse(log());
  if (!value) throw std::runtime_error("unreadable log");
  std::vector<SeenRequest> out;
  for (const json::Value& item : *value->as_array()) {
    const json::Object& o = *item.as_object();
    SeenRequest r{o.find("method")->as_string()->str(), o.find("path")->as_string()->str(), {},
                  o.find("body")->as_string()->str()};
    for (const json::Value& pair : *o.find("headers")->as_array()) {
      const json::Array& kv = *pair.as_array();
      r.headers.emplace_back(kv[0].as_string()->str(), kv[1].as_string()->str());
    }
    out.push_back(std::move(r));
  }
  return out;
}

int FakeServer::connections() const {
  std::string body = get("/_connections");  // {"count": N}
  return std::stoi(body.substr(body.find(':') + 1));
}

void FakeServer::reset() const { (void)get("/_reset"); }

}  // namespace kvt::http::testing
