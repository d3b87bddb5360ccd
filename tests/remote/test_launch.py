"""launch_data_product_from_path: the project read and checked, packed into the bundle, and sent
with its documents to the image endpoint in one multipart POST (parsed at the fake platform)."""

import base64
import datetime
import io
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata
import zipfile

import pytest

from platform_support import FAKE_PLATFORM, TOKEN, header  # noqa: F401

PROGRESS = "\n\U0001F4E6 Deploying data product...\n\n\n"
MANIFEST = "domain: sales\nname: orders\nversion: 1.0.0\nmodels: {api-version: v1, models: [{name: m, attributes: {}}]}\n"
SPEC = "infraProfile: prof\nenvironment: dev\n"
MiB = 1024 * 1024


def make_project(root, files=None, manifest=MANIFEST, spec=SPEC):
    root.mkdir(parents=True, exist_ok=True)
    all_files = {"manifest.yaml": manifest, "deployment-spec.yaml": spec, **(files or {})}
    for name, content in all_files.items():
        if content is None:
            continue
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, bytes):
            path.write_bytes(content)
        else:
            path.write_text(content)
    return root


def uploads(platform):
    return [r for r in platform.requests("api.") if r["path"] == "/image"]


def the_form(platform):
    (request,) = uploads(platform)
    return request, [(p["name"], p["filename"], p["content_type"], base64.b64decode(p["data"])) for p in request["form"]]


def bundle_of(form):
    (data,) = [content for name, _, _, content in form if name == "file"]
    return zipfile.ZipFile(io.BytesIO(data))


def launch_error(bindings, path, context, debug=False):
    with pytest.raises(Exception) as e:
        bindings.launch_data_product_from_path(str(path), debug, context)
    assert type(e.value) is Exception
    return str(e.value)


def test_launch(bindings, platform, context, tmp_path, capfd):
    root = make_project(tmp_path / "p", {
        "main.py": "print('hi')\n",
        "src/lib/util.py": "x = 1\n",
        ".hidden/secret.txt": "hidden\n",
        "contracts/sub/check.py": "ok\n",
        "transform/t.sql": "select 1\n",
        "docs/readme.md": "# docs\n",
        "data.bin": os.urandom(3000),
    })
    (root / "test").mkdir()
    os.chmod(root / "main.py", 0o600)
    before = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
    assert bindings.launch_data_product_from_path(str(root), False, context) is None
    assert capfd.readouterr() == (PROGRESS + "Data product deployed with NAME orders-dev\n", "")
    request, form = the_form(platform)
    assert header(request, "Authorization") == "Bearer " + TOKEN
    assert header(request, "Content-Type").startswith("multipart/form-data; boundary=")
    doc_type = "application/vnd.korvanta.build.dataproductspec;version=1"
    assert [(n, f, t) for n, f, t, _ in form] == [
        ("imageName", None, None), ("imageVersion", None, None), ("deploy", None, None), ("debug", None, None),
        ("file", "build.zip", "application/vnd.korvanta.build.bundle;version=1"),
        ("manifest.yaml", "manifest.yaml", doc_type), ("deployment-spec.yaml", "deployment-spec.yaml", doc_type)]
    assert [c for _, _, _, c in form[:4]] == [b"orders", b"1.0.0", b"true", b"false"]
    assert form[5][3] == MANIFEST.encode() and form[6][3] == SPEC.encode()

    bundle = bundle_of(form)
    assert bundle.testzip() is None
    entries = {i.filename: i for i in bundle.infolist()}
    files = {"manifest.yaml", "deployment-spec.yaml", "main.py", "src/lib/util.py", ".hidden/secret.txt",
             "contracts/sub/check.py", "transform/t.sql", "docs/readme.md", "data.bin"}
    directories = {"contracts/", "contracts/sub/", "transform/", "test/", "docs/"}
    # Every regular file, directory entries only for the source folders; the stand-in
    # requirements.txt is neither packed nor left behind.
    assert set(entries) == files | directories
    assert not (root / "requirements.txt").exists()
    for name in files:
        info = entries[name]
        assert (info.compress_type, info.external_attr >> 16) == (zipfile.ZIP_DEFLATED, 0o100755), name
        assert bundle.read(name) == (root / name).read_bytes()
    for name in directories:
        info = entries[name]
        assert (info.compress_type, info.external_attr >> 16, info.file_size) == (zipfile.ZIP_STORED, 0o40755, 0)
    times = {i.date_time for i in bundle.infolist()}
    assert len(times) == 1
    stamp = datetime.datetime(*times.pop())
    assert before - datetime.timedelta(seconds=4) <= stamp <= before + datetime.timedelta(minutes=5)
    # No ZIP64 records anywhere.
    assert all(b"\x01\x00" != i.extra[:2] for i in bundle.infolist())


