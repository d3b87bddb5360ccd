"""Modeling helpers of the kvt SDK used by the native core."""
import enum


class DurationUnit(enum.Enum):
    """The time unit of timestamps, times and durations, by its wire text."""

    SECONDS = "s"
    MILLISECONDS = "ms"
    MICROSECONDS = "us"
    NANOSECONDS = "ns"
