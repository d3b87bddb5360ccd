"""verify_model: its context sources, the comparison and the result through kvt.core.context."""
import json
import os
import subprocess
import sys

import pytest

from context_docs import execution_doc, output_port, read_input, wire_model

LOCAL = ".kvt/local_context.json"


def model(bindings, name, *columns):
    return bindings.CoreModel(name, [field(c) for c in columns])


def field(name):
    return {"name": name, "data_type": "int32", "description": None, "metadata": None, "constraints": None}


def context_text(*columns, name="m"):
    return json.dumps(execution_doc(inputs=[read_input(models=[wire_model(name, *columns)])]))


@pytest.fixture
def no_sources(monkeypatch, tmp_path):
    """No environment variable and an empty working directory (pytest's own arguments hold no option)."""
    monkeypatch.delenv("KVT_PY_CONTEXT", raising=False)
    monkeypatch.chdir(tmp_path)
    return tmp_path


def test_function_facts(bindings):
    assert bindings.verify_model.__text_signature__ == "(model, actual_model, context)"
    assert bindings.verify_model.__module__ is None


@pytest.mark.parametrize(
    "declared, actual, outcome",
    [
        (("a", "b"), ("b", "a"), "PASS"),
        (("a", "b"), ("a", "b", "b", "a"), "PASS"),
        ((), (), "PASS"),
        (("a", "b"), ("a",), "FAILED"),
        (("a",), ("A",), "FAILED"),
        (("a",), ("a", "c"), "FAILED"),
    ],
)
def test_comparison(bindings, declared, actual, outcome):
    from kvt.core.context import VerifyResult, VerifyResultEnum

    result = bindings.verify_model(model(bindings, "m"), model(bindings, "df", *actual), context_text(*declared))
    assert isinstance(result, VerifyResult)
    assert result.result is getattr(VerifyResultEnum, outcome)
    if outcome == "PASS":
        assert result.details is None
    else:
        assert list(result.details) == ["error", "expected_field_names", "actual_field_names"]
        assert result.details["error"] == "Expected column names of model m not found on df"
        assert sorted(result.details["expected_field_names"]) == sorted(set(declared))
        assert sorted(result.details["actual_field_names"]) == sorted(set(actual))


def test_one_model_object_as_both_arguments(bindings):
    """Both models are lent for the call under shared borrows, which stack."""
    m = model(bindings, "m", "a")
    assert bindings.verify_model(m, m, context_text("a")).details is None
    with pytest.raises(TypeError):
        bindings.verify_model(m, m, 5)
    assert bindings.verify_model(m, m, context_text("b")).details["actual_field_names"] == ["a"]


def test_inputs_win_over_output_ports(bindings):
    doc = execution_doc(output_ports=[output_port(models=[wire_model("m", "x")])],
                        inputs=[read_input(models=[wire_model("other"), wire_model("m", "a")])])
    result = bindings.verify_model(model(bindings, "m"), model(bindings, "df", "a"), json.dumps(doc))
    assert result.details is None
    doc = execution_doc(output_ports=[output_port(models=[wire_model("m", "x")])])
    assert bindings.verify_model(model(bindings, "m"), model(bindings, "df", "x"), json.dumps(doc)).details is None


def test_undeclared_model(bindings):
    with pytest.raises(Exception) as info:
        bindings.verify_model(model(bindings, "nope"), model(bindings, "df"), context_text("a"))
    assert type(info.value) is Exception
    assert str(info.value) == "Could not find model definition: nope, in execution context"


def test_unreadable_context_never_shows_its_text(bindings, no_sources):
    secret = "tok-7f3c9a1e-SECRET"
    doc = execution_doc(connection_settings={"url": "https://x", "token": secret})
    text = json.dumps(doc)[:-1] + ', "inputs": 5}'
    with pytest.raises(Exception) as info:
        bindings.verify_model(model(bindings, "m"), model(bindings, "df"), text)
    message = str(info.value)
    assert secret not in message and secret not in repr(info.value.args)
    assert message.startswith("Error parsing models: duplicate field `inputs` at line 1 column ")
    with pytest.raises(Exception) as empty:
        bindings.verify_model(model(bindings, "m"), model(bindings, "df"), "")
    assert str(empty.value) == "Error parsing models: EOF while parsing a value at line 1 column 0"


@pytest.mark.parametrize(
    "args, message",
    [
        (("x", None, None), "argument 'model': 'str' object cannot be converted to 'CoreModel'"),
        ((None, None, None), "argument 'model': 'NoneType' object cannot be converted to 'CoreModel'"),
        (("M", 1, None), "argument 'actual_model': 'int' object cannot be converted to 'CoreModel'"),
        (("M", "M", 5), "argument 'context': 'int' object cannot be converted to 'PyString'"),
        (("M",), "verify_model() missing 2 required positional arguments: 'actual_model' and 'context'"),
        (("M", "M"), "verify_model() missing 1 required positional argument: 'context'"),
    ],
)
def test_argument_refusals(bindings, args, message):
    m = model(bindings, "m")
    with pytest.raises(TypeError) as info:
        bindings.verify_model(*(m if a == "M" else a for a in args))
    assert str(info.value) == message


def test_context_from_environment(bindings, no_sources, monkeypatch):
    monkeypatch.setenv("KVT_PY_CONTEXT", context_text("a"))
    assert bindings.verify_model(model(bindings, "m"), model(bindings, "df", "a"), None).details is None
    # An explicit text wins, even an empty one.
    with pytest.raises(Exception, match="^Error parsing models: "):
        bindings.verify_model(model(bindings, "m"), model(bindings, "df", "a"), "")


