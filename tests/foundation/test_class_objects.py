"""Class objects are immutable, and no path makes an instance whose value was never constructed."""
import pytest

from child_process import run_python

FIND_CLASSES = """
import kvt.core._bindings as b
import kvt.core.semantics as s
import kvt.core.yaml_schemas as ys

def native_classes():
    # Through dir() and getattr, which make the classes a module has not made yet.
    seen, todo = {}, [[getattr(m, n) for n in dir(m)] for m in (b, s, ys)]
    while todo:
        for value in todo.pop():
            if isinstance(value, type) and value.__module__ in ("builtins", b.__name__) and id(value) not in seen:
                seen[id(value)] = value
                todo.append(vars(value).values())
    return list(seen.values())
"""

namespace = {}
exec(FIND_CLASSES, namespace)
CLASSES = namespace["native_classes"]()


def test_classes_were_found():
    names = {c.__name__ for c in CLASSES}
    assert {"Models", "OpaqueConfig", "Model", "FieldMetaData", "ComplexType", "ComplexType_List"} <= names


@pytest.mark.parametrize("cls", CLASSES, ids=lambda c: c.__name__)
def test_class_attributes_cannot_be_replaced_or_deleted(cls):
    with pytest.raises(TypeError, match="immutable type"):
        cls.__new__ = staticmethod(lambda c, *a, **k: object.__new__(c))
    with pytest.raises(TypeError, match="immutable type"):
        cls.extra = 1
    for name in list(vars(cls)):
        with pytest.raises(TypeError, match="immutable type"):
            delattr(cls, name)
    with pytest.raises(TypeError):
        object.__new__(cls)


def test_class_attribute_is_the_same_object_on_every_access(yaml_schemas):
    member = yaml_schemas.ComplexType.List
    with pytest.raises(TypeError, match="immutable type"):
        yaml_schemas.ComplexType.List = 5
    assert yaml_schemas.ComplexType.List is member and member.__name__ == "ComplexType_List"


@pytest.mark.parametrize("cls", [c for c in CLASSES if c.__flags__ & (1 << 10)], ids=lambda c: c.__name__)
def test_subclass_cannot_make_an_instance_with_object_new(cls):
    class Sneaky(cls):
        def __new__(c, *args, **kwargs):
            return object.__new__(c)

    with pytest.raises(TypeError, match="is not safe"):
        Sneaky()


def test_replaced_constructor_cannot_make_unconstructed_instances():
    # Before the classes were immutable this made instances holding no value: writing one aborted
    # the process, dropping one was undefined behaviour.
    code = FIND_CLASSES + """
replaced = []
for cls in native_classes():
    try:
        cls.__new__ = staticmethod(lambda c, *a, **k: object.__new__(c))
    except TypeError:
        continue
    replaced.append(cls.__name__)
    try:
        obj = cls()
        repr(obj)
        del obj
    except Exception:
        pass
try:
    ys.Models().to_yaml()
except TypeError:
    pass
print(replaced)
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr.decode()
    assert result.stdout.splitlines()[-1] == b"[]"
