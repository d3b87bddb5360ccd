#include "http/runtime.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "client_state.hpp"
#include "transport_reason.hpp"
#include "trust_store.hpp"

namespace kvt::http {

namespace {

constexpr int kMaxRedirects = 10;

// Idle connections the client's pool keeps. libcurl's default (four per transfer of the runtime
// that returns one) would close most of them when several threads' calls share a client, and
// every call would open a new connection.
constexpr long kPooledConnections = 64;

CURLM* as_multi(void* p) { return static_cast<CURLM*>(p); }

// The standard headers whose values identify the caller; never sent to another origin after a
// redirect. A product's own credential headers are marked sensitive where they are made.
bool credential_header(std::string_view name) {
  return same_name(name, "authorization") || same_name(name, "cookie") || same_name(name, "proxy-authorization") ||
         same_name(name, "www-authenticate");
}

// Feeds one part of a multipart body from its buffer, from any offset (libcurl rewinds a body it
// has to send again).
struct PartReader {
  const char* data = nullptr;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;

  static std::size_t read(char* buffer, std::size_t size, std::size_t count, void* arg) {
    auto* r = static_cast<PartReader*>(arg);
    std::uint64_t left = r->size - r->offset;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size * count, left));
    if (n == 0) return 0;
    std::memcpy(buffer, r->data + r->offset, n);
    r->offset += n;
    return n;
  }

  static int seek(void* arg, curl_off_t offset, int origin) {
    auto* r = static_cast<PartReader*>(arg);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > r->size) return CURL_SEEKFUNC_FAIL;
    r->offset = static_cast<std::uint64_t>(offset);
    return CURL_SEEKFUNC_OK;
  }
};

}  // namespace