def test_context_from_local_file(bindings, no_sources, monkeypatch):
    (no_sources / ".kvt").mkdir()
    (no_sources / LOCAL).write_text(context_text("a", "b"))
    monkeypatch.setenv("KVT_PY_CONTEXT", " \t\u3000")  # blank: the next sources are tried
    result = bindings.verify_model(model(bindings, "m"), model(bindings, "df", "a"), context=None)
    assert result.details["error"] == "Expected column names of model m not found on df"


@pytest.mark.parametrize(
    "prepare, message",
    [
        (lambda d: None, "No such file or directory (os error 2)"),
        (lambda d: (d / ".kvt").mkdir() or (d / LOCAL).write_bytes(b'{"data_product": "\xff"}'),
         "stream did not contain valid UTF-8"),
        (lambda d: (d / ".kvt").mkdir() or (d / LOCAL).mkdir(), "Is a directory (os error 21)"),
    ],
)
def test_local_file_failures(bindings, no_sources, capfd, prepare, message):
    prepare(no_sources)
    with pytest.raises(OSError) as info:
        bindings.verify_model(model(bindings, "m"), model(bindings, "df"), None)
    full = "Could not read environment from local file .kvt/local_context.json: " + message
    assert type(info.value) is OSError
    assert str(info.value) == full
    assert capfd.readouterr().err == "Couldn't get context: OSError: " + full


def test_environment_that_is_not_unicode(bindings, no_sources, monkeypatch, capfd):
    monkeypatch.setitem(os.environ, "KVT_PY_CONTEXT", "\udcff")  # the byte 0xff in the environment
    with pytest.raises(OSError) as info:
        bindings.verify_model(model(bindings, "m"), model(bindings, "df"), None)
    assert str(info.value) == "load_from_env(): Could not parse KVT_PY_CONTEXT as unicode."
    assert capfd.readouterr().err == "Couldn't get context: OSError: load_from_env(): Could not parse KVT_PY_CONTEXT as unicode."


VERIFY_SCRIPT = """
import os, sys
from kvt.core import _bindings as b
field = [{"name": "a", "data_type": "int32", "description": None, "metadata": None, "constraints": None}]
try:
    r = b.verify_model(b.CoreModel("m"), b.CoreModel("df", field), None)
    print("RESULT", r.result.name)
except BaseException as e:
    print("RAISED", type(e).__name__, e)
"""


def run_verify(tmp_path, *args, env_context=None, local=None, script=VERIFY_SCRIPT):
    env = dict(os.environ)
    env.pop("KVT_PY_CONTEXT", None)
    if env_context is not None:
        env["KVT_PY_CONTEXT"] = env_context
    if local is not None:
        (tmp_path / ".kvt").mkdir()
        (tmp_path / LOCAL).write_text(local)
    done = subprocess.run([sys.executable, "-c", script, *args], capture_output=True, env=env,
                          cwd=tmp_path, timeout=120)
    out = done.stdout.decode().splitlines()
    return out[-1], done.stderr.decode()


def test_program_argument_after_the_option(tmp_path):
    assert run_verify(tmp_path, "--kvt-context", context_text("a"), env_context="  ")[0] == "RESULT PASS"


def test_program_argument_with_equals_sign_carries_its_value(tmp_path):
    line, _ = run_verify(tmp_path, "--kvt-context=" + context_text("a"), context_text("x"))
    assert line == "RESULT PASS"


def test_blank_program_argument_falls_back_to_the_local_file(tmp_path):
    assert run_verify(tmp_path, "--kvt-context", " ", local=context_text("b"))[0] == "RESULT FAILED"
    empty = tmp_path / "empty"
    empty.mkdir()
    assert run_verify(empty, "--kvt-context=")[0].startswith("RAISED OSError Could not read")


def test_local_file_that_is_a_fifo(tmp_path):
    # Nobody writes to it: the child would wait forever on a read, and be killed at the timeout.
    (tmp_path / ".kvt").mkdir()
    os.mkfifo(tmp_path / LOCAL)
    line, _ = run_verify(tmp_path)
    assert line == "RAISED OSError Could not read environment from local file .kvt/local_context.json: not a regular file"


def test_option_without_a_value(tmp_path):
    line, err = run_verify(tmp_path, "x", "--kvt-context", local=context_text("a"))
    message = "load_from_args(): Missing --kvt-context parameter in program args."
    assert line == "RAISED OSError " + message
    assert err.endswith("Couldn't get context: OSError: " + message)


def test_environment_wins_over_program_arguments(tmp_path):
    line, _ = run_verify(tmp_path, "--kvt-context", context_text("x"), env_context=context_text("a"))
    assert line == "RESULT PASS"


def test_missing_context_module_members_raise_instead_of_aborting(bindings, monkeypatch):
    import kvt.core.context as context_module

    monkeypatch.delattr(context_module, "VerifyResultEnum")
    with pytest.raises(AttributeError):
        bindings.verify_model(model(bindings, "m"), model(bindings, "df"), context_text())


def test_missing_context_module(bindings, monkeypatch):
    monkeypatch.setitem(sys.modules, "kvt.core.context", None)
    with pytest.raises(ImportError) as info:
        bindings.verify_model(model(bindings, "m"), model(bindings, "df"), context_text())
    assert str(info.value) == "Failed to import kvt.core.context module"
    monkeypatch.setitem(sys.modules, "json", None)
    with pytest.raises(ImportError, match="^Failed to import json module$"):
        bindings.verify_model(model(bindings, "m"), model(bindings, "df"), context_text())


def test_closed_standard_error_counts_as_written(tmp_path):
    line, _ = run_verify(tmp_path, script=VERIFY_SCRIPT.replace("try:", "os.close(2)\ntry:"))
    assert line.startswith("RAISED OSError Could not read environment")
