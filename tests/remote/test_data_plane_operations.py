"""The platform functions that talk to a running data product's own API: the status check, the
promise check, the fetch and the output credentials."""

import json

import pytest

from platform_support import TOKEN, header

DP = "http://dp.example.test"
STATUS_QUERY = "include_reason=false&include_details=false&include_run_stats=false&include_rpc_drivers=false"


def dp_requests(platform):
    return platform.requests("dp.")


def raised(call, kind=Exception):
    with pytest.raises(kind) as e:
        call()
    assert type(e.value) is kind
    return str(e.value)


def checked_promise(name, result, kind="CheckedPromise"):
    data = {"start": "s", "end": "e", "result": result, "type": "promise", "output": None}
    if kind == "CheckedExpectation":
        data["input"] = {"type": "source", "service": "svc"}
    if name is not None:
        data["name"] = name
    return {"type": kind, "timestamp": "t", "id": "0190a5e4-1c2b-7d3e-8f40-123456789abc",
            "content": {"type": kind, "data": data}}


def answer(body, status=200):
    return {"status": status, "body": body}


# --- full names -----------------------------------------------------------------------------------

@pytest.mark.parametrize("name, environment, message", [
    ("", None, "Invalid data product name: , must not be empty"),
    ("", "dev", "Invalid data product name: , must not be empty"),
    ("a//b", None, "Invalid data product name: a//b, must not contain the `//` sequence"),
    ("orders", "d//v", "Invalid environment name: d//v, must not contain the `//` sequence"),
])
@pytest.mark.parametrize("function", ["dp_status_check", "dp_promise_status"])
def test_name_checks(bindings, platform, context, capfd, function, name, environment, message):
    args = (name, "promise") if function == "dp_promise_status" else (name,)
    call = getattr(bindings, function)
    assert raised(lambda: call(*args, environment=environment, authentication_context=context)) == message
    assert capfd.readouterr() == ("", "")
    assert platform.requests() == []


@pytest.mark.parametrize("name, environment, shown", [
    ("orders", "dev", "orders-dev"),
    ("orders", "", "orders"),
    ("orders", None, "orders"),
    ("  ", None, "  "),
])
def test_status_names(bindings, platform, context, capfd, name, environment, shown):
    bindings.dp_status_check(name, environment, authentication_context=context)
    address = DP + "/" + shown.replace(" ", "%20")
    assert capfd.readouterr().out == f"Checking status of data product: {shown} at {address}\n"
    (request,) = dp_requests(platform)
    assert request["path"] == "/" + shown.replace(" ", "%20") + "/api/v1/status?" + STATUS_QUERY
    assert header(request, "Authorization") == "Bearer " + TOKEN


# --- status check ---------------------------------------------------------------------------------

@pytest.mark.parametrize("condition, state, message", [
    (None, "STARTED", None),
    (None, "RUNNING", None),
    (None, "FAILED", "Data product failed to start"),
    ("started", "STARTED", None),
    ("started", "RUNNING", "Data product is not yet in the expected state (current: Running)"),
    ("Started", "FAILED", "Data product failed to start"),
    ("running", "STARTED", "Data product is not yet in the expected state (current: Started)"),
    ("RUNNING", "RUNNING", None),
    ("failed", "FAILED", None),
    ("FAILED", "RUNNING", "Data product is not yet in the expected state (current: Running)"),
])
def test_exit_conditions(bindings, platform, context, condition, state, message):
    platform.dataplane(status=[answer({"state": state, "awaiting_provision": None, "extra": 1})])
    call = lambda: bindings.dp_status_check("orders", None, None, condition, context)  # noqa: E731
    if message is None:
        assert call() is None
    else:
        assert raised(call) == message
    assert len(dp_requests(platform)) == 1


@pytest.mark.parametrize("condition", ["Done", " running", ""])
def test_invalid_exit_condition(bindings, platform, context, capfd, condition):
    assert raised(lambda: bindings.dp_status_check("orders", exit_condition=condition,
                                                   authentication_context=context)) == "Invalid exit condition: " + condition
    assert capfd.readouterr().out == f"Checking status of data product: orders at {DP}/orders\n"
    assert dp_requests(platform) == []


