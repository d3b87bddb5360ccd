/*
 * Holds a non-owning atomic pointer; the releasing exchange pairs with the acquiring load, so
 * readers see a fully constructed propagator.
 */
#include "kvt_library/otel/propagator.hpp"

#include <atomic>

namespace kvt::kvt_library {

namespace {
std::atomic<Propagator*> g_propagator{nullptr};
}

Propagator* set_propagator(Propagator* p) { return g_propagator.exchange(p, std::memory_order_acq_rel); }
Propagator* propagator() { return g_propagator.load(std::memory_order_acquire); }

}  // namespace kvt::kvt_library
