#!/usr/bin/env python3
"""Stands in for the system's URL opener in tests (installed on PATH as `open` or `xdg-open`):
records the URL it was given in $KVT_FAKE_OPENER_LOG and visits it, as a user signing in would."""

import os
import sys
import urllib.request

url = sys.argv[1]
with open(os.environ["KVT_FAKE_OPENER_LOG"], "a") as log:
    log.write(os.path.basename(sys.argv[0]) + " " + url + "\n")
if os.environ.get("KVT_FAKE_OPENER_VISIT", "1") == "1":
    urllib.request.urlopen(url, timeout=10).read()
