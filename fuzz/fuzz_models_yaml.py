"""Fuzz target for the models-file reader (atheris).

Every input must either read as a models document or fail with ValueError; a document that reads
must write back (to_yaml) to text that reads again to the same dict. Anything else (a crash, a
hang, another exception) is a bug.

Run:  python3 fuzz/fuzz_models_yaml.py -max_total_time=300 fuzz/corpus
"""
import sys

import atheris

with atheris.instrument_imports():
    import kvt.core._bindings  # noqa: F401  (builds kvt.core.yaml_schemas)
    import kvt.core.yaml_schemas as ys


def check(data: bytes) -> None:
    fdp = atheris.FuzzedDataProvider(data)
    tracked = fdp.ConsumeBool()
    text = fdp.ConsumeUnicodeNoSurrogates(len(data))
    try:
        doc = ys._read_models_yaml(text, tracked)
    except ValueError:
        return
    written = doc.to_yaml()
    again = ys._read_models_yaml(written)
    if again.to_dict() != doc.to_dict():
        raise AssertionError(f"round trip changed the document:\n{text!r}\n{written!r}")


def main() -> None:
    atheris.Setup(sys.argv, check)
    atheris.Fuzz()


if __name__ == "__main__":
    main()
