"""A fake platform server for the C++ tests: listens on 127.0.0.1, prints "PORT <n>" once it is
ready, and answers with scripted behaviours chosen by the path and query:

  /echo                  the request itself as JSON {method, path, headers, body}
  /status/<code>         that status, with ?reason=<phrase> as its reason phrase
  /answer                ?status=&type=&body= as given (a token endpoint answer, a wrong type...)
  /redirect              ?to=<url>&status=<3xx>
  /loop                  a redirect to itself
  /sidecar               a sidecar's answer whose token is only in the body (?mode=bad: unusable)
  /token                 an OAuth 2.0 client-credentials token endpoint (checks the request);
                         ?per_connection: the token ends in the port of the client's end
  /graphql, /api/...     GraphQL over POST, validated against a small schema with graphql-core
                         (?mode=canned: the answer last given to /_canned)
  /auth/...              an OAuth 2.0 authorisation server: .../oauth2/device/clientid,
                         .../oauth2/device/code, .../oauth2/device/token, .../oauth2/token and the
                         verification page .../verify, which approves the pending device codes;
                         /_oauth sets its behaviour (see OAUTH_DEFAULTS)
  /drop                  closes the connection without an answer
  /stall                 announces a body and stops sending it
  /hang                  never answers
  /sized                 ?bytes=<n>: a body of exactly n bytes
  /endless               a chunked body that never ends (it gives up after 2 GiB or 60 s)
  /dp/<answer>/...       a data plane: whatever follows, the answer its first segment gives as a
                         form-encoded query: status=&type=&body=&reason= (type "-": no Content-Type)
  host dp.<domain>, or kvt.<domain> with /dp/...
                         a scripted data plane: POST /_dataplane {"GET /v1/status": [answer, ...]}
                         queues answers per endpoint (the last one repeats); an answer is
                         {status, body (JSON value, or text with "text": true), type, hold,
                         endless (true: a chunked body that never ends), headers ([[name, value]]),
                         fill ({"text", "times"}: every "@FILL@" in the body replaced by the text
                         repeated, for answers too large to send through the control requests)}
  /image                 the launch endpoint: parses the multipart form with the email package and
                         logs its parts; POST /_image {status, body, hold} sets the answer
  /_graphql              POST {status, body, ...}: every later GraphQL request (after validation)
                         gets this scripted answer; an empty body restores the schema's own answers
  /_log, /_connections, /_reset   what the server saw (requests with the client's port, accepted
                                  connections)

Options: --port <n>; --tls CERT KEY (https); --plain-too (with --tls: plain HTTP on the same port).
"""

import argparse
import base64
import json
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import email.parser
import email.policy

from graphql import GraphQLError, build_schema, graphql_sync, parse, validate

SCHEMA = build_schema(
    """
    type Query {
      ping: String!
      infraProfile(name: String!): InfraProfile
      infraProfiles(name: String, domain: String): [Profile]
      dataProductLogs(fullName: String!, debug: Boolean!, includeFramework: Boolean): String
    }
    type InfraProfile { name: String! services: [String!]! }
    type Profile { metadata: ProfileMetadata! spec: ProfileSpec! }
    type ProfileMetadata { name: String! domain: String }
    type ProfileSpec { description: String! services: [ProfileService] }
    type ProfileService { name: String driver: String attributes: [Attribute] }
    type Attribute { key: String! value: String! }
    input AddPersonalAccessTokenInput { description: String expires: String! name: String! }
    type PersonalAccessToken { id: ID! name: String! value: String }
    input RemoveDataProductInput { fullName: String! }
    type RemovedDataProduct { fullName: String! }
    type Mutation {
      addPersonalAccessToken(input: AddPersonalAccessTokenInput!): PersonalAccessToken!
      removeDataProduct(input: RemoveDataProductInput!): RemovedDataProduct!
    }
    """
)

PROFILES = [
    {"metadata": {"name": "small", "domain": "sales"},
     "spec": {"description": "Small", "services": [
         {"name": "spark", "driver": "kvt:spark:1", "attributes": [{"key": "cores", "value": "2"}]}]}},
    {"metadata": {"name": "small", "domain": None}, "spec": {"description": "Root small", "services": None}},
]


