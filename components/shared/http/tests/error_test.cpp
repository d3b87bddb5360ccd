#include "http/error.hpp"

#include <gtest/gtest.h>

#include "http/status.hpp"

namespace kvt::http {
namespace {

TEST(HttpError, TextsOfEveryKind) {
  const std::string u = "http://h.test/x";
  const std::pair<Error, const char*> cases[] = {
      {Error(ErrorKind::builder, {}), "builder error"},
      {Error(ErrorKind::request, u, "Couldn't connect"), "error sending request for url (http://h.test/x)"},
      {Error(ErrorKind::redirect, u), "error following redirect for url (http://h.test/x)"},
      {Error(ErrorKind::body, u), "request or response body error for url (http://h.test/x)"},
      {Error::decode("missing field `access_token`"), "error decoding response body"},
      {Error(ErrorKind::upgrade, u), "error upgrading connection for url (http://h.test/x)"},
      {Error::status(404, "Not Found", u), "HTTP status client error (404 Not Found) for url (http://h.test/x)"},
      {Error::status(404, "", u), "HTTP status client error (404 Not Found) for url (http://h.test/x)"},
      {Error::status(401, "Unauthorized", u), "HTTP status client error (401 Unauthorized) for url (http://h.test/x)"},
      {Error::status(503, "Service Unavailable", u),
       "HTTP status server error (503 Service Unavailable) for url (http://h.test/x)"},
      // The server's own phrase shows when it is not the standard one.
      {Error::status(599, "Network Read Timeout", u),
       "HTTP status server error (599 Network Read Timeout) for url (http://h.test/x)"},
      {Error::status(599, "", u), "HTTP status server error (599 <unknown status code>) for url (http://h.test/x)"},
      {Error::status(418, "Bad \"tea\"\x01", u),
       "HTTP status client error (418 Bad \\\"tea\\\"\\x1) for url (http://h.test/x)"},
      // A library that cannot be loaded shows the loader's reason: nothing else tells what is broken.
      {Error::library("cannot load libcurl: libssl.so.3: cannot open shared object file"),
       "cannot load libcurl: libssl.so.3: cannot open shared object file"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

TEST(HttpError, CauseShowsOnlyInTheDiagnosticForm) {
  Error e(ErrorKind::request, "http://h.test/", "Couldn't connect to server");
  EXPECT_EQ(e.display().find("Couldn't"), std::string::npos);
  EXPECT_EQ(e.debug(), "http::Error { kind: Request, url: \"http://h.test/\", source: \"Couldn't connect to server\" }");
}

TEST(HttpStatus, ReasonPhrases) {
  EXPECT_EQ(status_text(200), "200 OK");
  EXPECT_EQ(status_text(404), "404 Not Found");
  EXPECT_EQ(status_text(502), "502 Bad Gateway");
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
  EXPECT_EQ(status_text(203), "203 Non Authoritative Information");
}

}  // namespace
}  // namespace kvt::http
