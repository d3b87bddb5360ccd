// Multipart bodies: parts from their own buffer and from a shared one, streamed, and sent whole
// again when a 307 redirect asks for the same request elsewhere.
#include <gtest/gtest.h>

#include "fake_server.hpp"
#include "http/client.hpp"
#include "http/runtime.hpp"

namespace kvt::http {
namespace {

using testing::FakeServer;

TEST(Multipart, PartsSurviveARedirect) {
  auto& server = FakeServer::shared();
  // The form and two of its parts sit behind shared pointers, while the first part owns its
  // string, so both kinds of part content go through the same request.
  auto form = std::make_shared<MultipartForm>();
  form->parts.push_back({"text", std::nullopt, std::nullopt, std::string("plain value")});
  form->parts.push_back({"shared", "s.bin", "application/x-test", std::make_shared<const std::string>("shared-bytes")});
  form->parts.push_back({"file", "f.txt", "text/plain", std::make_shared<const std::string>("file-content-0123456789")});
  // The first URL answers directly. The second answers 307, which keeps the method and body, so
  // the parts must be produced a second time from their start.
  for (std::string url : {server.url("/echo"), server.url("/redirect?status=307&to=/echo")}) {
    Runtime rt;
    auto request = RequestBuilder("POST", url).multipart(form).build();
    auto answer = rt.send(Client::build({}).value(), std::move(*request));
    ASSERT_TRUE(answer) << answer.error().display();
    ASSERT_EQ(answer->status, 200) << url;
    const std::string& echoed = answer->body;
    EXPECT_NE(echoed.find("multipart/form-data; boundary="), std::string::npos);
    // The echoed body comes back escaped, so the needles hold literal backslashes. The first one
    // has the blank line right after the name, which shows that a part without a type gets no
    // Content-Type line.
    for (std::string_view expected : {"name=\\\"text\\\"\\r\\n\\r\\nplain value", "filename=\\\"s.bin\\\"",
                                      "Content-Type: application/x-test\\r\\n\\r\\nshared-bytes",
                                      "Content-Type: text/plain\\r\\n\\r\\nfile-content-0123456789"}) {
      EXPECT_NE(echoed.find(expected), std::string::npos) << expected << "\n" << echoed;
    }
  }
}

}  // namespace
}  // namespace kvt::http