def test_launch_options(bindings, platform, context, tmp_path, capfd):
    numpy = pytest.importorskip("numpy")
    root = make_project(tmp_path / "p", {"models.yaml": "api-version: v1\nmodels: []\n", "pyproject.toml": "[x]\n"},
                        spec="infraProfile: prof\n")
    platform.image(body={"status": "SUCCEEDED", "fullName": "d//p", "logs": "not shown"})
    assert bindings.launch_data_product_from_path(path=str(root), debug_mode=numpy.bool_(True),
                                                  authentication_context=context) is None
    assert capfd.readouterr().out == PROGRESS + "Data product deployed with NAME d//p\n"
    _, form = the_form(platform)
    assert [n for n, *_ in form] == ["imageName", "imageVersion", "deploy", "debug", "file", "manifest.yaml",
                                     "deployment-spec.yaml", "models.yaml"]
    assert form[3][3] == b"true" and form[7][3] == b"api-version: v1\nmodels: []\n"
    # With pyproject.toml nothing stands in for requirements.txt.
    assert "requirements.txt" not in bundle_of(form).namelist()
    assert not (root / "requirements.txt").exists()


def test_name_without_environment(bindings, platform, context, tmp_path, capfd):
    root = make_project(tmp_path / "p", {"requirements.txt": "pyyaml\n"}, spec="infraProfile: prof\nenvironment: ''\n")
    bindings.launch_data_product_from_path(str(root), False, context)
    assert capfd.readouterr().out.endswith("Data product deployed with NAME orders\n")
    _, form = the_form(platform)
    assert bundle_of(form).read("requirements.txt") == b"pyyaml\n"


@pytest.mark.parametrize("answer, text", [
    ({"body": {"status": "FAILED", "logs": "boom"}}, "ValueError: build did not succeed"),
    ({"body": {"status": "succeeded"}}, "ValueError: build did not succeed"),
    ({"status": 403, "body": "whatever"}, "Exception: You do not have permissions to launch a data product in this domain"),
    ({"status": 404, "body": "no image here", "text": True},
     "Exception: image build failed: server responded with status code 404: no image here"),
    ({"status": 500, "body": {"e": 1}}, 'Exception: image build failed: server responded with status code 500: {"e": 1}'),
    # The error body is read in the charset its content type names.
    ({"status": 502, "body": "caf\u00e9 \u00e0 bout", "text": True, "type": "text/plain; charset=ISO-8859-1",
      "encoding": "latin-1"},
     "Exception: image build failed: server responded with status code 502: caf\u00e9 \u00e0 bout"),
    ({"body": {"fullName": "x"}}, "Exception: error decoding response body"),
    ({"body": {"status": "SUCCEEDED", "status ": 1, "x": [1]}, "text": False}, None),
    ({"body": "<html>", "text": True}, "Exception: error decoding response body"),
])
def test_build_results(bindings, platform, context, tmp_path, capfd, answer, text):
    root = make_project(tmp_path / "p")
    platform.image(**answer)
    if text is None:
        assert bindings.launch_data_product_from_path(str(root), False, context) is None
        capfd.readouterr()
        return
    assert launch_error(bindings, root, context) == text
    # Nothing is printed after the progress line.
    assert capfd.readouterr().out == PROGRESS
    assert len(uploads(platform)) == 1
    assert not (root / "requirements.txt").exists()


