"""Import-time behaviour of kvt.core._bindings, each case in a fresh interpreter."""
import sys
from importlib.metadata import version

import pytest

from child_process import run_python

# The version is written once, in the build; the installed package's metadata carries it.
LOAD_LINE = f"Loading kvt.core v{version('kvt-core')}\n".encode()


def test_import_writes_one_load_line_on_fd1():
    result = run_python("import kvt.core._bindings")
    assert result.returncode == 0, result.stderr
    assert result.stdout == LOAD_LINE


@pytest.mark.parametrize("module", ["kvt.core.yaml_schemas", "kvt.core.semantics", "kvt.core"])
def test_submodules_import_directly(module):
    result = run_python(f"import {module} as m; print(m.__name__)")
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith(LOAD_LINE) and result.stdout.count(b"Loading") == 1


def test_load_line_bypasses_sys_stdout():
    code = (
        "import io, sys\n"
        "sys.stdout = io.StringIO()\n"
        "import kvt.core._bindings\n"
        "captured = sys.stdout.getvalue()\n"
        "sys.stdout = sys.__stdout__\n"
        "print(repr(captured))\n"
    )
    result = run_python(code)
    assert result.stdout == LOAD_LINE + b"''\n"


def test_reimport_after_removal_returns_same_module_without_second_line():
    code = (
        "import sys\n"
        "import kvt.core._bindings as a\n"
        "del sys.modules['kvt.core._bindings']\n"
        "import kvt.core._bindings as b\n"
        "import kvt.core.yaml_schemas as y\n"
        "print(a is b, y is a.yaml_schemas, sys.modules['kvt.core.semantics'] is a.semantics)\n"
    )
    result = run_python(code)
    assert result.stdout == LOAD_LINE + b"True True True\n"


def test_closed_stdout_still_imports():
    code = "import os; os.close(1)\nimport kvt.core._bindings\nimport sys; sys.stderr.write('ok')"
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    assert result.stderr.endswith(b"ok")


def test_broken_pipe_on_load_line_fails_import():
    code = (
        "import os\n"
        "r, w = os.pipe()\n"
        "os.close(r)\n"
        "os.dup2(w, 1)\n"
        "try:\n"
        "    import kvt.core._bindings\n"
        "except BrokenPipeError as e:\n"
        "    os.write(2, repr(e.args).encode())\n"
    )
    result = run_python(code)
    assert result.stderr == b"('Broken pipe (os error 32)',)"


def test_sub_interpreter_is_refused():
    code = (
        "import kvt.core._bindings\n"
        "import _xxsubinterpreters as interpreters\n"
        "interp = interpreters.create()\n"
        "try:\n"
        "    interpreters.run_string(interp, 'import kvt.core._bindings')\n"
        "except Exception as e:\n"
        "    print(type(e).__name__, 'ImportError' in str(e), 'sub-interpreters' in str(e))\n"
    )
    result = run_python(code)
    assert result.stdout == LOAD_LINE + b"RunFailedError True True\n", result.stderr


def test_module_doc_and_names(bindings, yaml_schemas):
    assert bindings.__doc__ == "The natively implemented core of the kvt Python SDK."
    assert yaml_schemas.__name__ == "yaml_schemas"
    assert bindings.semantics.__name__ == "semantics"
    assert bindings.__all__[-2:] == ["yaml_schemas", "semantics"]
    assert not hasattr(bindings, "modeling")
    assert not hasattr(bindings, "bindings")
    assert yaml_schemas.APPROVAL_OPT_OUT_SERVICE_CODE == "##null##"


@pytest.mark.parametrize("name", ["kvt.core._bindings", "kvt.core.yaml_schemas", "kvt.core.semantics"])
def test_modules_hold_exactly_their_registered_names(bindings, name):
    # Beside what its body registers (listed in __all__), a module holds only the attributes
    # every module gets from the interpreter: no private helpers.
    module = sys.modules[name]
    interpreter_given = {"__all__", "__doc__", "__loader__", "__name__", "__package__", "__spec__"}
    if name == "kvt.core._bindings":
        interpreter_given.add("__file__")
    assert set(dir(module)) - set(module.__all__) == interpreter_given