struct Runtime::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* connect_to = nullptr;
  curl_mime* mime = nullptr;
  std::vector<std::unique_ptr<PartReader>> parts;
  Response response;
  std::size_t max_body_bytes = 0;
  bool body_too_large = false;
  bool in_headers = false;  // a status line was read for the current answer
  bool done = false;
  CURLcode result = CURLE_OK;
  std::string proxy_password;  // masked in what the transport says
  std::array<char, CURL_ERROR_SIZE> errbuf{};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(connect_to);
  }

  // A fresh easy handle with the options every transfer shares; false when libcurl has none to give.
  bool open(const Client& client, const std::string& href) {
    CURLSH* pool = client.state()->share();
    if (pool == nullptr) return false;
    easy = curl_easy_init();
    if (easy == nullptr) return false;
    const ClientConfig& config = client.config();
    max_body_bytes = config.max_body_bytes;
    curl_easy_setopt(easy, CURLOPT_URL, href.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SHARE, pool);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf.data());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are followed by Runtime::send, by our rules
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    apply_trust_store(easy);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connect_timeout.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, config.low_speed_limit);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(config.low_speed_time.count()));
    return true;
  }

  void use_proxy(const ClientConfig& config, const url::Url& target) {
    // Proxies come only from the client's settings: "" keeps libcurl from reading the environment.
    const std::optional<Proxy>& proxy = target.scheme() == "https" ? config.https_proxy : config.http_proxy;
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy ? proxy->url.c_str() : "");
    if (proxy) {
      if (auto parsed = url::Url::parse(proxy->url)) proxy_password = parsed->password();
    }
    // A proxy's answer to CONNECT is not the server's answer: a refused tunnel is a request that
    // could not be sent, not an answer whose body failed.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (proxy && proxy->no_proxy) curl_easy_setopt(easy, CURLOPT_NOPROXY, proxy->no_proxy->c_str());
  }

  // Per-host address overrides: the URL and the Host header keep the name.
  void use_host_override(const ClientConfig& config, const url::Url& target) {
    if (config.resolve_overrides.empty()) return;
    std::string host(target.host_for_connect());
    for (char& c : host) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    for (const ResolveOverride& o : config.resolve_overrides) {
      if (o.host != host) continue;
      std::uint16_t url_port = target.port_or_known_default().value_or(0);
      std::uint16_t port = target.port() ? *target.port() : (o.address.port != 0 ? o.address.port : url_port);
      std::string entry = std::string(target.host()) + ":" + std::to_string(url_port) + ":" +
                          (o.address.ipv6 ? "[" + o.address.ip + "]" : o.address.ip) + ":" + std::to_string(port);
      connect_to = curl_slist_append(connect_to, entry.c_str());
      curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connect_to);
      return;
    }
  }

  // The method and the body (a form or bytes); false when the form cannot be built.
  bool set_method_and_body(const Request& request) {
    if (request.form) {
      if (!attach_form(*request.form)) return false;
      if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
      } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      }
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    return true;
  }

  bool attach_form(const MultipartForm& form) {
    mime = curl_mime_init(easy);
    if (mime == nullptr) return false;
    for (const FormPart& p : form.parts) {
      curl_mimepart* part = curl_mime_addpart(mime);
      if (part == nullptr || curl_mime_name(part, p.name.c_str()) != CURLE_OK) return false;
      if (p.filename && curl_mime_filename(part, p.filename->c_str()) != CURLE_OK) return false;
      if (p.content_type && curl_mime_type(part, p.content_type->c_str()) != CURLE_OK) return false;
      auto reader = std::make_unique<PartReader>();
      if (const auto* text = std::get_if<std::string>(&p.content)) {
        reader->data = text->data();
        reader->size = text->size();
      } else {
        const auto& shared = std::get<std::shared_ptr<const std::string>>(p.content);
        reader->data = shared->data();
        reader->size = shared->size();
      }
      if (curl_mime_data_cb(part, static_cast<curl_off_t>(reader->size), &PartReader::read, &PartReader::seek, nullptr,
                            reader.get()) != CURLE_OK) {
        return false;
      }
      parts.push_back(std::move(reader));
    }
    return curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime) == CURLE_OK;
  }

  void set_headers(const Request& request) {
    bool has_content_type = false;
    for (const Header& h : request.headers) {
      if (same_name(h.name, "content-type")) has_content_type = true;
      // "Name;" is libcurl's way to send a header with an empty value.
      std::string line = h.name + (h.value.empty() ? ";" : ": " + h.value);
      headers = curl_slist_append(headers, line.c_str());
    }
    // No libcurl defaults beyond what the request says (a form brings its own, with the boundary).
    if (!has_content_type && !request.form) headers = curl_slist_append(headers, "Content-Type:");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  }

  // The error of a transfer that libcurl ended with a failure.
  [[nodiscard]] Error failure(const url::Url& target) const {
    const std::string& href = target.href();
    std::string cause = curl_easy_strerror(result);
    if (errbuf[0] != '\0') {
      cause.append(": ");
      cause.append(errbuf.data());
    }
    if (body_too_large) cause = "the answer's body is larger than " + std::to_string(max_body_bytes) + " bytes";
    // Once an answer has begun, a failure belongs to its body.
    ErrorKind kind = in_headers || body_too_large ? ErrorKind::body : ErrorKind::request;
    Error err(kind, href, std::move(cause));
    if (result == CURLE_OPERATION_TIMEDOUT) err.mark_timeout();
    if (kind == ErrorKind::request) {
      long os_errno = 0;
      curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_errno);
      err.with_transport(transport_reason(result, os_errno, errbuf.data(), {target.password(), proxy_password}));
    }
    return err;
  }

  // The answer of a transfer that libcurl completed.
  [[nodiscard]] Response take_response(const std::string& href) {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    response.status = static_cast<std::uint16_t>(code);
    response.url = href;
    return std::move(response);
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      // A new answer (after 1xx) replaces what came before.
      t->response.headers = HeaderMap();
      t->response.reason.clear();
      std::size_t sp = line.find(' ');
      if (sp != std::string_view::npos) {
        std::string_view rest = line.substr(sp + 1);
        std::size_t sp2 = rest.find(' ');
        if (sp2 != std::string_view::npos) t->response.reason.assign(rest.substr(sp2 + 1));
      }
      t->in_headers = true;
    } else if (!line.empty()) {
      std::size_t colon = line.find(':');
      if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        t->response.headers.append(line.substr(0, colon), std::string(value));
      }
    }
    return n;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (n > t->max_body_bytes - t->response.body.size()) {
      // Nothing of an oversized answer is kept: its memory goes at once, and returning short
      // makes libcurl abort the transfer.
      t->body_too_large = true;
      std::string().swap(t->response.body);
      return 0;
    }
    t->response.body.append(data, n);
    return n;
  }
};

Runtime::Runtime() {
  ensure_curl_initialised();
  multi_ = curl_multi_init();
  if (multi_ != nullptr) curl_multi_setopt(as_multi(multi_), CURLMOPT_MAXCONNECTS, kPooledConnections);
}

Runtime::~Runtime() {
  if (multi_ != nullptr) curl_multi_cleanup(as_multi(multi_));
}

bool Runtime::interrupted() { return interrupt_ && interrupt_(); }

int Runtime::multi_perform(int& running) { return curl_multi_perform(as_multi(multi_), &running); }

int Runtime::multi_poll(int timeout_ms) { return curl_multi_poll(as_multi(multi_), nullptr, 0, timeout_ms, nullptr); }

Error Runtime::multi_failure(std::string url, int code) {
  return Error(ErrorKind::request, std::move(url), curl_multi_strerror(static_cast<CURLMcode>(code)));
}

Result<void> Runtime::sleep(std::chrono::milliseconds duration) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + duration;
  if (interrupted()) return std::unexpected(Error::interrupted());
  bool stopped = false;
  int failed = CURLM_OK;
  auto pause = [&] {
    while (true) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return;
      int wait = static_cast<int>(left < check_interval_ms_ ? left : check_interval_ms_);
      // A poll that fails returns at once: going on would spin until the deadline.
      failed = multi_poll(wait);
      if (failed != CURLM_OK) return;
      if (interrupted()) {
        stopped = true;
        return;
      }
    }
  };
  while_waiting(Waiting(pause));
  if (failed != CURLM_OK) return std::unexpected(multi_failure({}, failed));
  if (stopped) return std::unexpected(Error::interrupted());
  return {};
}