@pytest.mark.parametrize("answers, timeout, message, requests", [
    ([answer("missing", 404)], None, "error in response: status code 404 Not Found", 1),
    ([answer("no", 403)], None, "error in response: status code 403 Forbidden", 1),
    ([answer({"status": "RUNNING"})], None,
     "error in JSON reader: missing field `state` at line 1 column 21", 1),
    ([answer("busy", 503)], 0, "error in response: status code 503 Service Unavailable", 1),
    # Transient failures are tried again (after 0.5 s).
    ([answer("busy", 503), answer({"state": "RUNNING"})], None, None, 2),
    ([answer("slow down", 429), answer({"state": "STARTED"})], 10, None, 2),
])
def test_status_request_failures(bindings, platform, context, answers, timeout, message, requests):
    platform.dataplane(status=answers)
    call = lambda: bindings.dp_status_check("orders", timeout_secs=timeout, authentication_context=context)  # noqa: E731
    if message is None:
        assert call() is None
    else:
        assert raised(call) == message
    assert len(dp_requests(platform)) == requests


def test_status_argument_errors(bindings, platform, context, capfd):
    with pytest.raises(OverflowError):
        bindings.dp_status_check("orders", timeout_secs=-1, authentication_context=context)
    with pytest.raises(OverflowError):
        bindings.dp_status_check("orders", timeout_secs=2**64, authentication_context=context)
    with pytest.raises(TypeError, match="^argument 'timeout_secs': "):
        bindings.dp_status_check("orders", timeout_secs="5", authentication_context=context)
    with pytest.raises(TypeError, match="^argument 'data_product': 'NoneType' object cannot be converted to 'PyString'$"):
        bindings.dp_status_check(None)
    with pytest.raises(TypeError):
        bindings.dp_promise_status("orders")
    assert capfd.readouterr() == ("", "")
    assert platform.requests() == []


def test_status_index_objects(bindings, platform, context):
    class Seconds:
        def __index__(self):
            return 0

    platform.dataplane(status=[answer("busy", 500)])
    assert raised(lambda: bindings.dp_status_check("orders", timeout_secs=Seconds(), authentication_context=context)) == (
        "error in response: status code 500 Internal Server Error")
    assert len(dp_requests(platform)) == 1


# --- promise check --------------------------------------------------------------------------------

def test_promise_found_in_first_poll(bindings, platform, context, capfd):
    platform.dataplane(events=[answer([
        {"type": "RunStarted", "timestamp": "t", "id": "0190a5e4-1c2b-7d3e-8f40-123456789abc",
         "content": {"type": "RunStarted", "data": {"task_id": "0190a5e4-1c2b-7d3e-8f40-123456789abd"}}},
        checked_promise("other", "PASS"),
        checked_promise("orders_fresh", "PASS"),
        checked_promise("orders_fresh", "PASS"),
    ])])
    assert bindings.dp_promise_status("orders", "orders_fresh", "dev", authentication_context=context) is None
    assert capfd.readouterr().out == (
        f"Checking Promise status of data product: orders-dev at {DP}/orders-dev\n"
        "Received events 4\n"
        'Checking CheckedPromise event name=Some("other") result=PASS\n'
        'Checking CheckedPromise event name=Some("orders_fresh") result=PASS\n')
    (request,) = dp_requests(platform)
    assert request["path"] == "/orders-dev/api/v1/events"


@pytest.mark.parametrize("result", ["pass", "Pass", "SUCCESS", "success"])
def test_promise_passing_results(bindings, platform, context, result):
    platform.dataplane(events=[answer([checked_promise("p", result)])])
    assert bindings.dp_promise_status("orders", "p", timeout_secs=0, authentication_context=context) is None


@pytest.mark.parametrize("events, lines", [
    ([checked_promise("p", "passed"), checked_promise("p", "fail"), checked_promise("p", "pass ")],
     ['name=Some("p") result=passed', 'name=Some("p") result=fail', 'name=Some("p") result=pass ']),
    ([checked_promise(None, "PASS")], ["name=None result=PASS"]),
    ([checked_promise("P", "PASS")], ['name=Some("P") result=PASS']),
    ([checked_promise('a"b\\c\td\n\x01é', "PASS")], ['name=Some("a\\"b\\\\c\\td\\n\\u{1}é") result=PASS']),
    ([checked_promise("p", "PASS", kind="CheckedExpectation")], []),
    ([], []),
])
def test_promise_not_found(bindings, platform, context, capfd, events, lines):
    platform.dataplane(events=[answer(events)])
    # With a time limit of 0 one poll is made and then the wait ends.
    assert raised(lambda: bindings.dp_promise_status("orders", "p", timeout_secs=0, authentication_context=context)) == (
        "No checked_promise event found in the data product events")
    out = capfd.readouterr().out.splitlines()
    assert out[1:] == [f"Received events {len(events)}"] + ["Checking CheckedPromise event " + line for line in lines]
    assert len(dp_requests(platform)) == 1


