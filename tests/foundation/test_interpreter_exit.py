"""Daemon threads inside native calls when the interpreter ends.

The interpreter ends such a thread with a forced unwind when the thread next asks for the lock;
the native frames it passes must let it through and leave Python objects alone. Each case runs in
a child interpreter whose daemon thread is parked in a Python callback made from inside a native
call (so that it is certainly there when the main thread returns).
"""
import pytest

from child_process import run_python

PRELUDE = """
import collections.abc, threading, time
import kvt.core._bindings as b
import kvt.core.yaml_schemas as ys

inside = threading.Event()

def park(value=None):
    inside.set()
    while True:
        time.sleep(0.001)

class ParkingMapping(collections.abc.Mapping):
    def __init__(self, d): self.d = d
    def __getitem__(self, k):
        if k == "park": park()
        return self.d[k]
    def __iter__(self): return iter(self.d)
    def __len__(self): return len(self.d)

class ParkingList(list):
    def __iter__(self):
        park()
        yield

class ParkingField:
    @property
    def _name(self):
        park()
"""

CALLS = {
    "mapping read by Model.from_dict": 'ys.Model.from_dict(ParkingMapping({"name": "m", "attributes": {}, "park": 1}))',
    "list subclass read by OpaqueConfig": "ys.OpaqueConfig(ParkingList([1]))",
    "list subclass read by Models": 'ys.Models("1", ParkingList([1]))',
    "field object read by CoreModel": 'b.CoreModel("m", [ParkingField()])',
}


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_daemon_thread_parked_in_native_call(call):
    code = PRELUDE + f"""
threading.Thread(target=lambda: {call}, daemon=True).start()
if not inside.wait(60):
    raise SystemExit("the callback was never reached")
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr.decode()
    assert b"Traceback" not in result.stderr and b"FATAL" not in result.stderr, result.stderr.decode()


def test_daemon_threads_looping_over_native_calls():
    code = PRELUDE + """
f = b.Field(b.DataType.int32(), "x")
model = b.CoreModel("m", [dict(name="c", data_type="int32", description=None, metadata=None, constraints=None)] * 50)
def loop(call):
    inside.set()
    while True:
        call()
for call in (f.to_dict, lambda: model.fields, lambda: ys.OpaqueConfig([("k", "v")] * 100)):
    for _ in range(2):
        threading.Thread(target=loop, args=(call,), daemon=True).start()
inside.wait()
time.sleep(0.01)
"""
    for _ in range(3):
        result = run_python(code)
        assert result.returncode == 0, result.stderr.decode()