def test_module_functions_carry_no_module(bindings, yaml_schemas):
    functions = [getattr(bindings, n) for n in bindings.__all__ if callable(getattr(bindings, n))
                 and not isinstance(getattr(bindings, n), type)]
    assert {"render_dsl", "verify_model", "load_dbt_mapping_file", "api_from_context"} <= {f.__name__ for f in functions}
    for function in functions:
        assert (function.__module__, function.__self__) == (None, None), function.__name__
    # The submodules' functions keep theirs.
    assert yaml_schemas.box_field.__module__ == "yaml_schemas"
    assert yaml_schemas.box_field.__self__ is yaml_schemas
    assert bindings.semantics.nested_to_flat.__self__ is bindings.semantics


def test_all_lists_registered_names_in_order(bindings, yaml_schemas):
    for module in (bindings, yaml_schemas, bindings.semantics):
        names = getattr(module, "__all__", [])
        assert len(names) == len(set(names))
        for name in names:
            assert hasattr(module, name), name
    assert bindings.__all__.index("SecretString") < bindings.__all__.index("SupportedFormat")
    all_ys = yaml_schemas.__all__
    if "ApprovalConfig" in all_ys:
        assert all_ys[all_ys.index("ApprovalConfig") + 1] == "APPROVAL_OPT_OUT_SERVICE_CODE"


@pytest.mark.parametrize(
    "entry, expected",
    [
        ("bindings", "bindings-names"),
        ("modeling", "modeling-names"),
        ("yaml_schemas", "yaml-names"),
        ("semantics", "semantics-names"),
    ],
)
def test_standalone_entry_points(entry, expected, tmp_path):
    # Loads the same file under another module name, which runs that name's entry point.
    code = (
        "import importlib.util, sys\n"
        "import kvt.core._bindings as full\n"
        f"spec = importlib.util.spec_from_file_location({entry!r}, full.__file__)\n"
        "module = importlib.util.module_from_spec(spec)\n"
        "spec.loader.exec_module(module)\n"
        "names = list(module.__all__) if hasattr(module, '__all__') else []\n"
        # The schema module has classes named like top-level ones (Sampling): compare each stand-alone
        # module with its own counterpart.
        f"reference = {{'yaml_schemas': full.yaml_schemas, 'semantics': full.semantics}}.get({entry!r}, full)\n"
        # Classes are one object per process; a function is made for the module that lists it.
        "same = lambda a, b: a is b or (callable(a) and not isinstance(a, type) and a.__name__ == getattr(b, '__name__', None))\n"
        "shared = all(same(getattr(module, n), getattr(reference, n, None)) for n in names)\n"
        "owners = sorted({repr(getattr(module, n).__module__) for n in names\n"
        "                 if callable(getattr(module, n)) and not isinstance(getattr(module, n), type)})\n"
        "print(repr(module.__doc__), names, owners, shared)\n"
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    out = result.stdout.decode()
    assert out.startswith(LOAD_LINE.decode())
    doc, rest = out[len(LOAD_LINE) :].split(" ", 1)
    assert doc == "''"
    assert rest.rstrip().endswith("True")
    # The stand-alone copy of the top-level body makes its functions without a module too.
    owners = {"bindings": "['None']", "modeling": "[]", "yaml_schemas": "[\"'yaml_schemas'\"]",
              "semantics": "[\"'semantics'\"]"}[entry]
    assert rest.rstrip().endswith(f"{owners} True")
    if entry == "bindings":
        assert "render_dsl" not in rest and "SupportedFormat" not in rest
    if entry == "modeling":
        assert "SecretString" not in rest
