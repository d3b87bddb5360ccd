"""Texts for the YAML writers' quoting, shared by the tests of every writer (imported by this
module's own name, see child_process.py)."""

# What YAML 1.1 readers take for another type when written plain, or refuse: booleans in every
# case form they know, the value and merge keys, integers and floats with underscores, octal with
# 0o, base 60, dates and timestamps, and the odd forms such readers match and then fail to convert.
RESOLVED_OTHERWISE = [
    "y", "Y", "n", "N", "yes", "Yes", "YES", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF",
    "=", "<<",
    "1_000", "-1_000", "+1_0", "0b1_0", "0x_ff", "0o17", "0_7", "1_000.5", "1_0e5", "1.", "-_", "._5",
    "12:30", "12:55", "-1:20", "1:20:55", "190:20:30", "190:20:30.15", "0:30.5",
    "2024-01-01", "2024-13-45", "2001-12-14t21:59:43.10-05:00", "2001-12-14 21:59:43.10 -5", "2002-12-14T01:02:03Z",
]

# Near misses that every reader takes for text: written plain, as any ordinary text.
ORDINARY = [
    "orders", "yES", "nO", "oN", "no way", "==", "a=b", "<<<", "<", "1.0.0", "1.2.3-rc1", "v1_000", "_1", "0:30",
    "12:60", "2024-1-1", "2024-01-01x", "2001-12-14 21:59", "^[a-z]+$", "http://example.test/a?b=c",
]

# A line break together with U+2028 or U+2029, or either alone: YAML 1.1 readers take those two for
# line breaks and YAML 1.2 readers for ordinary characters, so only their escapes (\L, \P) in double
# quotes read the same in both.
LINE_SEPARATED = ["a\nb\u2028c", "\n\u2028z", "a\u2029\nb", "x\u2028y", "x\u2029y", "a\n\u2028\n\u2029\n"]

# Texts ending in empty lines, written as keep-chomped literal blocks ("|+"), whose empty lines run
# up to the next key or the end of the document.
KEEP_CHOMPED = ["a\n\n", "a\n\n\n", "\n\n", "a\nb\n\n"]