def test_document_failures(bindings, platform, context, tmp_path, capfd):
    cases = [
        ({"manifest.yaml": None}, "manifest", "Error opening file: {root}/manifest.yaml"),
        ({"manifest.yaml": "domain: sales\nname: orders\nversion: 1.0.0\n"}, "manifest",
         "Error opening file: {root}/models.yaml"),
        ({"manifest.yaml": "domain: sales\nname: orders\nversion: 1.0.0\n", "models.yaml/x": "a"}, "manifest",
         "Error opening file: {root}/models.yaml"),
        ({"manifest.yaml": MANIFEST + "---\n" + MANIFEST}, "manifest", "Unable to parse yaml in file: {root}/manifest.yaml "),
        ({"manifest.yaml": "domain: sales\nname: orders\nversion: 1.0.0\n", "models.yaml": "models: 5\n"}, "manifest",
         "Unable to parse yaml in file: {root}/models.yaml "),
        ({"deployment-spec.yaml": None}, "deployment spec", "Error opening file: {root}/deployment-spec.yaml"),
        ({"deployment-spec.yaml": "environment: dev\n"}, "deployment spec",
         "Unable to parse yaml in file: {root}/deployment-spec.yaml "),
    ]
    for i, (files, what, text) in enumerate(cases):
        root = tmp_path / f"p{i}"
        make_project(root, files)
        text = text.format(root=root)
        raised = launch_error(bindings, root, context)
        assert raised.startswith("Exception: " + text), raised
        out = capfd.readouterr().out
        assert out.startswith(PROGRESS + f"inspecting error from {what}: " + text), out
        assert out.count("\n") == PROGRESS.count("\n") + 1
    assert uploads(platform) == []


# A launch in a child process, killed if it outlives the timeout: a read that blocks fails the test
# rather than hanging the run.
CHILD_LAUNCH = """
import sys
import kvt.core._bindings as b
try:
    b.launch_data_product_from_path(sys.argv[1], False, b.AuthenticationContext.try_default(id_token=sys.argv[2]))
except Exception as e:
    print("raised", type(e).__name__, e)
"""


def launch_in_child(root):
    done = subprocess.run([sys.executable, "-c", CHILD_LAUNCH, str(root), TOKEN], capture_output=True, text=True,
                          env=dict(os.environ), timeout=60)
    return done.stdout


# A launch by another user than root, for whom permission bits stop no read. The package is
# imported first: the interpreter's own folders need not be open to that user.
CHILD_LAUNCH_AS_ANOTHER_USER = """
import os, sys
import kvt.core._bindings as b
os.setgid(65534)
os.setuid(65534)
try:
    b.launch_data_product_from_path(sys.argv[1], False, b.AuthenticationContext.try_default(id_token=sys.argv[2]))
except Exception as e:
    print("raised", type(e).__name__, e)
"""


@pytest.fixture
def shared_tmp_path():
    """A temporary folder that every user may enter (the test's own is root's alone)."""
    path = pathlib.Path(tempfile.mkdtemp(prefix="kvt-launch-"))
    path.chmod(0o755)
    yield path
    for folder, _, _ in os.walk(path):
        os.chmod(folder, 0o755)
    shutil.rmtree(path)


def launch_as_another_user(root, **env):
    """Standard error of a launch of `root` by another user, which succeeds."""
    done = subprocess.run([sys.executable, "-c", CHILD_LAUNCH_AS_ANOTHER_USER, str(root), TOKEN],
                          capture_output=True, text=True, env={**os.environ, **env}, timeout=60)
    assert done.stdout.endswith("Data product deployed with NAME orders-dev\n"), done.stdout + done.stderr
    return done.stderr


