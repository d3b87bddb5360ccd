"""The examples of the README's "Using it" section, run as a reader would run them: each Python
block in a fresh interpreter, its output compared with the text block that follows it; the platform
example with the README's config.yaml pointed at the fake platform."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

from platform_support import ENV

README = pathlib.Path(__file__).parents[2] / "README.md"
LOADING = re.compile(r"Loading kvt\.core v[0-9.]+\n")


def using_it_blocks():
    """The fenced blocks of the section, as (language, text) in their order."""
    text = README.read_text(encoding="utf-8")
    section = text.split("\n## Using it\n", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"^```(\w+)\n(.*?)^```$", section, flags=re.S | re.M)


def run_example(code, cli_home):
    env = {k: v for k, v in os.environ.items() if k not in ENV and k != "PYTHONSTARTUP"}
    env["KVT_CLI_HOME"] = str(cli_home)
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    loading = LOADING.match(done.stdout)
    assert loading, done.stdout
    return done.stdout[loading.end():]


def test_the_section_holds_three_python_examples():
    assert [lang for lang, _ in using_it_blocks()] == ["python", "text", "python", "text", "yaml", "python"]


@pytest.mark.parametrize("index", [0, 2])
def test_offline_examples_print_what_the_readme_shows(tmp_path, index):
    blocks = using_it_blocks()
    (_, code), (_, shown) = blocks[index], blocks[index + 1]
    assert run_example(code, tmp_path) == shown


def test_platform_example_against_a_configured_platform(platform_server, tmp_path):
    platform_server.reset()
    blocks = using_it_blocks()
    config, code = blocks[4][1], blocks[5][1]
    assert "url: https://api.example.com\n" in config
    # The platform's API host on the fake server's port: *.localhost is the loopback address.
    (tmp_path / "config.yaml").write_text(
        config.replace("https://api.example.com", f"http://api.localhost:{platform_server.port}"), encoding="utf-8")
    assert run_example(code, tmp_path) == "logs of sales//orders debug=false framework=true\nété\n"
    (request,) = [r for r in platform_server.requests("api.") if r["path"] == "/graphql"]
    assert ["x-korvanta-token", "kvt-pat-example"] in request["headers"]
