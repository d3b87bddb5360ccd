"""kvt.core: the native core of the kvt data-product SDK (see kvt.core._bindings)."""

# Loading the extension registers its submodules kvt.core.yaml_schemas and kvt.core.semantics in
# sys.modules, so that `import kvt.core.yaml_schemas` works without importing _bindings first.
from kvt.core import _bindings  # noqa: F401