@pytest.mark.skipif(os.geteuid() != 0, reason="changing to another user needs root")
def test_entries_the_walk_cannot_read_are_reported(platform, shared_tmp_path):
    root = make_project(shared_tmp_path / "p", {"main.py": "x = 1\n", "requirements.txt": "",
                                                "transform/t.sql": "select 1\n", "contracts/c.py": "c\n",
                                                "docs/d.md": "# d\n"})
    (root / "alias.sql").symlink_to("transform/t.sql")
    os.chmod(root / "transform", 0o000)
    os.chmod(root / "contracts", 0o300)  # entered and written, never listed
    os.chmod(root / "docs", 0o600)  # listed, but no entry can be looked at
    # The files left out are named on standard error; the launch itself goes on.
    err = launch_as_another_user(root)
    denied = "Permission denied (os error 13)"
    assert sorted(err.splitlines()) == [
        f"skipping directory {root}/contracts: {denied}",
        f"skipping directory {root}/docs: {denied}",
        f"skipping directory {root}/transform: {denied}",
        f"skipping symbolic link {root}/alias.sql: {denied}",
    ]
    _, form = the_form(platform)
    assert set(bundle_of(form).namelist()) == {"manifest.yaml", "deployment-spec.yaml", "requirements.txt", "main.py",
                                               "contracts/", "docs/", "transform/"}


@pytest.mark.skipif(os.geteuid() != 0, reason="changing to another user needs root")
def test_skip_lines_show_control_characters_in_names_escaped(platform, shared_tmp_path):
    # The names in a cloned project are someone else's text: a carriage return that forges the
    # launch's success line, a screen-clearing escape sequence and a line feed, in the name of each
    # kind of entry the walk leaves out. Each line shows them as "\x" and two hex digits.
    forged = "\rData product deployed with NAME orders-dev\x1b[2J\n"
    shown = r"\x0dData product deployed with NAME orders-dev\x1b[2J\x0a"
    outside = shared_tmp_path / "outside"
    outside.mkdir()
    (outside / "id_rsa").write_text("PRIVATE KEY")
    root = make_project(shared_tmp_path / "p", {"main.py": "x = 1\n", "requirements.txt": "",
                                                f"locked{forged}/f.txt": "f\n", f"kvt{forged}/tokens.json": "{}"})
    os.chmod(root / f"locked{forged}", 0o000)
    (root / f"alias{forged}").symlink_to(f"locked{forged}/f.txt")
    (root / f"key{forged}").symlink_to(outside / "id_rsa")
    (root / f"tokens{forged}").symlink_to(f"kvt{forged}/tokens.json")
    err = launch_as_another_user(root, KVT_CLI_HOME=str(root / f"kvt{forged}"))
    assert sorted(err.splitlines()) == [
        f"skipping directory {root}/kvt{shown}: it is the configuration directory",
        f"skipping directory {root}/locked{shown}: Permission denied (os error 13)",
        f"skipping symbolic link {root}/alias{shown}: Permission denied (os error 13)",
        f"skipping symbolic link {root}/key{shown}: its target lies outside the project directory",
        f"skipping symbolic link {root}/tokens{shown}: its target lies in the configuration directory",
    ]
    # No control character reaches the terminal but the line feed that ends each line.
    assert err.count("\n") == 5
    assert [c for c in err if unicodedata.category(c) == "Cc" and c != "\n"] == []
    _, form = the_form(platform)
    assert set(bundle_of(form).namelist()) == {"manifest.yaml", "deployment-spec.yaml", "requirements.txt", "main.py"}


