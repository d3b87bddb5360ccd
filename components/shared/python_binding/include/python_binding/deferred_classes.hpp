#pragma once
// Classes made at their first lookup. Making class objects is most of what importing the
// extension costs, and a program touches few of its classes: a module lists every class in
// `__all__` at import and makes one when it is first looked up, through the module's `__getattr__`
// (which `getattr`, `hasattr`, `from m import X` and `import *` all reach), then keeps it in the
// module's dict, so that later lookups never come back here. The module's `__dir__` lists the
// classes not yet made beside its other names and leaves out the two hooks, so that `dir(m)` reads
// as if every class had been made at import.
//
// A class is one object for the process however it is first reached: a module lookup, or an
// instance that a function returns (class.hpp makes the class then). What differs from making
// every class at import: `vars(m)` holds only the classes made so far, and a class that cannot be
// made fails at its lookup ("An error occurred while initializing class X") instead of the import.
#include "python_binding/module.hpp"

namespace kvt::python_binding {

// Records the class as one of the module's, to be made at its first lookup; installs the module's
// `__getattr__` and `__dir__` with the first. The caller lists the name in `__all__`.
Status defer_class(PyObject* module, ModuleDefinition& definition, ClassDef& def);

}  // namespace kvt::python_binding