def test_empty_promise_name_never_matches_a_nameless_check(bindings, platform, context):
    platform.dataplane(events=[answer([checked_promise(None, "PASS")])])
    with pytest.raises(Exception, match="No checked_promise event found"):
        bindings.dp_promise_status("orders", "", timeout_secs=0, authentication_context=context)


def test_promise_polls_until_it_passes(bindings, platform, context, capfd):
    # The second poll comes five seconds after the first.
    platform.dataplane(events=[answer([checked_promise("p", "fail")]), answer([checked_promise("p", "pass")])])
    assert bindings.dp_promise_status("orders", "p", timeout_secs=60, authentication_context=context) is None
    assert capfd.readouterr().out.count("Received events 1\n") == 2
    assert len(dp_requests(platform)) == 2


@pytest.mark.parametrize("answers, message", [
    ([answer("gone", 404)], "error in response: status code 404 Not Found"),
    ([answer([{"type": "Nope"}])], None),
])
def test_promise_request_failures(bindings, platform, context, capfd, answers, message):
    platform.dataplane(events=answers)
    text = raised(lambda: bindings.dp_promise_status("orders", "p", authentication_context=context))
    if message is not None:
        assert text == message
    else:
        assert text.startswith("error in JSON reader: ")
    assert capfd.readouterr().out == f"Checking Promise status of data product: orders at {DP}/orders\n"
    assert len(dp_requests(platform)) == 1


def nested(kind, levels):
    """`levels` arrays or objects, each inside the one before."""
    if kind == "array":
        return "[" * levels + "]" * levels
    return '{"a":' * levels + "null" + "}" * levels


def event_with(key, kind, levels, where="event"):
    """A passing promise check whose event (or whose payload) holds `nested(kind, levels)` under
    `key`, the first key of that object; the list itself is the first level, the event the second."""
    event = checked_promise("p", "PASS")
    if where == "payload":
        rest = json.dumps(event["content"]["data"])[1:]
        content = '{"type":"CheckedPromise","data":{"' + key + '":' + nested(kind, levels) + "," + rest + "}"
        return '[{"content":' + content + "," + json.dumps({k: v for k, v in event.items() if k != "content"})[1:] + "]"
    return '[{"' + key + '":' + nested(kind, levels) + "," + json.dumps(event)[1:] + "]"


# Arrays and objects nest at most 127 levels deep in an event list, also in values that no record
# keeps: the 128th opening bracket is refused where it stands. Under the key "x" of an event the
# first nested bracket is the third level; under "x" of the event's payload, the fifth.
@pytest.mark.parametrize("kind, width", [("array", 1), ("object", 5)])
@pytest.mark.parametrize("where, first_level", [("event", 3), ("payload", 5)])
def test_event_list_nesting_limit_holds_under_unknown_keys(bindings, platform, context, kind, width, where,
                                                            first_level):
    deepest = 127 - first_level + 1
    last_accepted = event_with("x", kind, deepest, where)
    platform.dataplane(events=[answer(last_accepted) | {"text": True},
                               answer(event_with("x", kind, deepest + 1, where)) | {"text": True},
                               answer(event_with("x", kind, 100_000, where)) | {"text": True}])
    call = lambda: bindings.dp_promise_status("orders", "p", timeout_secs=0, authentication_context=context)  # noqa: E731
    assert call() is None
    # columns count the bytes read: one past the refused bracket
    column = last_accepted.index('"x":') + len('"x":') + (128 - first_level) * width + 1
    refused = f"error in JSON reader: recursion limit exceeded at line 1 column {column}"
    assert raised(call) == refused
    assert raised(call) == refused


# --- fetch ----------------------------------------------------------------------------------------

def port(name, service, **extra):
    return {"name": name, "infra_profile_name": "prof", "infra_service_name": service, "model_names": [],
            "models": [], **extra}


def test_fetch(bindings, platform, context):
    platform.dataplane(outputs=[answer({"model_names": ["m"], "models": [{"name": "m", "metadata": {"k": 1}}],
                                        "ports": [port("a", "alpha"), port("b", "beta", promises=None),
                                                  port("a", "alpha")]})])
    product = bindings.data_product_get("orders", context)
    assert [(o.name, o.context) for o in product.outputs] == [("a", None), ("b", None), ("a", None)]
    assert sorted((s.name, s.driver) for s in product.services) == [("alpha", "alpha"), ("beta", "beta")]
    (request,) = dp_requests(platform)
    assert (request["method"], request["path"]) == ("GET", "/orders/api/v1/outputs")
    assert header(request, "Authorization") == "Bearer " + TOKEN


