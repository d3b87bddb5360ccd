"""A generated models.yaml of realistic shape: models with typed attributes, descriptions,
constraints, metadata, sampling and model metadata. 300 models of 30 attributes come to about 1 MB."""
import random

import yaml

TYPES = ["string", "int64", "int32", "double", "bool", "date", "float", "uint64", "large_string", "binary"]


def generate_models(model_count=300, attributes_per_model=30, seed=7):
    """A models document with constraints, metadata, descriptions, sampling and model metadata."""
    rng = random.Random(seed)
    models = []
    for m in range(model_count):
        attributes = {}
        for a in range(attributes_per_model):
            attribute = {"data-type": rng.choice(TYPES)}
            if a % 3 == 0:
                attribute["description"] = f"Attribute {a} of model {m}: " + "words " * rng.randint(1, 8)
            if a % 4 == 0:
                attribute["constraints"] = {"max": str(rng.randint(100, 10**6)), "min": "0", "nullable": a % 8 == 0}
            if a % 5 == 0:
                attribute["metadata"] = {"source": f"system-{rng.randint(1, 9)}", "pii": "false", "owner": "data-team"}
            attributes[f"attribute_{a}_{rng.randint(0, 10**6)}"] = attribute
        model = {"attributes": attributes, "description": f"Model number {m}", "name": f"model-{m}"}
        if m % 2 == 0:
            model["sampling"] = {"limit": rng.randint(1, 10**6), "method": rng.choice(["head", "random", "disabled"])}
        if m % 3 == 0:
            model["metadata"] = {"document_collection": False, "deprecated": m % 6 == 0}
        models.append(model)
    return {"api-version": "v1", "models": models}


def models_text(model_count=300):
    """The generated document as block YAML, as PyYAML's C dumper writes it."""
    return yaml.dump(generate_models(model_count), Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True)
