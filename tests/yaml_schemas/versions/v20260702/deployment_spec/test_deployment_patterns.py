"""The quantity and driver-name patterns agree with Python's re.fullmatch on a generated set of texts
(ECMAScript semantics: `$` only at the very end, ASCII classes)."""

import itertools
import random
import re

import pytest

CPU = "^[-+]?[0-9]+([mkMGTPE])?$"
MEMORY = "^[-+]?[0-9]+([KMGTPE]i)?$"
DRIVER_NAME = "^[a-zA-Z]([a-zA-Z0-9_.-]*(/[a-zA-Z0-9_.-]+)*)?$"

# ASCII and non-ASCII digits and letters, suffix letters, signs, separators and line breaks.
ALPHABET = ["0", "7", "\u0661", "\uff11", "m", "k", "K", "M", "G", "i", "E", "e", "a", "Z", "\u00e9",
            "+", "-", ".", "_", "/", " ", "\n", "\r"]


def generated_texts():
    texts = ["".join(p) for n in range(4) for p in itertools.product(ALPHABET, repeat=n)]
    rng = random.Random(20260702)
    texts += ["".join(rng.choice(ALPHABET) for _ in range(rng.randint(4, 12))) for _ in range(4000)]
    # Texts that match, with a line break or a foreign character appended or prepended.
    for base in ("500m", "256Mi", "-1Gi", "+7", "a/b.c_d-e", "kubernetes/compute"):
        texts += [base, base + "\n", "\n" + base, base + "\n\n", base + "\u0661", base[:-1] + "\uff11"]
    return texts


TEXTS = generated_texts()


def accepted(factory, text):
    try:
        factory(text)
        return True
    except Exception as error:  # the constructors raise the built-in Exception on a mismatch
        assert type(error) is Exception
        return False


@pytest.mark.parametrize("pattern, class_name", [(CPU, "DeploymentSpecResourcesCpu"), (MEMORY, "DeploymentSpecResourcesMemory")])
def test_quantity_patterns(yaml_schemas, pattern, class_name):
    factory = getattr(yaml_schemas, class_name)
    mismatches = [t for t in TEXTS if accepted(factory, t) != bool(re.fullmatch(pattern, t))]
    assert mismatches == []


def test_driver_name_pattern(yaml_schemas):
    # A text without ":" is a name alone: accepted exactly when the pattern matches it.
    def name_accepted(text):
        try:
            return yaml_schemas.DriverScheme.from_string(text).name == text
        except Exception as error:
            assert str(error).startswith("Invalid driver name format")
            return False

    texts = [t for t in TEXTS if ":" not in t]
    mismatches = [t for t in texts if name_accepted(t) != bool(re.fullmatch(DRIVER_NAME, t))]
    assert mismatches == []