Result<Response> Runtime::send(const Client& client, Request request) {
  if (multi_ == nullptr) return std::unexpected(Error(ErrorKind::request, request.url.href(), "cannot start a transfer"));
  // Any URL builds into a request; only http and https are sent.
  if (request.url.scheme() != "http" && request.url.scheme() != "https") {
    return std::unexpected(Error(ErrorKind::builder, request.url.href(), "URL scheme is not allowed"));
  }
  for (int redirects = 0;; ++redirects) {
    auto answer = send_once(client, request);
    if (!answer || client.config().redirect == RedirectPolicy::none) return answer;
    std::uint16_t s = answer->status;
    bool redirect = s == 301 || s == 302 || s == 303 || s == 307 || s == 308;
    auto location = answer->headers.get("location");
    if (!redirect || !location) return answer;
    if (redirects == kMaxRedirects) {
      return std::unexpected(Error(ErrorKind::redirect, request.url.href(), "too many redirects"));
    }
    auto next = url::Url::parse(*location, &request.url);
    if (!next || (next->scheme() != "http" && next->scheme() != "https")) {
      return std::unexpected(Error(ErrorKind::redirect, request.url.href(),
                                   next ? "URL scheme is not allowed" : std::string(url::message(next.error()))));
    }
    if (!next->same_origin(request.url)) {
      // Credentials are for the origin they were given for.
      HeaderMap kept;
      for (const Header& h : request.headers) {
        if (!h.sensitive && !credential_header(h.name)) kept.append(h.name, h.value);
      }
      request.headers = std::move(kept);
    }
    if ((s == 303 && request.method != "HEAD") || ((s == 301 || s == 302) && request.method == "POST")) {
      request.method = "GET";
      request.body.clear();
      request.form.reset();
      request.headers.remove("content-type");
      request.headers.remove("content-length");
    }
    request.url = std::move(*next);
  }
}

Result<Response> Runtime::send_once(const Client& client, const Request& request) {
  const ClientConfig& config = client.config();
  const std::string& href = request.url.href();
  auto t = std::make_unique<Transfer>();
  if (!t->open(client, href)) return std::unexpected(Error(ErrorKind::request, href, "cannot start a transfer"));
  t->use_proxy(config, request.url);
  t->use_host_override(config, request.url);
  if (!t->set_method_and_body(request)) return std::unexpected(Error(ErrorKind::builder, href, "cannot build the form"));
  t->set_headers(request);

  switch (wait_for(*t)) {
    case Wait::completed:
      if (t->result != CURLE_OK) {
        Error failed = t->failure(request.url);
        if (failed.transport()) last_transport_failure_ = failed;
        return std::unexpected(std::move(failed));
      }
      return t->take_response(href);
    case Wait::interrupted:
      return std::unexpected(Error::interrupted());
    case Wait::failed:
      return std::unexpected(multi_failure(href, failed_call_));
    case Wait::not_started:
      break;
  }
  return std::unexpected(Error(ErrorKind::request, href, "cannot start a transfer"));
}

Runtime::Wait Runtime::wait_for(Transfer& t) {
  using Clock = std::chrono::steady_clock;
  CURLM* m = as_multi(multi_);
  // Asked before libcurl works on the transfer: an interrupt that came while the caller prepared
  // the request (packing an upload, say) stops it before any byte is sent.
  if (interrupted()) return Wait::interrupted;
  if (curl_multi_add_handle(m, t.easy) != CURLM_OK) return Wait::not_started;
  const auto interval = std::chrono::milliseconds(check_interval_ms_);
  bool stopped = false;
  failed_call_ = CURLM_OK;
  auto drive = [&] {
    auto next_check = Clock::now() + interval;
    while (true) {
      int running = 0;
      // A multi call that fails makes no progress, and would be asked again until Ctrl-C.
      failed_call_ = multi_perform(running);
      if (failed_call_ != CURLM_OK) return;
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy) {
          t.done = true;
          t.result = msg->data.result;
        }
      }
      if (t.done) return;
      // The check comes by the clock, not with every wake-up: a busy transfer wakes often.
      auto now = Clock::now();
      if (now >= next_check) {
        if (interrupted()) {
          stopped = true;
          return;
        }
        next_check = now + interval;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_check - now).count();
      failed_call_ = multi_poll(static_cast<int>(left > 0 ? left : 1));
      if (failed_call_ != CURLM_OK) return;
    }
  };
  while_waiting(Waiting(drive));
  curl_multi_remove_handle(m, t.easy);
  if (failed_call_ != CURLM_OK) return Wait::failed;
  return stopped ? Wait::interrupted : Wait::completed;
}

}  // namespace kvt::http
