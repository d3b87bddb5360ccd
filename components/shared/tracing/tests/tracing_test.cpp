/*
 * Exercises the tracing calls first without a subscriber, then through a RecordingSink, and
 * finally with two nested sinks. Each test leaves no subscriber installed, which the checks on
 * enabled() depend on.
 */
#include "tracing/recording_sink.hpp"

#include <gtest/gtest.h>

namespace kvt::tracing {
namespace {

TEST(Tracing, NothingListensByDefault) {
  EXPECT_FALSE(enabled());
  event(Level::error, "t", "dropped");  // must not crash without a subscriber
  Span span(Level::info, "t", "s", {{"a", std::string_view("x")}});
  EXPECT_FALSE(span.active());
  span.record("a", std::string_view("y"));
}

TEST(Tracing, SinkRecordsEventsSpansAndParents) {
  RecordingSink sink;
  ASSERT_TRUE(enabled());
  // The status field is declared Empty so that the later record() has an entry to fill.
  Span span(Level::info, "kvt_library::otel", "HTTP request",
            {{"url.scheme", std::string_view("http")}, {"otel.status_code", Empty{}}});
  {
    Span::Entered in(span);
    event(Level::debug, "target", "inside", {{"n", std::uint64_t{3}}, {"ok", true}});
  }
  event(Level::warn, "target", "outside");
  span.record("otel.status_code", std::string_view("ERROR"));
  span.record("undeclared", std::string_view("ignored"));
  span.set_attribute("http.response.status.code", "500");
  // Closed by hand because the snapshot below is taken while the span is still in scope.
  span.close();

  auto events = sink.events();
  ASSERT_EQ(events.size(), 2u);
  // The first event was emitted inside the Entered scope, the second after it had restored 0.
  EXPECT_NE(events[0].parent, 0u);
  EXPECT_EQ(events[1].parent, 0u);
  EXPECT_EQ(events[0].field("n")->value, "3");
  EXPECT_EQ(events[0].field("ok")->value, "true");

  auto spans = sink.spans();
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_TRUE(spans[0].closed);
  EXPECT_EQ(spans[0].field("otel.status_code")->value, "ERROR");
  EXPECT_EQ(spans[0].field("undeclared"), nullptr);
  EXPECT_EQ(*spans[0].attribute("http.response.status.code"), "500");
}

TEST(Tracing, SinkRestoresThePreviousSubscriber) {
  {
    RecordingSink outer;
    {
      RecordingSink inner;
      event(Level::info, "t", "to inner");
      EXPECT_EQ(inner.events().size(), 1u);
    }
    event(Level::info, "t", "to outer");
    // A count of 1 also shows that the inner event did not reach the outer sink.
    EXPECT_EQ(outer.events().size(), 1u);
  }
  EXPECT_FALSE(enabled());
}

}  // namespace
}  // namespace kvt::tracing