def infra_profiles(info, name=None, domain=None):
    return [p for p in PROFILES
            if (name is None or p["metadata"]["name"] == name) and (domain is None or p["metadata"]["domain"] == domain)]


def remove_data_product(info, input):
    if input["fullName"].startswith("unknown"):
        raise GraphQLError("Unknown Data Product id")
    return {"fullName": input["fullName"]}


def data_product_logs(info, fullName, debug, includeFramework=False):
    if fullName.startswith("silent"):
        return None
    return f"logs of {fullName} debug={str(debug).lower()} framework={str(includeFramework).lower()}\n\u00e9t\u00e9"


ROOT = {
    "ping": "pong",
    "infraProfile": lambda info, name: {"name": name, "services": ["spark", "trino"]},
    "infraProfiles": infra_profiles,
    "addPersonalAccessToken": lambda info, input: {"id": "id-" + input["name"], "name": input["name"],
                                                   "value": "pat-value-" + input["name"]},
    "removeDataProduct": remove_data_product,
    "dataProductLogs": data_product_logs,
}

# The data plane's answers when nothing is queued for an endpoint.
DATAPLANE_DEFAULTS = {
    "GET /v1/status": {"body": {"state": "RUNNING"}},
    "GET /v1/events": {"body": []},
    "GET /v1/outputs": {"body": {"model_names": [], "models": [], "ports": []}},
    "POST /v1/outputs/*/connect": {"body": {
        "status": "connected", "infra_profile_name": "p", "infra_service_name": "s",
        "leased_credential": {"type": "database", "details": {"type_hint": "postgres", "data": {"host": "h"}, "models": []}}}},
}

# The authorisation server's behaviour; POST /_oauth merges a JSON object into it, /_reset restores it.
OAUTH_DEFAULTS = {
    "client_id": "kvt-cli",
    "client_id_status": 200,
    "device_status": 200,        # another status answers the device code request with device_body
    "device_body": "",
    "interval": None,            # absent from the device authorization answer when None
    "expires_in": 900,
    "slow_down": 0,              # this many polls answer slow_down first
    "deny": False,               # the verification page denies instead of approving
    "hold": 0,                   # seconds a poll of a pending code waits for the approval
    "token_expires_in": 3600,    # None: the token answer states no lifetime
    "token_type": "bearer",
    "refresh": True,             # token answers carry a refresh token
    "refresh_status": 200,       # another status refuses refresh grants with invalid_grant
    "token_content_type": "application/json",
}


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.log = []
        self.connections = 0
        self.canned = "{}"
        self.reset_oauth()
        self.reset_platform()

    def reset_platform(self):
        self.dataplane = {}  # "METHOD /v1/path" -> queued answers
        self.image = {"status": 200, "body": {"status": "SUCCEEDED"}, "hold": 0}
        self.graphql = None  # a fixed answer for every GraphQL request

    def reset_oauth(self):
        self.oauth = dict(OAUTH_DEFAULTS)
        self.devices = {}  # device code -> "pending" | "approved" | "denied" | "used"
        self.refresh_tokens = set()
        self.issued = 0
        self.polls = 0
        self.approved = threading.Condition(self.lock)


