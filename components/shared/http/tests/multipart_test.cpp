// Multipart bodies: parts from memory and from an open file, streamed, and sent whole again when a
// 307 redirect asks for the same request elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "fake_server.hpp"
#include "http/client.hpp"
#include "http/runtime.hpp"

namespace kvt::http {
namespace {

using testing::FakeServer;

TEST(Multipart, PartsFromMemoryAndFilesSurviveARedirect) {
  auto& server = FakeServer::shared();
  char name[] = "/tmp/kvt_multipart_XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  std::string content = "file-content-0123456789";
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));

  auto form = std::make_shared<MultipartForm>();
  form->parts.push_back({"text", std::nullopt, std::nullopt, std::string("plain value")});
  form->parts.push_back({"shared", "s.bin", "application/x-test", std::make_shared<const std::string>("shared-bytes")});
  form->parts.push_back({"file", "f.txt", "text/plain", StreamedFile{fd, content.size()}});
  for (std::string url : {server.url("/echo"), server.url("/redirect?status=307&to=/echo")}) {
    Runtime rt;
    auto request = RequestBuilder("POST", url).multipart(form).build();
    auto answer = rt.send(Client::build({}).value(), std::move(*request));
    ASSERT_TRUE(answer) << answer.error().display();
    ASSERT_EQ(answer->status, 200) << url;
    const std::string& echoed = answer->body;
    EXPECT_NE(echoed.find("multipart/form-data; boundary="), std::string::npos);
    for (std::string_view expected : {"name=\\\"text\\\"\\r\\n\\r\\nplain value", "filename=\\\"s.bin\\\"",
                                      "Content-Type: application/x-test\\r\\n\\r\\nshared-bytes",
                                      "Content-Type: text/plain\\r\\n\\r\\nfile-content-0123456789"}) {
      EXPECT_NE(echoed.find(expected), std::string::npos) << expected << "\n" << echoed;
    }
  }
  ::close(fd);
}

TEST(Multipart, AFileShorterThanAnnouncedFailsTheRequest) {
  auto& server = FakeServer::shared();
  char name[] = "/tmp/kvt_multipart_XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  auto form = std::make_shared<MultipartForm>();
  form->parts.push_back({"file", "f", std::nullopt, StreamedFile{fd, 100}});
  Runtime rt;
  auto answer = rt.send(Client::build({}).value(), RequestBuilder("POST", server.url("/echo")).multipart(form).build().value());
  EXPECT_FALSE(answer);
  ::close(fd);
}

}  // namespace
}  // namespace kvt::http
