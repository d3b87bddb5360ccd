"""Ratios measured the honest way: every case timed once per round, in an order shuffled from
round to round, and each case's figure the median over rounds of its time divided by the
reference's time in the same round. Drifts of the machine (frequency, other load) then hit every
case of a round alike instead of whichever case happened to run during them.

The order is shuffled rather than rotated because a case pays for the heap its predecessor left:
after a peer that built and dropped a large Python object graph (a collector-on run above all),
the next case finds its memory handed back and faults it in again. A rotation keeps every case's
predecessor fixed, so one case (the first listed, usually ours) took that cost in every round."""
import gc
import random
import statistics
import time


def gc_off(function):
    """`function` run with Python's garbage collector disabled (restored afterwards)."""

    def run(*args):
        was_enabled = gc.isenabled()
        gc.disable()
        try:
            return function(*args)
        finally:
            if was_enabled:
                gc.enable()

    run.__name__ = getattr(function, "__name__", "function") + "_gc_off"
    return run


def gc_on(function):
    """`function` run with Python's garbage collector enabled, as a program normally runs."""

    def run(*args):
        was_enabled = gc.isenabled()
        gc.enable()
        try:
            return function(*args)
        finally:
            if not was_enabled:
                gc.disable()

    run.__name__ = getattr(function, "__name__", "function") + "_gc_on"
    return run


def interleaved(cases, rounds=15, warmup=1):
    """Times every case of `cases` (name -> callable without arguments) once per round, in an
    order shuffled each round (the same shuffles every run). Returns name -> list of seconds, one
    per round."""
    names = list(cases)
    for _ in range(warmup):
        for name in names:
            cases[name]()
    times = {name: [] for name in names}
    order = random.Random(0)
    for _ in range(rounds):
        for name in order.sample(names, len(names)):
            function = cases[name]
            start = time.perf_counter()
            result = function()
            elapsed = time.perf_counter() - start
            del result  # freeing the result is not part of the case
            times[name].append(elapsed)
    return times


def ratio(times, case, reference):
    """The median over rounds of case time / reference time within the same round."""
    return statistics.median(c / r for c, r in zip(times[case], times[reference]))


def median_ms(times, case):
    return statistics.median(times[case]) * 1000