STATE = State()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        with STATE.lock:
            STATE.connections += 1
        super().setup()
        # Headers and body go out in two writes; without this each answer waits for a delayed ACK.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, *args):
        pass

    def send_reason(self, status, reason):
        """send_response with a reason phrase of our own (or none)."""
        self.log_request(status)
        line = f"{self.protocol_version} {status}" + (f" {reason}" if reason is not None else "")
        self.wfile.write((line + "\r\n").encode("latin-1"))
        self.send_header("Server", "fake-platform")

    def reply(self, status, body=b"", ctype="text/plain", reason="", headers=()):
        if isinstance(body, str):
            body = body.encode()
        if reason == "":
            self.send_response(status)
        else:
            self.send_reason(status, reason)
        if ctype:
            self.send_header("Content-Type", ctype)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def handle_any(self):
        # The request target as sent: the server collapses a leading "//" in self.path.
        parts = self.requestline.split(" ")
        if len(parts) == 3:
            self.path = parts[1]
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        body = self.read_body()
        host = (self.headers.get("Host") or "").split(":")[0]
        entry = None
        if not url.path.startswith("/_"):
            entry = {
                "method": self.command,
                "host": host,
                "port": self.client_address[1],  # the client's end of the connection
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("utf-8", "replace"),
            }
            with STATE.lock:
                STATE.log.append(entry)
        if host.startswith("dp.") or (host.startswith("kvt.") and url.path.startswith("/dp/")):
            return self.route_dataplane(url, query, body)
        if url.path.rstrip("/").endswith("/image") or url.path == "/image":
            return self.route_image(url, query, body, entry)
        route = getattr(self, "route_" + url.path.strip("/").split("/")[0].lstrip("_"), None)
        if url.path.startswith("/_"):
            route = getattr(self, "control_" + url.path[2:], None)
        if route is None:
            return self.reply(404, "no such route")
        return route(url, query, body)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = handle_any

    def do_HEAD(self):
        self.reply(200)

    # Control endpoints.
    def control_log(self, url, query, body):
        with STATE.lock:
            data = json.dumps(STATE.log)
        self.reply(200, data, "application/json")

    def control_connections(self, url, query, body):
        with STATE.lock:
            n = STATE.connections
        self.reply(200, json.dumps({"count": n}), "application/json")

    def control_reset(self, url, query, body):
        with STATE.lock:
            STATE.log.clear()
            STATE.connections = 0
            STATE.reset_oauth()
            STATE.reset_platform()
        self.reply(200, "reset")

    def control_oauth(self, url, query, body):
        with STATE.lock:
            STATE.oauth.update(json.loads(body or b"{}"))
        self.reply(200, "ok")

    def control_dataplane(self, url, query, body):
        with STATE.lock:
            for key, answers in json.loads(body).items():
                STATE.dataplane[key] = list(answers)
        self.reply(200, "ok")

    def control_image(self, url, query, body):
        with STATE.lock:
            STATE.image = {"status": 200, "body": {"status": "SUCCEEDED"}, "hold": 0, **json.loads(body)}
        self.reply(200, "ok")

    def control_graphql(self, url, query, body):
        with STATE.lock:
            STATE.graphql = json.loads(body) if body else None
        self.reply(200, "ok")

    def control_canned(self, url, query, body):
        with STATE.lock:
            STATE.canned = body.decode()
        self.reply(200, "ok")

    # Behaviours.
    def route_echo(self, url, query, body):
        data = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("utf-8", "replace"),
        }
        self.reply(200, json.dumps(data), "application/json")

    def route_status(self, url, query, body):
        code = int(url.path.split("/")[2])
        self.reply(code, "status body", "text/plain", reason=query.get("reason", ""))

    def route_answer(self, url, query, body):
        self.reply(int(query.get("status", "200")), query.get("body", ""), query.get("type", "application/json"))

    def route_dp(self, url, query, body):
        # Decoded byte for byte, so that a body may hold bytes that are not UTF-8.
        answer = dict(urllib.parse.parse_qsl(url.path.split("/")[2], keep_blank_values=True, encoding="latin-1"))
        ctype = answer.get("type", "application/json")
        self.reply(int(answer.get("status", "200")), answer.get("body", "").encode("latin-1"),
                   None if ctype == "-" else ctype, reason=answer.get("reason", ""))

    def answer(self, answer):
        """Replies with a scripted answer {status, body, text, type, encoding, hold, endless, fill}."""
        if answer.get("hold"):
            time.sleep(answer["hold"])
        if answer.get("endless"):
            return self.send_endless(answer.get("status", 200), answer.get("type", "application/json"))
        body = answer.get("body", "")
        if not answer.get("text"):
            body = json.dumps(body)
        if isinstance(body, str):
            body = body.encode(answer.get("encoding", "utf-8"))
        if answer.get("fill"):
            filler = answer["fill"]["text"].encode(answer.get("encoding", "utf-8")) * answer["fill"]["times"]
            body = body.replace(b"@FILL@", filler)
        self.reply(answer.get("status", 200), body, answer.get("type", "application/json"),
                   headers=[tuple(h) for h in answer.get("headers", ())])

    def route_dataplane(self, url, query, body):
        # Not url.path: a path that begins with "//" reads as a host there.
        path = self.path.split("?", 1)[0]
        if path.startswith("/dp/"):
            path = path[3:]
        # The data product's name is the first segment; its API follows under /api.
        rest = path.split("/", 2)[2] if path.count("/") >= 2 else ""
        if not rest.startswith("api/"):
            return self.reply(404, "not a data plane path")
        endpoint = "/" + rest[len("api"):].lstrip("/")
        key = f"{self.command} {endpoint}"
        if endpoint.startswith("/v1/outputs/") and endpoint.endswith("/connect"):
            key = f"{self.command} /v1/outputs/*/connect"
        with STATE.lock:
            queue = STATE.dataplane.get(key)
            if queue:
                answer = queue.pop(0) if len(queue) > 1 else queue[0]
            else:
                answer = DATAPLANE_DEFAULTS.get(key, {"status": 404, "body": "no such endpoint", "text": True})
        self.answer(answer)

    def route_image(self, url, query, body, entry):
        # compat32 keeps every header value as sent.
        message = email.parser.BytesParser(policy=email.policy.compat32).parsebytes(
            b"Content-Type: " + (self.headers.get("Content-Type") or "").encode("latin-1") + b"\r\n\r\n" + body)
        parts = []
        if message.is_multipart():
            for part in message.get_payload():
                payload = part.get_payload(decode=True) or b""
                parts.append({
                    "name": part.get_param("name", header="content-disposition"),
                    "filename": part.get_filename(),
                    "content_type": part.get("Content-Type"),
                    "size": len(payload),
                    "data": base64.b64encode(payload).decode(),
                })
        with STATE.lock:
            entry["form"] = parts
            entry["body"] = ""
            answer = dict(STATE.image)
        self.answer(answer)

    def route_redirect(self, url, query, body):
        self.reply(int(query.get("status", "302")), "", None, headers=[("Location", query["to"])])

    def route_sidecar(self, url, query, body):
        token = "SIDECAR-SECRET" + ("\u0001" if query.get("mode") == "bad" else "")
        self.reply(200, json.dumps({"access_token": token, "expires_at": 1}), "application/json")

    def route_loop(self, url, query, body):
        self.reply(302, "", None, headers=[("Location", "/loop")])

    def route_token(self, url, query, body):
        problems = []
        if self.command != "POST":
            problems.append("method")
        if self.headers.get("Content-Type") != "application/x-www-form-urlencoded":
            problems.append("content type")
        form = urllib.parse.parse_qs(body.decode(), keep_blank_values=True, strict_parsing=True)
        if form != {"grant_type": ["client_credentials"]}:
            problems.append("form")
        auth = self.headers.get("Authorization", "")
        if not auth.startswith("Basic "):
            problems.append("basic credentials")
        else:
            decoded = base64.b64decode(auth[6:], validate=True).decode()
            if decoded != query.get("expect", decoded):
                problems.append("credentials")
        if problems:
            return self.reply(400, json.dumps({"error": "invalid_request", "problems": problems}), "application/json")
        token = query.get("access_token", "cc-token")
        if "per_connection" in query:
            token += "-%d" % self.client_address[1]  # names the connection that asked
        answer = {"access_token": token, "token_type": query.get("token_type", "bearer")}
        if "expires_in" in query:
            answer["expires_in"] = int(query["expires_in"])
        answer["refresh_token"] = "never-used"
        self.reply(200, json.dumps(answer), "application/json")

    def route_graphql(self, url, query, body):
        mode = query.get("mode", "")
        if mode.isdigit():
            return self.reply(int(mode), "refused", "text/plain")
        try:
            request = json.loads(body)
            document = parse(request["query"])
        except Exception as e:  # noqa: BLE001 - any malformed request is a 400
            return self.reply(400, json.dumps({"errors": [{"message": str(e)}]}), "application/json")
        problems = validate(SCHEMA, document)
        if problems:
            return self.reply(400, json.dumps({"errors": [{"message": p.message} for p in problems]}), "application/json")
        if mode == "errors":
            answer = {
                "data": None,
                "errors": [
                    {
                        "message": 'bad "thing"\n',
                        "locations": [{"line": 1, "column": 2}],
                        "path": ["infraProfile", 0],
                        "extensions": {"code": "E1", "n": 1, "ok": True, "none": None, "list": [1.5, "x"], "obj": {"a": {}}},
                    },
                    {"message": "second"},
                ],
            }
        elif mode == "nodata":
            answer = {}
        elif mode == "nulldata":
            answer = {"data": None}
        elif mode == "emptyerrors":
            answer = {"data": {"ping": "pong"}, "errors": []}
        elif mode == "canned":
            with STATE.lock:
                return self.reply(int(query.get("status", "200")), STATE.canned, "application/json")
        elif STATE.graphql is not None:
            with STATE.lock:
                fixed = dict(STATE.graphql)
            return self.answer(fixed)
        else:
            result = graphql_sync(SCHEMA, request["query"], root_value=ROOT,
                                  variable_values=request.get("variables"),
                                  operation_name=request.get("operationName"))
            answer = result.formatted
        self.reply(200, json.dumps(answer), "application/json")

    route_api = route_graphql

    # The authorisation server.
    def route_auth(self, url, query, body):
        path = url.path
        for suffix, handler in (("/oauth2/device/clientid", self.oauth_client_id),
                                ("/oauth2/device/code", self.oauth_device_code),
                                ("/oauth2/device/token", self.oauth_device_token),
                                ("/oauth2/token", self.oauth_refresh),
                                ("/verify", self.oauth_verify)):
            if path.endswith(suffix):
                return handler(body)
        return self.reply(404, "no such route")

    def oauth_json(self, status, data):
        self.reply(status, json.dumps(data), STATE.oauth["token_content_type"] if status == 200 else "application/json")

    def oauth_form(self, body, expected):
        """The form fields of an OAuth request, or None after answering invalid_request."""
        problems = []
        if self.command != "POST":
            problems.append("method")
        if self.headers.get("Content-Type") != "application/x-www-form-urlencoded":
            problems.append("content type")
        if "Authorization" in self.headers:
            problems.append("a public client sends no Authorization header")
        form = dict(urllib.parse.parse_qsl(body.decode(), keep_blank_values=True, strict_parsing=True))
        if sorted(form) != sorted(expected):
            problems.append("fields " + ",".join(form))
        if form.get("client_id") != STATE.oauth["client_id"]:
            problems.append("client id")
        if problems:
            self.oauth_json(400, {"error": "invalid_request", "error_description": "; ".join(problems)})
            return None
        return form

    def oauth_client_id(self, body):
        with STATE.lock:
            status, client_id = STATE.oauth["client_id_status"], STATE.oauth["client_id"]
        self.reply(status, client_id, "text/plain; charset=utf-8")

    def oauth_device_code(self, body):
        with STATE.lock:
            if STATE.oauth["device_status"] != 200:
                return self.reply(STATE.oauth["device_status"], STATE.oauth["device_body"], "application/json")
            form = self.oauth_form(body, ["scope", "client_id"])
            if form is None:
                return None
            if form["scope"] != "offline_access openid email profile":
                return self.oauth_json(400, {"error": "invalid_scope"})
            code = "device-code-%d" % (len(STATE.devices) + 1)
            STATE.devices[code] = "pending"
            answer = {"device_code": code, "user_code": "USER-CODE",
                      "verification_uri": "http://%s/auth/verify" % self.headers["Host"],
                      "verification_uri_complete": "http://%s/auth/verify?user_code=USER-CODE" % self.headers["Host"],
                      "expires_in": STATE.oauth["expires_in"]}
            if STATE.oauth["interval"] is not None:
                answer["interval"] = STATE.oauth["interval"]
        self.oauth_json(200, answer)

    def issue_tokens(self):
        """A token answer; called with the lock held."""
        STATE.issued += 1
        answer = {"access_token": "access-token-%d" % STATE.issued, "token_type": STATE.oauth["token_type"]}
        if STATE.oauth["token_expires_in"] is not None:
            answer["expires_in"] = STATE.oauth["token_expires_in"]
        if STATE.oauth["refresh"]:
            answer["refresh_token"] = "refresh-token-%d" % STATE.issued
            STATE.refresh_tokens.add(answer["refresh_token"])
        return answer

    def oauth_device_token(self, body):
        with STATE.lock:
            form = self.oauth_form(body, ["grant_type", "device_code", "client_id"])
            if form is None:
                return None
            if form["grant_type"] != "urn:ietf:params:oauth:grant-type:device_code":
                return self.oauth_json(400, {"error": "unsupported_grant_type"})
            code = form["device_code"]
            STATE.polls += 1
            if STATE.oauth["slow_down"] > 0:
                STATE.oauth["slow_down"] -= 1
                return self.oauth_json(400, {"error": "slow_down"})
            if STATE.devices.get(code) == "pending" and STATE.oauth["hold"]:
                STATE.approved.wait_for(lambda: STATE.devices.get(code) != "pending", timeout=STATE.oauth["hold"])
            state = STATE.devices.get(code)
            if state == "pending":
                return self.oauth_json(400, {"error": "authorization_pending"})
            if state == "denied":
                return self.oauth_json(400, {"error": "access_denied", "error_description": "The user denied the request",
                                             "error_uri": "http://docs/denied"})
            if state != "approved":
                return self.oauth_json(400, {"error": "expired_token"})
            STATE.devices[code] = "used"
            answer = self.issue_tokens()
        self.oauth_json(200, answer)

    def oauth_refresh(self, body):
        with STATE.lock:
            form = self.oauth_form(body, ["grant_type", "refresh_token", "client_id"])
            if form is None:
                return None
            if form["grant_type"] != "refresh_token":
                return self.oauth_json(400, {"error": "unsupported_grant_type"})
            if STATE.oauth["refresh_status"] != 200 or form["refresh_token"] not in STATE.refresh_tokens:
                return self.oauth_json(STATE.oauth["refresh_status"] if STATE.oauth["refresh_status"] != 200 else 400,
                                       {"error": "invalid_grant"})
            STATE.refresh_tokens.discard(form["refresh_token"])
            answer = self.issue_tokens()
        self.oauth_json(200, answer)

    def oauth_verify(self, body):
        with STATE.lock:
            for code, state in STATE.devices.items():
                if state == "pending":
                    STATE.devices[code] = "denied" if STATE.oauth["deny"] else "approved"
            STATE.approved.notify_all()
        self.reply(200, "signed in", "text/html")

    def route_drop(self, url, query, body):
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)

    def route_stall(self, url, query, body):
        self.send_response(200)
        self.send_header("Content-Length", "100")
        self.end_headers()
        self.wfile.write(b"x")
        self.wfile.flush()
        time.sleep(float(query.get("seconds", "20")))
        self.close_connection = True

    def route_sized(self, url, query, body):
        self.reply(200, b"x" * int(query["bytes"]), "application/octet-stream")

    def route_endless(self, url, query, body):
        self.send_endless(200, "application/octet-stream")

    def send_endless(self, status, ctype):
        """Chunks of 1 MiB until the client gives up (bounded, so that the server stops by itself)."""
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"%x\r\n" % (1 << 20) + b"[" * (1 << 20) + b"\r\n"
        deadline = time.monotonic() + 60
        try:
            for _ in range(2048):
                if time.monotonic() > deadline:
                    break
                self.wfile.write(chunk)
        except OSError:
            pass
        self.close_connection = True

    def route_hang(self, url, query, body):
        time.sleep(float(query.get("seconds", "20")))
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class TlsBesidePlainServer(Server):
    """Speaks TLS to a client that opens with a TLS handshake and plain HTTP to any other, on the
    one port: https://127.0.0.1:P and http://127.0.0.1:P differ in their scheme alone."""

    tls = None

    def get_request(self):
        connection, address = self.socket.accept()
        connection.settimeout(10)
        if connection.recv(1, socket.MSG_PEEK) == b"\x16":  # a TLS record of the handshake
            connection = self.tls.wrap_socket(connection, server_side=True)
        connection.settimeout(None)
        return connection, address


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--plain-too", action="store_true", help="with --tls: plain HTTP on the same port too")
    args = parser.parse_args()
    server = (TlsBesidePlainServer if args.tls and args.plain_too else Server)(("127.0.0.1", args.port), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.tls)
        if args.plain_too:
            server.tls = context
        else:
            server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"PORT {server.server_address[1]}", flush=True)
    # The test process owns us: when it goes away (stdin closes), so do we.
    threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
