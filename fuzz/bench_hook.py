"""The private extensions built beside the package for the benchmarks (benchmarks/hooks, never
installed), loaded from the build tree by the fuzz targets that reach a reader the package runs only
inside the launch. Imported by its own name: the targets run as scripts from this folder."""
import glob
import importlib.util
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load(name):
    """The built hook `name`; a missing one ends the run with a hint."""
    found = sorted(glob.glob(os.path.join(ROOT, "build", "*", "benchmarks", "hooks", f"{name}*.so")))
    if not found:
        sys.exit(f"the hook {name} is not built: run ./scripts/build")
    spec = importlib.util.spec_from_file_location(name, found[-1])
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