@pytest.mark.parametrize("name, stage", [
    ("manifest.yaml", "manifest"),
    ("models.yaml", "manifest"),
    ("deployment-spec.yaml", "deployment spec"),
])
def test_document_that_is_a_fifo(platform, tmp_path, name, stage):
    # Nobody writes to the FIFO: opening or reading it as a document would wait forever.
    root = make_project(tmp_path / "p", {name: None})
    os.mkfifo(root / name)
    text = f"Error opening file: {root}/{name}"
    out = launch_in_child(root)
    # The module's load line comes first.
    assert out.endswith(PROGRESS + f"inspecting error from {stage}: {text}\nraised Exception Exception: {text}\n"), out
    assert uploads(platform) == []


def test_fifo_among_the_project_files_is_left_out(platform, tmp_path):
    root = make_project(tmp_path / "p", {"data/real.txt": "x"})
    os.mkfifo(root / "data/pipe")
    (root / "data/link").symlink_to("pipe")
    assert launch_in_child(root).endswith("Data product deployed with NAME orders-dev\n")
    _, form = the_form(platform)
    names = set(bundle_of(form).namelist())
    assert "data/real.txt" in names and not names & {"data/pipe", "data/link"}


@pytest.mark.parametrize("manifest_name, spec, text", [
    ("a//b", SPEC, "Invalid data product name: a//b, must not contain the `//` sequence"),
    ("''", SPEC, "Invalid data product name: , must not be empty"),
    ("orders", "infraProfile: p\nenvironment: d//v\n", "Invalid environment name: d//v, must not contain the `//` sequence"),
])
def test_name_checks(bindings, platform, context, tmp_path, capfd, manifest_name, spec, text):
    manifest = MANIFEST.replace("name: orders", f"name: {manifest_name}")
    root = make_project(tmp_path / "p", manifest=manifest, spec=spec)
    assert launch_error(bindings, root, context) == "Exception: " + text
    assert capfd.readouterr().out == PROGRESS
    assert uploads(platform) == []


def test_bundle_over_the_limit(bindings, platform, context, tmp_path, capfd):
    root = make_project(tmp_path / "p", {"big/a.bin": os.urandom(6 * MiB), "big/b.bin": os.urandom(6 * MiB)})
    assert launch_error(bindings, root, context) == "ValueError: build cannot be bigger than 10"
    assert capfd.readouterr().out == PROGRESS + "inspecting error from zip: ValueError: build cannot be bigger than 10\n"
    assert uploads(platform) == []
    # The stand-in requirements.txt is removed on this path too.
    assert not (root / "requirements.txt").exists()


def test_invalid_file_name(bindings, platform, context, tmp_path, capfd):
    root = make_project(tmp_path / "p")
    (root / os.fsdecode(b"bad\xffname")).write_text("x")
    assert launch_error(bindings, root, context) == "ValueError: invalid path"
    assert capfd.readouterr().out == PROGRESS + "inspecting error from zip: ValueError: invalid path\n"
    assert not (root / "requirements.txt").exists()