def test_fetch_empty(bindings, platform, context):
    product = bindings.data_product_get("orders", authentication_context=context)
    assert (product.outputs, product.services) == ([], [])


@pytest.mark.parametrize("argument, path", [
    ("HTTP://DP.Example.TEST:80/orders", "/orders/api/v1/outputs"),
    # Serialised as "http://dp.example.test/": the base path is ".../" + "/api".
    ("http://dp.example.test", "//api/v1/outputs"),
    ("http://dp.example.test/a b", "/a%20b/api/v1/outputs"),
    # A name that holds the domain separator stays one path segment of the address.
    ("sales//orders", "/sales%2F%2Forders/api/v1/outputs"),
])
def test_fetch_addresses(bindings, platform, context, argument, path):
    bindings.data_product_get(argument, context)
    (request,) = dp_requests(platform)
    assert request["path"] == path


@pytest.mark.parametrize("argument, message", [
    ("://dp.example.test", "relative URL without a base"),
    ("http://", "empty host"),
    ("https://", "empty host"),
    ("http://dp.example.test:99999/x", "invalid port number"),
    ("http://[::1/x", "invalid IPv6 address"),
    ("http://a b/x", "invalid domain character"),
])
@pytest.mark.parametrize("function", ["data_product_get", "get_access_credentials"])
def test_bad_addresses(bindings, platform, context, function, argument, message):
    call = getattr(bindings, function)
    args = (argument, "out") if function == "get_access_credentials" else (argument,)
    assert raised(lambda: call(*args, authentication_context=context)) == message
    assert platform.requests() == []


@pytest.mark.parametrize("answers, message", [
    ([answer("busy", 503), answer({"model_names": [], "models": [], "ports": []})],
     "error in response: status code 503 Service Unavailable"),
    ([answer({"model_names": [], "models": []})], "error in JSON reader: missing field `ports` at line 1 column 33"),
    ([{"status": 200, "body": "{}", "text": True, "type": "text/plain"}], None),
])
def test_fetch_failures(bindings, platform, context, answers, message):
    platform.dataplane(outputs=answers)
    text = raised(lambda: bindings.data_product_get("orders", context))
    if message is not None:
        assert text == message
    assert len(dp_requests(platform)) == 1  # never retried


# --- output credentials ---------------------------------------------------------------------------

def connected(details):
    return answer({"status": "connected", "infra_profile_name": "p", "infra_service_name": "s",
                   "leased_credential": {"type": "database", "details": details, "ttl": None}})


MODEL = {"name": "m", "fields": [{"name": "c", "data_type": "int32"}]}


@pytest.mark.parametrize("details", [
    {"type_hint": "postgres", "data": {"host": "h"}, "models": [{"model": MODEL}], "unknown": [1]},
    ["postgres", {"host": "h"}, [{"model": MODEL, "encryption": "aes"}]],
])
def test_credentials(bindings, platform, context, capfd, details):
    platform.dataplane(connect=[connected(details)])
    credentials = bindings.get_access_credentials("sales//orders", "a b/c", context)
    assert type(credentials) is bindings.ContextData
    assert (credentials.type_hint, credentials.data, list(credentials.models)) == ("postgres", {"host": "h"}, ["m"])
    assert credentials.attributes == {}
    (request,) = dp_requests(platform)
    assert (request["method"], request["path"], request["body"]) == (
        "POST", "/sales%2F%2Forders/api/v1/outputs/a+b%2Fc/connect", "{}")
    assert capfd.readouterr() == ("", "")


PREFIX = "credential details not in ContextData format, falling back to raw details (older kernel?): "


