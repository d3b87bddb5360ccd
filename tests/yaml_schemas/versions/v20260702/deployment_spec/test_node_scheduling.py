"""Node scheduling: affinity match expressions and tolerations, carried without meaning."""

import pytest
from deployment_spec_fixtures import read_spec, round_trip, spec_error  # noqa: F401


def scheduling_of(read_spec, body):
    return read_spec("infraProfile: p\nnodeScheduling:\n" + body).to_dict().get("nodeScheduling")


@pytest.mark.parametrize(
    "body, expected",
    [
        ("  {}\n", {}),
        ("  affinity: {}\n", {"affinity": {}}),
        ("  affinity:\n    nodeAffinity:\n", {"affinity": {}}),
        ("  affinity:\n    nodeAffinity: {}\n", {"affinity": {"nodeAffinity": {}}}),
        ("  affinity: ~\n  tolerations:\n", {}),
        (
            "  affinity:\n    nodeAffinity:\n      matchExpressions:\n"
            "        - key: pool\n          operator: Exists\n          values: [1, true, ~]\n"
            "        -\n        - values:\n          key: ''\n",
            {"affinity": {"nodeAffinity": {"matchExpressions": [
                {"key": "pool", "operator": "Exists", "values": ["1", "true", "~"]}, {}, {"key": ""}]}}},
        ),
        ("  tolerations:\n    - {key: a, operator: Equal, effect: NoSchedule}\n    - exists: ''\n    - exists:\n    -\n",
         {"tolerations": [{}, {"exists": ""}, {}, {}]}),
        ("  tolerations:\n    - exists: 5\n", {"tolerations": [{"exists": "5"}]}),
        # Unknown keys below the section's own mapping are skipped, whatever they hold.
        ("  affinity:\n    podAffinity: {a: [1]}\n    nodeAffinity:\n      required: x\n      matchExpressions:\n"
         "        - {weight: 1, key: k}\n", {"affinity": {"nodeAffinity": {"matchExpressions": [{"key": "k"}]}}}),
    ],
)
def test_read_and_written(read_spec, round_trip, body, expected):
    assert scheduling_of(read_spec, body) == expected
    round_trip(read_spec("infraProfile: p\nnodeScheduling:\n" + body))


def test_absent(read_spec):
    for text in ("infraProfile: p\nnodeScheduling:\n", "infraProfile: p\nnodeScheduling: ~\n"):
        spec = read_spec(text)
        assert spec.node_scheduling is None
        assert "nodeScheduling" not in spec.to_dict()


@pytest.mark.parametrize(
    "body, message",
    [
        ("  nodeSelector: {}\n", "nodeScheduling: unknown field `nodeSelector`, expected `affinity` or `tolerations` at line 3 column 3"),
        ("  tolerations: []\n  tolerations: []\n", "nodeScheduling: duplicate field `tolerations` at line 3 column 3"),
        ("  affinity:\n    nodeAffinity:\n      matchExpressions:\n        - {operator: A, operator: B}\n",
         "nodeScheduling.affinity.nodeAffinity.matchExpressions[0]: duplicate field `operator` at line 6 column 11"),
        ("  tolerations: ~\n", "nodeScheduling.tolerations: invalid type: unit value, expected a sequence at line 3 column 16"),
        ("  tolerations:\n    - ~\n",
         "nodeScheduling.tolerations[0]: invalid type: unit value, expected struct DeploymentSpecNodeSchedulingTolerationsItem at line 4 column 7"),
        ("  tolerations: {}\n", "nodeScheduling.tolerations: invalid type: map, expected a sequence at line 3 column 16"),
        ("  affinity:\n    nodeAffinity:\n      matchExpressions:\n        - values: ~\n",
         "nodeScheduling.affinity.nodeAffinity.matchExpressions[0].values: invalid type: unit value, expected a sequence at line 6 column 19"),
        ("  affinity:\n    nodeAffinity:\n      matchExpressions:\n        - values: [[a]]\n",
         "nodeScheduling.affinity.nodeAffinity.matchExpressions[0].values[0]: invalid type: sequence, expected a string at line 6 column 20"),
        ("  tolerations:\n    - exists: {}\n", "nodeScheduling.tolerations[0].exists: invalid type: map, expected a string at line 4 column 15"),
        ("  affinity: 1\n", "nodeScheduling.affinity: invalid type: integer `1`, expected struct DeploymentSpecNodeSchedulingAffinity at line 3 column 13"),
        ("  - a\n", "nodeScheduling: invalid type: sequence, expected struct DeploymentSpecNodeScheduling at line 3 column 3"),
    ],
)
def test_refused(spec_error, body, message):
    assert spec_error("infraProfile: p\nnodeScheduling:\n" + body) == message