def test_symbolic_links(bindings, platform, context, tmp_path, capfd):
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "id_rsa").write_text("PRIVATE KEY")
    # A sibling folder whose name begins with the project's is outside it too.
    sibling = tmp_path / "p-secrets"
    sibling.mkdir()
    (sibling / "id_rsa").write_text("SIBLING KEY")
    root = make_project(tmp_path / "p", {"real.txt": "inside", "contracts/real/c.py": "c"})
    (root / "alias.txt").symlink_to("real.txt")
    (root / "key").symlink_to(outside / "id_rsa")
    (root / "sibling-key").symlink_to("../p-secrets/id_rsa")
    (root / "contracts/sibling").symlink_to("../../p-secrets")
    (root / "escape").symlink_to(outside)
    (root / "dangling").symlink_to(tmp_path / "nowhere")
    (root / "contracts/linked").symlink_to(root / "contracts/real")
    # Links that loop are broken links too: left out without a line.
    (root / "loop-a").symlink_to("loop-b")
    (root / "loop-b").symlink_to("loop-a")
    (root / "contracts/self").symlink_to("self")
    bindings.launch_data_product_from_path(str(root), False, context)
    out, err = capfd.readouterr()
    assert sorted(err.splitlines()) == [
        f"skipping symbolic link {root}/contracts/sibling: its target lies outside the project directory",
        f"skipping symbolic link {root}/escape: its target lies outside the project directory",
        f"skipping symbolic link {root}/key: its target lies outside the project directory",
        f"skipping symbolic link {root}/sibling-key: its target lies outside the project directory",
    ]
    _, form = the_form(platform)
    bundle = bundle_of(form)
    names = set(bundle.namelist())
    assert bundle.read("alias.txt") == b"inside"
    # A linked directory gets its entry but is not walked.
    assert "contracts/linked/" in names and "contracts/linked/c.py" not in names
    assert not names & {"key", "sibling-key", "contracts/sibling/", "contracts/sibling/id_rsa", "escape/",
                        "escape/id_rsa", "dangling", "loop-a", "loop-b", "contracts/self", "contracts/self/"}
    assert b"PRIVATE KEY" not in form[4][3] and b"SIBLING KEY" not in form[4][3]


# Where the configuration directory lies and how the launch reaches the project: each case gives
# the configuration directory's place inside the project ("" for the project itself), how it is
# named (KVT_CLI_HOME, or HOME with ~/.kvt) and which paths go through links.
@pytest.mark.parametrize("config, named_by, linked", [
    (".kvt", "KVT_CLI_HOME", ()),
    (".kvt", "HOME", ()),
    ("settings/kvt", "KVT_CLI_HOME", ()),
    (".kvt", "KVT_CLI_HOME", ("project",)),
    (".kvt", "KVT_CLI_HOME", ("config",)),
    (".kvt", "HOME", ("project", "config")),
    ("", "KVT_CLI_HOME", ()),
])
def test_configuration_directory_is_never_packed(bindings, platform, context, tmp_path, monkeypatch, capfd,
                                                 config, named_by, linked):
    root = make_project(tmp_path / "home", {"main.py": "x = 1\n", "contracts/c.py": "c\n"})
    config_dir = root / config if config else root
    config_dir.mkdir(parents=True, exist_ok=True)
    (config_dir / "tokens.json").write_text('{"prod": {"id_token": "SECRET-TOKEN"}}')
    (config_dir / "config.yaml").write_text("url: https://api.example.test\n")
    if config:
        # Links into the configuration directory from inside the project are not followed either.
        (root / "tokens-link.json").symlink_to(config_dir / "tokens.json")
        (root / "contracts/settings").symlink_to(config_dir)
    launched = root
    if "project" in linked:
        launched = tmp_path / "project-link"
        launched.symlink_to(root)
    # The configuration directory named through a link: KVT_CLI_HOME a link to it, or HOME a link
    # to the project.
    if named_by == "HOME":
        home = root
        if "config" in linked:
            home = tmp_path / "home-link"
            home.symlink_to(root)
        monkeypatch.delenv("KVT_CLI_HOME")
        monkeypatch.setenv("HOME", str(home))
    else:
        named = config_dir
        if "config" in linked:
            named = tmp_path / "config-link"
            named.symlink_to(config_dir)
        monkeypatch.setenv("KVT_CLI_HOME", str(named))

    assert bindings.launch_data_product_from_path(str(launched), False, context) is None
    out, err = capfd.readouterr()
    assert out.endswith("Data product deployed with NAME orders-dev\n")
    if config:
        assert sorted(err.splitlines()) == [
            f"skipping directory {launched}/{config}: it is the configuration directory",
            f"skipping symbolic link {launched}/contracts/settings: its target lies in the configuration directory",
            f"skipping symbolic link {launched}/tokens-link.json: its target lies in the configuration directory",
        ]
    else:
        assert err == f"skipping directory {launched}: it is the configuration directory\n"
    _, form = the_form(platform)
    bundle = bundle_of(form)
    names = set(bundle.namelist())
    assert all(b"SECRET-TOKEN" not in bundle.read(n) for n in names)
    if config:
        assert [n for n in names if n.startswith(config)] == []
        assert not names & {"tokens.json", "config.yaml", "tokens-link.json", "contracts/settings/"}
        assert {"main.py", "contracts/c.py", "manifest.yaml"} <= names
    else:
        # The project is the configuration directory: nothing of it is packed.
        assert names == set()


