"""Texts that would read back as something else are written so that both writers agree and the
reader gives back the same record."""

import pytest
from deployment_spec_fixtures import read_spec, round_trip  # noqa: F401

TRICKY = ["null", "~", "", " ", "true", "False", "yes", "no", "on", "1", "-1", "0x1F", "0o7", "1.5", "1e3", ".inf",
          "-.nan", "a: b", "- x", "#c", "'q'", '"dq"', "multi\nline", "trailing\n", "\ttab",
          "é ✓ 😀", "{a: 1}", "[1]", "&anchor", "*alias", "!tag", "%dir", "@at", "`tick", "key:", "?", "|", ">"]


@pytest.mark.parametrize("text", TRICKY)
def test_texts_survive_both_writers(yaml_schemas, round_trip, text):
    y = yaml_schemas
    infra = y.DeploymentService.InfraService(y.InfraService(text, text, text, text))
    item = y.DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem(text, text, [text, text])
    scheduling = y.DeploymentSpecNodeScheduling(
        y.DeploymentSpecNodeSchedulingAffinity(y.DeploymentSpecNodeSchedulingAffinityNodeAffinity([item])),
        [y.DeploymentSpecNodeSchedulingTolerationsItem(text)],
    )
    limits = y.DeploymentSpecContainerResourceSpec(text, text)
    resources = y.DeploymentSpecResources(None, None, y.DeploymentSpecContainerResources(limits, limits), None)
    spec = y.DeploymentSpec(text, text, resources, scheduling, [infra], text, True)
    spec.params = text
    as_dict = round_trip(spec)
    assert as_dict["infraProfile"] == text
    assert as_dict["services"][0]["name"] == text
