// Starting the URL opener without waiting for it. The opener is started from a short-lived
// intermediate process, so that it is adopted by the system and never lingers as our zombie; it
// reports a failed start back through a close-on-exec pipe.
#include "kvt_client_auth/login/device_flow.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "kvt_client_auth/config/files.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

extern char** environ;

namespace kvt::kvt_client_auth {

namespace {

// Where execvp would look for `name`, in order.
std::vector<std::string> candidates(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/bin:/usr/bin";
  std::vector<std::string> out;
  for (;;) {
    auto colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    out.push_back(dir.empty() ? std::string(name) : join_path(dir, name));
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return out;
}

struct Outcome {
  int opener;  // 0: open, 1: xdg-open, 2: neither was found
  int error;
};

bool not_found(int e) { return e == ENOENT || e == ENOTDIR; }

constexpr std::string_view kFailed = "failed to launch browser via `open`: ";

// The address the server named, as the opener gets it: only an absolute http or https URL, in its
// parsed form. The server chooses the text, and an opener starts whatever it is given: a file, a
// program, another protocol's handler, or an option of its own ("--help").
std::optional<std::string> web_address(std::string_view text) {
  if (text.starts_with('-')) return std::nullopt;
  auto u = kvt::url::Url::parse(text);
  if (!u || (u->scheme() != "http" && u->scheme() != "https")) return std::nullopt;
  return u->href();
}

}  // namespace

result::Outcome<void> launch_browser(const std::string& verification_uri) {
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kLoginTarget, "Opening " + kvt::url::shown(verification_uri));
  auto address = web_address(verification_uri);
  if (!address) {
    return result::fail(result::Failure::exception(std::string(kFailed) + "not an http or https URL"));
  }
  const std::string& url = *address;
  // Everything the children need is made before forking: after fork only exec, write and _exit.
  const char* names[2] = {"open", "xdg-open"};
  std::vector<std::string> paths[2] = {candidates(names[0]), candidates(names[1])};
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result::fail(result::Failure::exception(std::string(kFailed) + os_error_text(errno)));
  pid_t middle = ::fork();
  if (middle == 0) {
    pid_t child = ::fork();
    if (child == 0) {
      Outcome outcome{2, ENOENT};
      for (int which = 0; which < 2 && outcome.opener == 2; ++which) {
        char* argv[] = {const_cast<char*>(names[which]), const_cast<char*>(url.c_str()), nullptr};
        for (const std::string& p : paths[which]) {
          ::execve(p.c_str(), argv, environ);
          if (!not_found(errno) && outcome.opener == 2) outcome = Outcome{which, errno};
        }
      }
      (void)!::write(fds[1], &outcome, sizeof outcome);
      ::_exit(127);
    }
    if (child < 0) {
      Outcome outcome{0, errno};
      (void)!::write(fds[1], &outcome, sizeof outcome);
    }
    ::_exit(0);
  }
  int fork_error = errno;
  ::close(fds[1]);
  if (middle < 0) {
    ::close(fds[0]);
    return result::fail(result::Failure::exception(std::string(kFailed) + os_error_text(fork_error)));
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  Outcome outcome{};
  std::size_t got = 0;
  while (got < sizeof outcome) {
    ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&outcome) + got, sizeof outcome - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fds[0]);
  if (got == 0) return {};  // the opener runs: its exec closed the pipe
  std::string via = outcome.opener == 1 ? "`xdg-open`" : outcome.opener == 2 ? "`open` or `xdg-open`" : "`open`";
  return result::fail(result::Failure::exception("failed to launch browser via " + via + ": " + os_error_text(outcome.error)));
}

}  // namespace kvt::kvt_client_auth
