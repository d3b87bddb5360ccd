"""The private extensions built beside the package for the benchmarks (benchmarks/hooks, never
installed), loaded from the build tree: the package reads models.yaml and deployment-spec.yaml only
inside the launch and manifest text only inside the launch and the DSL generator, so the tests
reach those readers on their own through these modules.

Test modules import these by this module's own name (see child_process.py)."""

import functools
import glob
import importlib.util
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def hook_path(name):
    """The built hook `name` (./scripts/build makes them); a missing one fails the test."""
    found = sorted(glob.glob(os.path.join(ROOT, "build", "*", "benchmarks", "hooks", f"{name}.*so")))
    if not found:
        raise RuntimeError(f"the benchmark hook {name} is not built: run ./scripts/build")
    return found[-1]


@functools.cache
def load_hook(name):
    spec = importlib.util.spec_from_file_location(name, hook_path(name))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def schema_files():
    """`read_models_yaml(text, tracked=False)` and `read_deployment_spec(project_dir)`."""
    return load_hook("_schema_files_bench")


def child_code(name, variable):
    """Python source that loads the hook `name` as `variable` in a child interpreter."""
    return (f"import importlib.util as _hooks\n_spec = _hooks.spec_from_file_location({name!r}, {hook_path(name)!r})\n"
            f"{variable} = _hooks.module_from_spec(_spec)\n_spec.loader.exec_module({variable})\n")
