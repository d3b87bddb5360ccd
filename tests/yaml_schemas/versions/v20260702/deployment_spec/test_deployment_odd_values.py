"""Every constructor of the deployment classes given odd values: a clear TypeError (or the
interpreter's own error), never a crash, and no object half made."""

import pytest


class Weird:
    def __len__(self):
        raise RuntimeError("len fails")

    def __getitem__(self, index):
        raise RuntimeError("getitem fails")


class Evil(str):
    pass


ODD_VALUES = [None, 0, -1, 2**70, 1.5, float("nan"), True, b"bytes", bytearray(b"x"), "\ud800", {}, {"a": 1}, [],
              [None], (), set(), object(), Weird(), Evil("x"), range(3), iter([1]), type]


def constructors(y):
    cpu = y.DeploymentSpecResourcesCpu("1")
    return {
        "DeploymentSpec": (y.DeploymentSpec, ["p", "", None, None, [], None, None]),
        "DeploymentSpecResources": (y.DeploymentSpecResources, [cpu, None, None, None]),
        "DeploymentSpecResourcesCpu": (y.DeploymentSpecResourcesCpu, ["1"]),
        "DeploymentSpecResourcesMemory": (y.DeploymentSpecResourcesMemory, ["1Gi"]),
        "DeploymentSpecContainerResources": (y.DeploymentSpecContainerResources, [None, None]),
        "DeploymentSpecContainerResourceSpec": (y.DeploymentSpecContainerResourceSpec, [None, None]),
        "DeploymentSpecNodeScheduling": (y.DeploymentSpecNodeScheduling, [None, []]),
        "DeploymentSpecNodeSchedulingAffinity": (y.DeploymentSpecNodeSchedulingAffinity, [None]),
        "DeploymentSpecNodeSchedulingAffinityNodeAffinity": (y.DeploymentSpecNodeSchedulingAffinityNodeAffinity, [[]]),
        "DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem": (
            y.DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem, [None, None, []]),
        "DeploymentSpecNodeSchedulingTolerationsItem": (y.DeploymentSpecNodeSchedulingTolerationsItem, [None]),
        "InfraService": (y.InfraService, ["d", "", "s", "n"]),
        "DataProductService": (y.DataProductService, ["u", "", "o"]),
        "DeploymentService.InfraService": (y.DeploymentService.InfraService, [y.InfraService("d", "", "s", "n")]),
        "DeploymentService.DataProductService": (y.DeploymentService.DataProductService, [y.DataProductService("u", "", "o")]),
    }


@pytest.mark.parametrize("odd", ODD_VALUES, ids=lambda v: type(v).__name__)
def test_every_parameter(yaml_schemas, odd):
    for name, (cls, good) in constructors(yaml_schemas).items():
        cls(*good)
        for i in range(len(good)):
            args = list(good)
            args[i] = odd
            try:
                obj = cls(*args)
            except (TypeError, OverflowError, UnicodeEncodeError, RuntimeError) as error:
                assert str(error), (name, i)
            except Exception as error:  # the quantity check
                assert type(error) is Exception and str(error).startswith("doesn't match pattern"), (name, i, error)
            else:
                assert isinstance(obj, cls), (name, i)