def test_configuration_directory_holding_the_project(bindings, platform, context, tmp_path, monkeypatch, capfd):
    # KVT_CLI_HOME set to a folder that holds the project: the project's own files are all packed.
    root = make_project(tmp_path / "p", {"main.py": "x = 1\n", "data/real.txt": "r"})
    (root / "alias.txt").symlink_to(root / "data/real.txt")
    (tmp_path / "tokens.json").write_text("{}")
    monkeypatch.setenv("KVT_CLI_HOME", str(tmp_path))
    bindings.launch_data_product_from_path(str(root), False, context)
    assert capfd.readouterr().err == ""
    _, form = the_form(platform)
    assert set(bundle_of(form).namelist()) == {"manifest.yaml", "deployment-spec.yaml", "main.py", "data/real.txt",
                                               "alias.txt"}


@pytest.mark.parametrize("name, stage", [
    ("manifest.yaml", "manifest"),
    ("models.yaml", "manifest"),
    ("deployment-spec.yaml", "deployment spec"),
])
def test_documents_linked_out_of_the_project(bindings, platform, context, tmp_path, capfd, name, stage):
    # Each target is a valid document, so following the link would launch and send it.
    outside = tmp_path / "home"
    outside.mkdir()
    targets = {"manifest.yaml": MANIFEST, "models.yaml": "api-version: v1\nmodels: []\n", "deployment-spec.yaml": SPEC}
    (outside / "tokens.json").write_text(targets[name])
    root = make_project(tmp_path / "p", {name: None} if name == "models.yaml" else {})
    (root / name).unlink(missing_ok=True)
    (root / name).symlink_to(outside / "tokens.json")
    text = f"not following symbolic link {root}/{name}: its target lies outside the project directory"
    assert launch_error(bindings, root, context) == "Exception: " + text
    assert capfd.readouterr().out == PROGRESS + f"inspecting error from {stage}: {text}\n"
    assert uploads(platform) == []


def test_documents_linked_inside_the_project(bindings, platform, context, tmp_path, capfd):
    root = make_project(tmp_path / "p", {"docs/manifest.yaml": MANIFEST, "docs/models.yaml": "models: []\n"},
                        manifest=None)
    (root / "manifest.yaml").symlink_to("docs/manifest.yaml")
    (root / "models.yaml").symlink_to(root / "docs/models.yaml")
    bindings.launch_data_product_from_path(str(root), False, context)
    assert capfd.readouterr().out.endswith("Data product deployed with NAME orders-dev\n")
    _, form = the_form(platform)
    documents = {n: c for n, _, _, c in form[5:]}
    assert documents == {"manifest.yaml": MANIFEST.encode(), "deployment-spec.yaml": SPEC.encode(),
                         "models.yaml": b"models: []\n"}


def test_dangling_requirements_link_is_left_alone(bindings, platform, context, tmp_path, capfd):
    # The stand-in is made only where no entry of any kind is: never through the user's link, and
    # the link itself stays.
    nowhere = tmp_path / "outside" / "requirements.txt"
    nowhere.parent.mkdir()
    root = make_project(tmp_path / "p")
    (root / "requirements.txt").symlink_to(nowhere)
    bindings.launch_data_product_from_path(str(root), False, context)
    capfd.readouterr()
    assert not nowhere.exists()
    assert os.readlink(root / "requirements.txt") == str(nowhere)
    _, form = the_form(platform)
    assert "requirements.txt" not in bundle_of(form).namelist()


