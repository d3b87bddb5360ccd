"""kvt.core: the native core of the kvt data-product SDK (see kvt.core._bindings)."""
