"""A small authorisation server and GraphQL endpoint on 127.0.0.1 for the sign-in tests, run on a
thread of the test process (the calls under test run in child processes). Configurations point at it with `url: <base>/api`, so the auth URL is
<base>/auth and GraphQL requests go to <base>/api/graphql.

- Refresh tokens work once, as many real servers have them: a second exchange of the same token
  is refused with `invalid_grant`. A refresh waits (a bounded while) for a second refresh to
  arrive, so that two clients that both try to refresh one token really overlap.
- The device authorization answer carries `verification_uri` as the test sets it; a device-token
  poll is refused with `access_denied`, so a sign-in that gets that far ends at once, unless the
  test sets `sign_in_delay`: then the poll answers after that many seconds with a new token,
  "signed-in-1", "signed-in-2", ..., as if the user had just signed in, or, when the test sets
  `denies`, with `access_denied`, as if the user had just refused. Servers given one
  `sign_in_gate` (a threading.Barrier) answer those polls together, once each has one.
- A refresh answers after `refresh_delay` seconds, with tokens of `expires_in` seconds.
- Every request is logged with its Authorization header.
- Requests to the host names auth.localhost and api.localhost (configurations without a path)
  are served as those under /auth and /api."""

import json
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CLIENT_ID = "kvt-cli"


class SignInServer:
    def __init__(self):
        self.lock = threading.Condition()
        self.log = []  # (method, path, authorization header or None)
        self.refresh_tokens = set()
        self.refreshes = 0
        self.issued = 0
        self.overlap_wait = 0.0  # seconds a refresh waits for another one
        self.verification_uri = None  # None: <base>/auth/verify
        self.sign_in_delay = None  # None: every device-token poll is refused
        self.sign_ins = 0
        self.denies = False
        self.sign_in_gate = None
        self.refresh_delay = 0.0
        self.expires_in = 3600
        server = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def reply(self, status, body, ctype="application/json"):
                data = body if isinstance(body, bytes) else body.encode()
                self.send_response(status)
                self.send_header("Content-Type", ctype)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def handle_any(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length).decode() if length else ""
                path = urllib.parse.urlsplit(self.path).path
                # A configuration at http://api.localhost:<port> (no path) has the auth URL
                # http://auth.localhost:<port>, whose requests come without the prefixes.
                if self.headers["Host"].startswith(("auth.", "api.")) and not path.startswith(("/auth/", "/api/")):
                    path = ("/auth" if self.headers["Host"].startswith("auth.") else "/api") + path
                with server.lock:
                    server.log.append((self.command, path, self.headers.get("Authorization")))
                if path == "/auth/oauth2/device/clientid":
                    return self.reply(200, CLIENT_ID, "text/plain")
                if path == "/auth/oauth2/device/code":
                    uri = server.verification_uri
                    if uri is None:
                        uri = f"http://{self.headers['Host']}/auth/verify"
                    return self.reply(200, json.dumps({"device_code": "dc", "user_code": "UC", "verification_uri": uri,
                                                       "expires_in": 900, "interval": 1}))
                if path == "/auth/oauth2/device/token":
                    if server.sign_in_delay is None:
                        return self.reply(400, json.dumps({"error": "access_denied"}))
                    time.sleep(server.sign_in_delay)
                    if server.sign_in_gate is not None:
                        try:
                            server.sign_in_gate.wait(timeout=30)
                        except threading.BrokenBarrierError:
                            pass
                    if server.denies:
                        return self.reply(400, json.dumps({"error": "access_denied"}))
                    with server.lock:
                        server.sign_ins += 1
                        token = f"signed-in-{server.sign_ins}"
                    return self.reply(200, json.dumps({"access_token": token, "token_type": "bearer",
                                                       "expires_in": 3600}))
                if path == "/auth/oauth2/token":
                    return self.refresh(dict(urllib.parse.parse_qsl(body)))
                if path == "/api/graphql":
                    return self.reply(200, json.dumps({"data": {"infraProfiles": []}}))
                return self.reply(404, "{}")

            do_GET = do_POST = handle_any

            def refresh(self, form):
                time.sleep(server.refresh_delay)
                with server.lock:
                    server.refreshes += 1
                    server.lock.notify_all()
                    server.lock.wait_for(lambda: server.refreshes >= 2, timeout=server.overlap_wait)
                    token = form.get("refresh_token")
                    if form.get("grant_type") != "refresh_token" or token not in server.refresh_tokens:
                        return self.reply(400, json.dumps({"error": "invalid_grant"}))
                    server.refresh_tokens.discard(token)
                    server.issued += 1
                    answer = {"access_token": f"access-{server.issued}", "token_type": "bearer",
                              "expires_in": server.expires_in,
                              "refresh_token": f"refresh-{server.issued}"}
                    server.refresh_tokens.add(answer["refresh_token"])
                return self.reply(200, json.dumps(answer))

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        self.auth_url = self.base + "/auth"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def requests(self, path):
        with self.lock:
            return [r for r in self.log if r[1] == path]

    def graphql_authorizations(self):
        return [auth for _, _, auth in self.requests("/api/graphql")]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