def test_argument_errors(bindings, platform, context, tmp_path):
    root = make_project(tmp_path / "p")
    with pytest.raises(TypeError, match="^argument 'path': 'PosixPath' object cannot be converted to 'PyString'$"):
        bindings.launch_data_product_from_path(root, False, context)
    with pytest.raises(TypeError, match="^argument 'debug_mode': 'int' object cannot be converted to 'PyBool'$"):
        bindings.launch_data_product_from_path(str(root), 1, context)
    with pytest.raises(TypeError):
        bindings.launch_data_product_from_path(str(root))
    assert platform.requests() == []


# The child sets Python's own Ctrl-C handler itself: a process started in the background by a
# non-interactive shell inherits SIGINT ignored, and Python then keeps it ignored, so that a test
# run started that way would see no interrupt at all.
INTERRUPTED_LAUNCH = """
import os, resource, signal, sys, time
signal.signal(signal.SIGINT, signal.default_int_handler)
import kvt.core._bindings as b
ctx = b.AuthenticationContext.try_default(id_token="t")
def bytes_read():
    with open("/proc/self/io") as io:
        return int(next(line for line in io if line.startswith("rchar:")).split()[1])
print("ready", flush=True)
start = resource.getrusage(resource.RUSAGE_SELF)
read_before = bytes_read()
try:
    b.launch_data_product_from_path(sys.argv[1], False, ctx)
    print("returned", flush=True)
except BaseException as e:
    print("raised", type(e).__name__, flush=True)
end = resource.getrusage(resource.RUSAGE_SELF)
print("read", bytes_read() - read_before, flush=True)
print("cpu", end.ru_utime + end.ru_stime - start.ru_utime - start.ru_stime, flush=True)
"""


def run_launch_process(platform, root):
    env = dict(os.environ)
    return subprocess.Popen([sys.executable, "-c", INTERRUPTED_LAUNCH, str(root)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=env)


def test_interrupt_during_upload(platform, tmp_path):
    root = make_project(tmp_path / "p")
    platform.image(hold=20)
    proc = run_launch_process(platform, root)
    try:
        for _ in range(400):
            if uploads(platform):
                break
            time.sleep(0.05)
        assert uploads(platform), "the upload never arrived"
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=15)
    finally:
        proc.kill()
    assert "raised KeyboardInterrupt" in out
    assert "Data product deployed" not in out
    assert not (root / "requirements.txt").exists()


def test_interrupt_while_packing(platform, tmp_path):
    # Ctrl-C while a large file is packed ends the launch with KeyboardInterrupt long before the
    # file has been read through; no request goes out.
    size = 3 * 1024 * MiB
    root = make_project(tmp_path / "p")
    with open(root / "large.bin", "wb") as f:
        f.truncate(size)
    proc = run_launch_process(platform, root)
    try:
        for line in proc.stdout:
            if "Deploying data product" in line:
                break
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=120)
    finally:
        proc.kill()
    assert "raised KeyboardInterrupt" in out, (out, err)
    read = int(out.split("read ")[1].split()[0])
    assert read < size // 4, read
    assert uploads(platform) == []
    assert not (root / "requirements.txt").exists()


def test_waiting_for_the_build_does_not_spin(platform, tmp_path):
    # While the platform builds, the launch waits in poll() between signal checks: a wait of three
    # seconds costs a small fraction of a second of processor time, not three.
    root = make_project(tmp_path / "p")
    platform.image(hold=3)
    proc = run_launch_process(platform, root)
    out, err = proc.communicate(timeout=60)
    assert "returned" in out, err
    cpu = float(out.split("cpu ")[1])
    print(f"processor time during a 3 s launch: {cpu:.3f} s")
    assert cpu < 1.5, cpu
