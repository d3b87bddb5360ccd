"""Text the platform sends, as the system shows it: control characters in printed lines escaped
(a name cannot clear the screen or retitle the window), and an answer quoted in an error text only
up to 64 KiB, with a note of how many bytes were left out."""

import pytest

from test_launch import make_project
from test_personal_access_token import cli_home  # noqa: F401

HOSTILE = "\x1b[2J\x1b]0;PWNED\x07\r\u009b31m\x7f\tend"
SHOWN = "\\x1b[2J\\x1b]0;PWNED\\x07\\x0d\\x9b31m\\x7f\tend"
QUOTE_LIMIT = 64 * 1024
FIFTY_MB = 50_000_000


def checked_promise(name, result):
    data = {"start": "s", "end": "e", "result": result, "type": "promise", "output": None, "name": name}
    return {"type": "CheckedPromise", "timestamp": "t", "id": "0190a5e4-1c2b-7d3e-8f40-123456789abc",
            "content": {"type": "CheckedPromise", "data": data}}


def no_raw_controls(text):
    return not any(c in text for c in "\x1b\x07\r\u009b\x7f")


def test_launch_shows_the_platform_name_escaped(bindings, platform, context, tmp_path, capfd):
    platform.image(body={"status": "SUCCEEDED", "fullName": HOSTILE})
    bindings.launch_data_product_from_path(str(make_project(tmp_path / "p")), False, context)
    out, err = capfd.readouterr()
    assert out.endswith("Data product deployed with NAME " + SHOWN + "\n")
    assert no_raw_controls(out + err)


def test_promise_lines_show_the_event_text_escaped(bindings, platform, context, capfd):
    platform.dataplane(events=[{"status": 200, "body": [checked_promise(HOSTILE, HOSTILE), checked_promise("p", "PASS")]}])
    bindings.dp_promise_status("orders", "p", timeout_secs=0, authentication_context=context)
    out, _ = capfd.readouterr()
    lines = out.splitlines()
    # The name goes through its debug quoting first (which writes \u{1b}, \r and \u{7f} its own
    # way); the result is shown as sent, its control characters escaped.
    assert lines[2] == ('Checking CheckedPromise event name=Some("\\u{1b}[2J\\u{1b}]0;PWNED\\u{7}\\r\\x9b31m\\u{7f}\\tend")'
                        " result=" + SHOWN)
    assert no_raw_controls(out)


def test_personal_access_token_lines_escaped(bindings, platform, cli_home, capfd):  # noqa: F811
    created = {"id": "i", "name": "ci" + HOSTILE, "value": "pat" + HOSTILE}
    platform.graphql(body={"data": {"addPersonalAccessToken": created}})
    # Python gets the token as the platform sent it; only the printed lines are escaped.
    assert bindings.create_personal_access_token("ci", expires="30d") == "pat" + HOSTILE
    out, _ = capfd.readouterr()
    assert out.startswith("Created personal access token ci" + SHOWN + "\n")
    assert out.endswith("Token: pat" + SHOWN + "\n")
    assert no_raw_controls(out)


def raised(call):
    with pytest.raises(Exception) as e:
        call()
    assert type(e.value) is Exception
    return str(e.value)


def bounded(text):
    """An answer as the error texts quote it: the first 64 KiB, cut at a character's start."""
    data = text.encode()
    if len(data) <= QUOTE_LIMIT:
        return text
    cut = QUOTE_LIMIT
    while data[cut] & 0xC0 == 0x80:
        cut -= 1
    return data[:cut].decode() + f"... ({len(data) - cut} more bytes)"


def fifty_megabytes(unit="x"):
    """An answer's filler of about 50 MB (as the fake platform builds it) and the text it makes."""
    times = FIFTY_MB // len(unit.encode())
    return {"text": unit, "times": times}, unit * times


# One error answer of about 50 MB for each path that quotes an answer in its error text: the
# text is the fixed part, the first 64 KiB of the quoted part and the count of what was left out.
@pytest.mark.parametrize("path, unit", [
    ("launch", "x"),
    # Three-byte characters: the cut falls inside one and moves back to its start.
    ("launch", "\u20ac"),
    ("graphql-errors", "x"),
])
def test_large_error_answers_are_quoted_up_to_the_bound(bindings, platform, context, tmp_path, capfd, path, unit):
    fill, filled = fifty_megabytes(unit)
    if path == "launch":
        platform.image(status=500, body="@FILL@", text=True, type="text/plain; charset=utf-8", fill=fill)
        root = make_project(tmp_path / "p")
        text = raised(lambda: bindings.launch_data_product_from_path(str(root), False, context))
        expected = "Exception: image build failed: server responded with status code 500: " + bounded(filled)
    else:
        platform.graphql(body={"data": None, "errors": [{"message": "@FILL@"}]}, fill=fill)
        with pytest.raises(Exception) as e:
            bindings.get_infra_profiles(authentication_context=context)
        text = str(e.value)
        listed = f'[Error {{ message: "{filled}", locations: None, path: None, extensions: None }}]'
        expected = "GraphQL operation returned errors: " + bounded(listed)
    assert len(text) < QUOTE_LIMIT + 200
    assert text == expected
    assert no_raw_controls(capfd.readouterr().out)


def test_large_data_plane_answer_is_quoted_up_to_the_bound(bindings, platform, context):
    # The reader's message quotes the unknown state: it reaches the error text up to the bound.
    fill, filled = fifty_megabytes()
    platform.dataplane(status=[{"status": 200, "body": {"state": "@FILL@"}, "fill": fill}])
    text = raised(lambda: bindings.dp_status_check("orders", authentication_context=context))
    prefix = "error in JSON reader: "
    assert text.startswith(prefix)
    quoted, note = text[len(prefix):].rsplit("... (", 1)
    assert quoted == ("unknown variant `" + filled)[:QUOTE_LIMIT]
    assert note.endswith(" more bytes)")
    assert int(note.split()[0]) > FIFTY_MB - QUOTE_LIMIT


def test_large_token_creation_refusal_is_quoted_up_to_the_bound(bindings, platform, cli_home):  # noqa: F811
    fill, filled = fifty_megabytes()
    platform.graphql(body={"data": None, "errors": [{"message": "@FILL@"}]}, fill=fill)
    text = raised(lambda: bindings.create_personal_access_token("ci", expires="30d"))
    assert text == bounded("<query>:0:0: " + filled)
