"""Checks the formatter against black on generated modules of the generated-code shape.

Usage: black_differential.py FORMAT_TOOL [COUNT] [SEED]

Modules are built from the constructs the DSL generator writes (imports, model and data product
assignments with long method chains, calls with keyword arguments, list and dict displays, string,
number and name literals) with random sizes around the line width, then formatted by black (the
release pinned in requirements-dev.txt) and by the tool; any difference fails with both texts.
"""

import random
import subprocess
import sys

import black

MODE = black.Mode(target_versions={black.TargetVersion.PY310}, line_length=88)
SEPARATOR = "\x1e\n"

WORDS = [
    "orders",
    "customer_id",
    "sales-eu",
    "long description of the data product that goes on",
    "it's",
    'say "hi"',
    "both ' and \"",
    "日本語のテキスト",
    "tab\\there",
]
NAMES = ["int64", "string", "Field", "semantic_model", "aggregate_input", "timestamp", "x",
         "scheduled_trigger", "a_really_long_function_name_here"]
METHODS = ["description", "inputs", "schema", "output", "promises", "sampling", "deprecated"]


class Generator:
    def __init__(self, seed):
        self.rnd = random.Random(seed)

    def string(self):
        r = self.rnd
        if r.random() < 0.5:
            text = r.choice(WORDS) * r.choice([1, 1, 2, 3])
        else:
            text = r.choice("xy日") * r.randint(0, 90)
        if '"' in text and "'" not in text:
            return "'" + text + "'"
        return '"' + text.replace('"', '\\"') + '"'

    def leaf(self):
        r = self.rnd
        return r.choice([self.string(), str(r.randint(-10**6, 10**6)), "True", "None", "1.5e+20",
                         "0.5", "DurationUnit.Milliseconds", "SamplingMethod.Head", "orders_model"])

    def expr(self, depth=0):
        r = self.rnd.random()
        if depth > 2 or r < 0.3:
            return self.leaf()
        if r < 0.55:
            return self.call(depth)
        if r < 0.7:
            return "[" + ", ".join(self.expr(depth + 1) for _ in range(self.rnd.randint(0, 5))) + "]"
        if r < 0.85:
            items = (self.string() + ": " + self.expr(depth + 1) for _ in range(self.rnd.randint(0, 5)))
            return "{" + ", ".join(items) + "}"
        return self.chain(depth)

    def call(self, depth, function=None):
        r = self.rnd
        function = function or r.choice(NAMES)
        args = [self.expr(depth + 1) for _ in range(r.randint(0, 3))]
        args += [r.choice(["name", "data_type", "description", "model"]) + "=" + self.expr(depth + 1)
                 for _ in range(r.randint(0, 3))]
        return function + "(" + ", ".join(args) + ")"

    def chain(self, depth):
        r = self.rnd
        text = self.call(depth, r.choice(["data_product", "semantic_model", "x"]))
        for _ in range(r.randint(0, 6 if depth == 0 else 2)):
            text += "." + self.call(depth, r.choice(METHODS))
        return text

    def module(self):
        r = self.rnd
        names = ["data_product", "semantic_model", "int64", "string", "timestamp", "Field", "list",
                 "struct", "aggregate_input", "source_aligned_input", "scheduled_trigger", "output"]
        imports = [f"from {module} import " + ", ".join(r.sample(names, r.randint(1, 12)))
                   for module in ["kvt.spec", "kvt.spec.data_types", "kvt.core.yaml_schemas"][: r.randint(1, 3)]]
        models = [r.choice(["orders", "x", "customers_eu"]) * r.randint(1, 8) + "_model = " + self.chain(0)
                  for _ in range(r.randint(0, 3))]
        text = "\n".join(imports) + "\n\n"
        if models:
            text += "\n".join(models) + "\n\n"
        return text + "spec = " + self.chain(0) + "\n"


def black_format(text):
    try:
        return black.format_str(text, mode=MODE)
    except Exception:
        return None


def main():
    tool = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261217
    gen = Generator(seed)
    modules = [gen.module() for _ in range(count)]
    run = subprocess.run([tool], input="".join(m + SEPARATOR for m in modules), capture_output=True,
                         text=True, check=True)
    ours = run.stdout.split(SEPARATOR)[:-1]
    assert len(ours) == len(modules), "the tool answered a different number of modules"
    failures = 0
    for text, got in zip(modules, ours):
        want = black_format(text)
        if got != (want if want is not None else "\x15\n"):
            failures += 1
            if failures <= 3:
                print(f"--- input\n{text}--- black\n{want}--- formatter\n{got}", file=sys.stderr)
    print(f"{count - failures} of {count} modules formatted as black formats them")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