def test_classes(yaml_schemas):
    y = yaml_schemas
    link = "https://kubernetes.io/docs/concepts/scheduling-eviction/assign-pod-node/#affinity-and-anti-affinity"
    table = {
        "DeploymentSpecNodeScheduling": ("(affinity, tolerations)", "Node scheduling policies for data products."),
        "DeploymentSpecNodeSchedulingAffinity": ("(node_affinity)", "Affinity rules as defined for kubernetes: " + link),
        "DeploymentSpecNodeSchedulingAffinityNodeAffinity": (
            "(match_expressions)",
            "NodeAffinities preferences during scheduling specified by matchExpressions: " + link
            + ". Currently, only exists operator is supported with the respective value.",
        ),
        "DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem": ("(key, operator, values)", None),
        "DeploymentSpecNodeSchedulingTolerationsItem": ("(exists)", None),
    }
    for name, (signature, doc) in table.items():
        cls = getattr(y, name)
        assert (cls.__text_signature__, cls.__doc__ or None, cls.__module__) == (signature, doc, "builtins")
        assert [n for n in vars(cls) if not n.startswith("__")] == []
    item = y.DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem("k", None, ("a", "b"))
    affinity = y.DeploymentSpecNodeSchedulingAffinity(y.DeploymentSpecNodeSchedulingAffinityNodeAffinity([item, item]))
    toleration = y.DeploymentSpecNodeSchedulingTolerationsItem(exists="")
    with pytest.raises(AttributeError):
        toleration.exists
    scheduling = y.DeploymentSpecNodeScheduling(affinity, [toleration, y.DeploymentSpecNodeSchedulingTolerationsItem(None)])
    spec = y.DeploymentSpec("p", "", None, scheduling, [], None)
    assert spec.to_dict()["nodeScheduling"] == {
        "affinity": {"nodeAffinity": {"matchExpressions": [{"key": "k", "values": ["a", "b"]}] * 2}},
        "tolerations": [{"exists": ""}, {}],
    }
    assert y.DeploymentSpec("p", "", None, y.DeploymentSpecNodeScheduling(None, []), [], None).to_dict()[
        "nodeScheduling"] == {}


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda y: y.DeploymentSpecNodeScheduling(None, "x"), "argument 'tolerations': Can't extract `str` to `Vec`"),
        (lambda y: y.DeploymentSpecNodeScheduling(None, 3),
         "argument 'tolerations': 'int' object cannot be converted to 'Sequence'"),
        (lambda y: y.DeploymentSpecNodeScheduling(None, [{}]),
         "argument 'tolerations': 'dict' object cannot be converted to 'DeploymentSpecNodeSchedulingTolerationsItem'"),
        (lambda y: y.DeploymentSpecNodeSchedulingAffinity({}),
         "argument 'node_affinity': 'dict' object cannot be converted to 'DeploymentSpecNodeSchedulingAffinityNodeAffinity'"),
        (lambda y: y.DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem(None, None, "ab"),
         "argument 'values': Can't extract `str` to `Vec`"),
        (lambda y: y.DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem(None, None, [1]),
         "argument 'values': 'int' object cannot be converted to 'PyString'"),
        (lambda y: y.DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem(1, None, []),
         "argument 'key': 'int' object cannot be converted to 'PyString'"),
        (lambda y: y.DeploymentSpecNodeScheduling(),
         "DeploymentSpecNodeScheduling.__new__() missing 2 required positional arguments: 'affinity' and 'tolerations'"),
    ],
)
def test_constructor_refusals(yaml_schemas, call, message):
    with pytest.raises(TypeError) as info:
        call(yaml_schemas)
    assert str(info.value) == message
