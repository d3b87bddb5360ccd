"""A data-plane event list of every content kind, for the event-list benchmark: deterministic, with
the payload shapes and sizes a running data product reports."""
import json
import uuid

TASK = "67e55044-10b1-426f-9247-bb680e5fe0c8"


def _contents(i):
    ts = f"2026-12-17T02:{i % 60:02d}:{i % 59:02d}.{i % 1000:03d}Z"
    task = str(uuid.UUID(int=i * 7919 + 1))
    state = {"window": i % 17, "counts": [i % 3, i % 5], "ok": i % 2 == 0}
    return [
        ("Access", "Access", {"caller_identity": {"type": "DataProduct", "name": {"name": f"dp{i % 40}", "domain": "sales", "environment": "prod"}}, "output_name": "orders", "timestamp": ts}),
        ("AllPromisesChecked", "AllPromisesChecked", {"start": ts, "end": ts, "result": "pass", "streaming_batch_id": i}),
        ("AllExpectationChecked", "AllExpectationsChecked", {"start": ts, "end": ts, "result": "fail"}),
        ("CheckedExpectation", "CheckedExpectation", {"input": {"type": "source", "service": "warehouse", "sourceName": "raw_orders"}, "start": ts, "end": ts, "result": "pass", "type": "row_count", "models": ["orders", "customers"], "name": f"expectation_{i % 11}", "description": "rows arrive", "context": {"rows": i, "threshold": 100}}),
        ("CheckedPromise", "CheckedPromise", {"start": ts, "end": ts, "result": "PASS", "type": "freshness", "models": ["orders"], "name": f"orders_fresh_{i % 13}", "description": None, "context": {"lag_seconds": i % 600}, "output": {"port": "main"}, "streaming_batch_id": None}),
        ("InsertedPolicyInstance", "InsertedPolicyInstance", {"policy_name": "pii", "policy_rule_id": i, "parameters": {"columns": ["email", "phone"]}, "state": state, "consequence": "Warn", "description": "mask personal data"}),
        ("LoadedPolicies", "LoadedPolicies", {"policies": [i, i + 1, i + 2]}),
        ("Notification", "Notification", {"level": "info", "message": f"batch {i} committed"}),
        ("PolicyEvaluation", "PolicyEvaluation", {"rules": [{"rule": i, "query": {"select": "count(*)", "where": {"region": "eu"}}}, {"rule": None, "query": None}]}),
        ("PolicyEvaluationResult", "PolicyEvaluationResult", {"result": {"PolicyViolation": {"policy_rule_id": i, "consequence": "Stop", "message": "too many rows", "state": state}} if i % 2 else {"PolicySatisfied": {"policy_rule_id": i, "state": state}}}),
        ("Provisioned", "Provisioned", {"task_id": task}),
        ("RemovePolicyRule", "RemovePolicyRule", {"policy_rule_id": -i}),
        ("RunStarted", "RunStarted", {"task_id": task}),
        ("RunStats", "RunStats", {"success": i % 7 != 0, "start_timestamp": ts, "end_timestamp": ts, "task_id": task, "stacktrace": None if i % 7 else "Traceback (most recent call last):\n  File \"transform.py\", line 12\nValueError: bad row"}),
        ("SkipRun", "SkipRun", {"task_id": task, "reason": "no new data"}),
        ("StreamingRunReady", "StreamingRunReady", {"task_id": task, "timestamp": ts}),
        ("ModelExecutionStarted", "ModelExecutionStarted", {"task_id": task, "model": "orders"}),
        ("ModelExecutionCompleted", "ModelExecutionCompleted", {"task_id": task, "model": "orders", "success": True, "stacktrace": None}),
        ("ModelExecutionSkipped", "ModelExecutionSkipped", {"task_id": task, "model": "customers", "reason": "unchanged"}),
        ("StatusUpdate", "StatusUpdate", {"state": "RUNNING", "context": "scheduled", "timestamp": ts, "error": None}),
        ("RunStarted", "TriggerReceived", {"trigger": "cron", "events": [{"at": ts, "payload": {"n": i}}]}),
        ("UpsertPolicy", "UpsertPolicy", {"policy_name": f"policy_{i % 9}"}),
    ]


def events_text(count=100_000):
    """The JSON text of `count` events, cycling through the 22 content kinds."""
    events = []
    i = 0
    while len(events) < count:
        for kind, tag, data in _contents(i):
            if len(events) == count:
                break
            events.append({
                "type": kind,
                "timestamp": f"2026-12-17T02:00:{len(events) % 60:02d}Z",
                "id": str(uuid.UUID(int=len(events) + 1)),
                "parent_id": TASK if len(events) % 3 else None,
                "content": {"type": tag, "data": data},
            })
        i += 1
    return json.dumps(events, separators=(",", ":"))