@pytest.mark.parametrize("details, warning", [
    ({"type_hint": "t", "data": {"password": "hunter2"}}, "missing field `models`"),
    ({"data": {}, "models": []}, "missing field `type_hint`"),
    (None, "invalid type: null, expected struct ContextData"),
    ("hunter2", "invalid type: string, expected struct ContextData"),
    ({"type_hint": 7, "data": "hunter2", "models": []}, "invalid type: integer, expected a string"),
    ({"type_hint": "hunter2", "data": 1, "models": "hunter2"}, "invalid type: string, expected a sequence"),
    ({"type_hint": "t", "data": 1, "models": [{"model": {"name": "hunter2", "fields": "hunter2"}}]},
     "invalid type: string, expected a sequence"),
    # A data type the reader does not know is named by its kind, not by its text.
    ({"type_hint": "t", "data": 1, "models": [{"model": {"name": "m", "fields": [{"name": "c", "data_type": "HUNTER2"}]}}]},
     "invalid conversion type: string not supported"),
    (["hunter2", 1], "invalid length 2, expected struct ContextData with 3 elements"),
    (["hunter2", 1, [], 4], "invalid length 4, expected fewer elements in array"),
])
def test_credential_fallback(bindings, platform, context, capfd, details, warning):
    platform.dataplane(connect=[connected(details)])
    credentials = bindings.get_access_credentials("orders", "out", context)
    assert (credentials.type_hint, list(credentials.models)) == ("", [])
    err = capfd.readouterr().err
    assert err == PREFIX + warning + "\n"
    # The details hold secrets: the warning names keys and kinds, never a value.
    assert "hunter2" not in err


def connected_text(details_text):
    """A connected answer whose details are the JSON text given (where a key may repeat)."""
    return {"status": 200, "text": True,
            "body": '{"status": "connected", "infra_profile_name": "p", "infra_service_name": "s", '
                    '"leased_credential": {"type": "database", "details": ' + details_text + ', "ttl": null}}'}


@pytest.mark.parametrize("details, key", [
    ('{"type_hint": "t", "type_hint": "hunter2", "data": {"user": "u"}, "models": []}', "type_hint"),
    ('{"type_hint": "t", "data": {"user": "u"}, "data": {"user": "hunter2"}, "models": []}', "data"),
    ('{"type_hint": "t", "data": {"user": "u"}, "models": [], "models": []}', "models"),
])
def test_credential_details_with_a_repeated_member(bindings, platform, context, capfd, details, key):
    # A member given twice is refused, whichever value would win: the caller gets the raw details.
    platform.dataplane(connect=[connected_text(details)])
    credentials = bindings.get_access_credentials("orders", "out", context)
    assert (credentials.type_hint, list(credentials.models)) == ("", [])
    assert credentials.data == json.loads(details)
    err = capfd.readouterr().err
    assert err == PREFIX + f"duplicate field `{key}`\n"


def test_credential_data_with_a_repeated_key_is_read(bindings, platform, context, capfd):
    # Only the three members are checked: inside `data` the last value of a key holds.
    platform.dataplane(connect=[connected_text('{"type_hint": "t", "data": {"user": "u", "user": "v"}, "models": []}')])
    credentials = bindings.get_access_credentials("orders", "out", context)
    assert (credentials.type_hint, credentials.data) == ("t", {"user": "v"})
    assert capfd.readouterr().err == ""


def test_credential_details_kept_as_given(bindings, platform, context):
    # The fallback hands out the whole details unchanged.
    details = {"type_hint": "t", "data": 5, "user": "u", "password": "p"}
    platform.dataplane(connect=[connected(details)])
    assert bindings.get_access_credentials("orders", "out", context).data == details
    # Data of any kind reads; a number is no configuration dict, which Python learns on access.
    platform.dataplane(connect=[connected({"type_hint": "t", "data": 5, "models": []})])
    credentials = bindings.get_access_credentials("orders", "out", context)
    assert credentials.type_hint == "t"
    with pytest.raises(TypeError):
        credentials.data  # noqa: B018


@pytest.mark.parametrize("body, message", [
    ({"status": "approval_pending", "message": "m", "form_data": None, "leased_credential": 1},
     "Approval is required before access can be granted"),
    ({"status": "unsupported"}, "Unsupported connection response type"),
    ({"status": "other"}, "Failed to connect to output port: error in JSON reader: "
                          "data did not match any variant of untagged enum OutputConnectResponse"),
])
def test_credential_answers(bindings, platform, context, body, message):
    platform.dataplane(connect=[answer(body)])
    assert raised(lambda: bindings.get_access_credentials("orders", "out", context)).startswith(message)


def test_credential_request_failure(bindings, platform, context):
    platform.dataplane(connect=[answer("down", 500), connected({"type_hint": "t", "data": {}, "models": []})])
    assert raised(lambda: bindings.get_access_credentials("orders", "out", context)) == (
        "Failed to connect to output port: error in response: status code 500 Internal Server Error")
    assert len(dp_requests(platform)) == 1
    with pytest.raises(TypeError, match="^argument 'output_name': 'NoneType' object cannot be converted to 'PyString'$"):
        bindings.get_access_credentials("orders", None, context)
