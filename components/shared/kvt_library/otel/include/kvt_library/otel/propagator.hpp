#pragma once
// The process-wide text-map propagator: writes the trace context of a span into a request's
// headers. The system installs none, so by default requests carry no trace header.
#include "http/headers.hpp"
#include "tracing/tracing.hpp"

namespace kvt::kvt_library {

class Propagator {
 public:
  virtual ~Propagator() = default;
  virtual void inject(tracing::SpanId span, http::HeaderMap& headers) const = 0;
};

// Installs `p` (nullptr removes it); returns the previous one. The caller keeps `p` alive.
Propagator* set_propagator(Propagator* p);
[[nodiscard]] Propagator* propagator();

}  // namespace kvt::kvt_library
