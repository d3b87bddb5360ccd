"""Fuzz target for the models-file reader (atheris), through the private hook module that exposes
it (benchmarks/hooks, built by ./scripts/build): the package itself reads models.yaml only inside
the launch.

The native reader is not instrumented for coverage, so most inputs are built from the schema's
own vocabulary: random documents of models, attributes, data types, constraints, sampling,
metadata and relationships, written in random block or flow style with anchors and aliases, then
optionally corrupted byte by byte. The rest are raw text.

Every input must either read as a models document or fail with ValueError; a document that reads
must write back (to_yaml) to text that reads again to the same dict. Anything else (a crash, a
hang, another exception) is a bug.

Run:  python3 fuzz/fuzz_models_yaml.py -max_total_time=300 fuzz/corpus
"""
import sys

import atheris
import bench_hook


hook = bench_hook.load("_schema_files_bench")

KEYS = ["api-version", "models", "name", "attributes", "description", "sampling", "metadata", "relates-to",
        "data-type", "constraints", "max", "min", "nullable", "semantic-tags", "key", "value", "limit", "method",
        "document_collection", "deprecated", "relationship-type", "model", "data-product", "output", "attribute",
        "term-id", "term-value", "list", "large_list", "struct", "fields", "map", "key-type", "value-type",
        "timestamp", "unit", "timezone", "decimal128", "precision", "scale", "dictionary", "binary", "length",
        "vector_embeddings", "dimensions", "Name", "x", "", "id"]
SCALARS = ["", "~", "null", "true", "FALSE", "0", "1", "-1", "0x10", "18446744073709551616", "1.5", ".inf",
           "head", "random", "disabled", "Head", "string", "int64", "ms", "orders", "Orders", "Reference", "Derived",
           "GlossaryTerm", "'quoted'", '"dq\\n"', "!random", "!!int 3", "!!str x", "|\n  block", "ünï", "a b"]


class Writer:
    def __init__(self, fdp):
        self.fdp = fdp
        self.anchors = 0

    def pick(self, seq):
        return seq[self.fdp.ConsumeIntInRange(0, len(seq) - 1)]

    def node(self, depth):
        kind = self.fdp.ConsumeIntInRange(0, 9) if depth < 12 else 0
        prefix = ""
        if self.anchors and self.fdp.ConsumeIntInRange(0, 15) == 0:
            return "*a%d" % self.fdp.ConsumeIntInRange(0, self.anchors - 1)
        if self.fdp.ConsumeIntInRange(0, 15) == 0:
            prefix = "&a%d " % self.anchors
            self.anchors += 1
        if kind <= 3:
            return prefix + self.pick(SCALARS)
        if kind <= 5:
            items = [self.node(depth + 1) for _ in range(self.fdp.ConsumeIntInRange(0, 3))]
            return prefix + "[" + ", ".join(items) + "]"
        entries = [f"{self.pick(KEYS)}: {self.node(depth + 1)}" for _ in range(self.fdp.ConsumeIntInRange(0, 5))]
        return prefix + "{" + ", ".join(entries) + "}"

    def document(self):
        models = [self.node(1) for _ in range(self.fdp.ConsumeIntInRange(0, 3))]
        head = "api-version: " + self.pick(SCALARS) + "\n" if self.fdp.ConsumeBool() else ""
        return head + "models:\n" + "".join(f"  - {m}\n" for m in models)


def check(data: bytes) -> None:
    fdp = atheris.FuzzedDataProvider(data)
    tracked = fdp.ConsumeBool()
    if fdp.ConsumeIntInRange(0, 3) == 0:
        text = fdp.ConsumeUnicodeNoSurrogates(len(data))
    else:
        text = Writer(fdp).document()
        for _ in range(fdp.ConsumeIntInRange(0, 3)):
            if text:
                i = fdp.ConsumeIntInRange(0, len(text) - 1)
                text = text[:i] + fdp.ConsumeUnicodeNoSurrogates(2) + text[i + 1:]
    try:
        doc = hook.read_models_yaml(text, tracked)
    except ValueError:
        return
    written = doc.to_yaml()
    again = hook.read_models_yaml(written)
    if again.to_dict() != doc.to_dict():
        raise AssertionError(f"round trip changed the document:\n{text!r}\n{written!r}")


def main() -> None:
    atheris.Setup(sys.argv, check)
    atheris.Fuzz()


if __name__ == "__main__":
    main()
