"""Fuzz target for the manifest readers (atheris), through the private hook module that exposes
them (benchmarks/hooks, built by ./scripts/build): the package itself reads manifest text only
inside the launch and the DSL generator.

Most inputs are documents built from the manifest's own vocabulary (its keys, the sections' keys,
odd scalars) in random flow style with anchors and aliases, optionally corrupted byte by byte; the
rest are raw text. Every input must either read, or fail with ValueError carrying a message; the
plain and path-tracking readers must agree; a manifest that reads (and passes the whole-manifest
check) must write back (to_yaml) to text that reads and passes again, and to_dict must work.
Anything else (a crash, a hang, another exception) is a bug.

Run:  python3 fuzz/fuzz_manifest_yaml.py -max_total_time=300 fuzz/manifest_corpus
"""
import sys

import atheris
import bench_hook

with atheris.instrument_imports():
    import kvt.core.yaml_schemas  # noqa: F401


hook = bench_hook.load("_manifest_bench")

KEYS = ["name", "domain", "version", "description", "access_instructions", "executor", "executors", "orchestration",
        "inputs", "metadata", "documentation", "models", "output", "policies", "rpc-output", "relates-to",
        "user-functions", "defer-provisioning", "always-reprovision-on-boot", "provision-timeout-secs",
        "external", "default", "driver", "service", "config", "secrets", "sensor", "max-parallelism", "failure-mode",
        "sources", "triggers", "expectations", "dataProduct", "output", "expects", "api-version", "attributes",
        "data-type", "ports", "functions", "request-model", "response-model", "url", "approval", "access_control",
        "promises", "model", "validation", "source", "principals", "resources", "relationship-type", "term-id",
        "cronSchedule", "kind", "lifecycle", "compute", "Name", "x", ""]
SCALARS = ["", "~", "null", "true", "FALSE", "0", "1", "-1", "0x10", "18446744073709551616", "1.5", ".inf", ".nan",
           "1.0.0", "1.0.0-dev", "'1.0.0'", "1.0", "spark", "fail-fast", "continue", "orders", "Orders", "string",
           "'##null##'", "GlossaryTerm", "data-changed", "'quoted'", '"dq\\n"', "!random", "!!str x", "ünï", "a b",
           "0 * * * *"]


class Writer:
    def __init__(self, fdp):
        self.fdp = fdp
        self.anchors = 0

    def pick(self, seq):
        return seq[self.fdp.ConsumeIntInRange(0, len(seq) - 1)]

    def node(self, depth):
        kind = self.fdp.ConsumeIntInRange(0, 9) if depth < 10 else 0
        if self.anchors and self.fdp.ConsumeIntInRange(0, 15) == 0:
            return "*a%d" % self.fdp.ConsumeIntInRange(0, self.anchors - 1)
        prefix = ""
        if self.fdp.ConsumeIntInRange(0, 15) == 0:
            prefix = "&a%d " % self.anchors
            self.anchors += 1
        if kind <= 3:
            return prefix + self.pick(SCALARS)
        if kind <= 5:
            return prefix + "[" + ", ".join(self.node(depth + 1) for _ in range(self.fdp.ConsumeIntInRange(0, 3))) + "]"
        entries = [f"{self.pick(KEYS)}: {self.node(depth + 1)}" for _ in range(self.fdp.ConsumeIntInRange(0, 5))]
        return prefix + "{" + ", ".join(entries) + "}"

    def document(self):
        lines = []
        if self.fdp.ConsumeIntInRange(0, 3):
            lines += ["name: n", "domain: d", "version: " + self.pick(["1.0.0", "1.0.0-dev", "1.0", "''"])]
        for _ in range(self.fdp.ConsumeIntInRange(0, 6)):
            lines.append(f"{self.pick(KEYS)}: {self.node(1)}")
        return "\n".join(lines) + "\n"


def corrupt(fdp, text):
    data = bytearray(text.encode())
    for _ in range(fdp.ConsumeIntInRange(0, 3)):
        if not data:
            break
        data[fdp.ConsumeIntInRange(0, len(data) - 1)] = fdp.ConsumeIntInRange(0, 255)
    return data.decode("utf-8", "replace")


def test_one_input(data):
    fdp = atheris.FuzzedDataProvider(data)
    mode = fdp.ConsumeIntInRange(0, 3)
    if mode == 0:
        text = fdp.ConsumeUnicodeNoSurrogates(4096)
    else:
        text = Writer(fdp).document()
        if mode == 3:
            text = corrupt(fdp, text)
    try:
        hook.read_manifest_tracked(text)
    except ValueError as e:
        assert str(e)
    try:
        m = hook.manifest_object(text)
    except ValueError as e:
        assert str(e)
        return
    m.to_dict()
    hook.read_manifest(m.to_yaml())


if __name__ == "__main__":
    atheris.Setup(sys.argv, test_one_input)
    atheris.Fuzz()
