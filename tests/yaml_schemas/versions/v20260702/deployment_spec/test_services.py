"""Deployment services: the untagged choice between an infra service and a data-product service."""

import pytest
from deployment_spec_fixtures import read_spec, round_trip, spec_error  # noqa: F401

UNTAGGED = "data did not match any variant of untagged enum DeploymentService"


def services_of(read_spec, entries):
    return read_spec("infraProfile: p\nservices:\n" + entries).to_dict().get("services", [])


@pytest.mark.parametrize(
    "entries, expected",
    [
        ("  - {driver: d, infraService: s, name: n}\n", [{"driver": "d", "infraService": "s", "name": "n"}]),
        (
            "  - {dataProductName: up, environment: prod, output: out}\n",
            [{"dataProductName": "up", "environment": "prod", "output": "out"}],
        ),
        ("  - {output: o, dataProductName: u, environment: ''}\n", [{"dataProductName": "u", "output": "o"}]),
        ("  - [d, e, s, n]\n", [{"driver": "d", "environment": "e", "infraService": "s", "name": "n"}]),
        ("  - [u, e, o]\n", [{"dataProductName": "u", "environment": "e", "output": "o"}]),
        ("  - {0: d, 2: s, 3: n}\n", [{"driver": "d", "infraService": "s", "name": "n"}]),
        ("  - {driver: '', infraService: s, name: 'a b, c!'}\n", [{"driver": "", "infraService": "s", "name": "a b, c!"}]),
        ("  - {driver: d, infraService: s, name: '5', environment: 'true'}\n",
         [{"driver": "d", "environment": "true", "infraService": "s", "name": "5"}]),
        ("  - &x {driver: d, infraService: s, name: n}\n  - *x\n", [{"driver": "d", "infraService": "s", "name": "n"}] * 2),
    ],
)
def test_entries(read_spec, round_trip, entries, expected):
    assert services_of(read_spec, entries) == expected
    round_trip(read_spec("infraProfile: p\nservices:\n" + entries))


@pytest.mark.parametrize(
    "entry",
    [
        "{driver: d, infraService: s}",  # name missing
        "{driver: d, infraService: s, name: n, extra: 1}",
        "{driver: d, infraService: s, name: n, dataProductName: u, output: o}",
        "{driver: d, infra_service: s, name: n}",
        "{driver: d, infraService: s, name: n, name: m}",
        "{driver: d, infraService: s, name: 5}",
        "{driver: d, infraService: s, name: true}",
        "{driver: d, infraService: s, name: n, environment: ~}",
        "{driver: d, infraService: s, name: n, environment: }",
        "{driver: d, infraService: s, name: 1.5}",
        "{0: d, 2: s, 4: n}",
        "{-1: d, 2: s, 3: n}",
        "{true: d, infraService: s, name: n}",
        "[a, b]",
        "[a, b, c, d, e]",
        "[a, b, 3]",
        "text",
        "~",
        "5",
    ],
)
def test_entries_that_fit_neither(spec_error, entry):
    # The third entry fails; the message is placed where the list starts, whatever the entry.
    text = "infraProfile: p\n\nservices:\n  - {driver: d, infraService: s, name: n}\n  - [u, e, o]\n\n  - " + entry + "\n"
    assert spec_error(text) == f"services: {UNTAGGED} at line 4 column 3"


def test_flow_list_is_placed_at_its_bracket(spec_error):
    assert spec_error("infraProfile: p\nservices: [{a: 1}]\n") == f"services: {UNTAGGED} at line 2 column 11"


def test_local_tags_are_refused(spec_error):
    message = "untagged and internally tagged enums do not support enum input"
    assert message in spec_error("infraProfile: p\nservices:\n  - !infra {driver: d, infraService: s, name: n}\n")
    assert message in spec_error("infraProfile: p\nservices:\n  - {driver: d, infraService: s, name: !x n}\n")


def test_record_classes(yaml_schemas):
    infra = yaml_schemas.InfraService("d", "", "s", name="n")
    assert (infra.driver, infra.environment, infra.infra_service, infra.name) == ("d", "", "s", "n")
    assert yaml_schemas.InfraService.__text_signature__ == "(driver, environment, infra_service, name)"
    assert not yaml_schemas.InfraService.__doc__
    assert yaml_schemas.InfraService.environment.__doc__ == (
        "Environment (mesh) of the infra service. Optional on the wire: when\n"
        "omitted, the service inherits the deploying data product's own effective\n"
        "environment. Deserializes to an empty string when absent; the\n"
        "`environment()` accessor maps empty to `None`."
    )
    assert yaml_schemas.InfraService.driver.__doc__ is None
    dp = yaml_schemas.DataProductService(data_product_name="u", environment="e", output_port="o")
    assert (dp.data_product_name, dp.environment, dp.output_port) == ("u", "e", "o")
    assert yaml_schemas.DataProductService.__text_signature__ == "(data_product_name, environment, output_port)"
    assert yaml_schemas.DataProductService.environment.__doc__.startswith(
        "Environment (mesh) of the referenced upstream. Optional on the wire:\nwhen omitted"
    )
    for obj, name in ((infra, "name"), (infra, "environment"), (dp, "output_port")):
        with pytest.raises(AttributeError):
            setattr(obj, name, "x")
        with pytest.raises(AttributeError):
            delattr(obj, name)
    with pytest.raises(TypeError, match="^argument 'environment': 'NoneType' object cannot be converted to 'PyString'$"):
        yaml_schemas.InfraService("d", None, "s", "n")
    with pytest.raises(TypeError, match="^argument 'output_port': 'int' object cannot be converted to 'PyString'$"):
        yaml_schemas.DataProductService("u", "e", 1)


def test_union_classes(yaml_schemas):
    DS = yaml_schemas.DeploymentService
    assert DS.InfraService.__name__ == "DeploymentService_InfraService"
    assert DS.DataProductService.__name__ == "DeploymentService_DataProductService"
    assert DS.InfraService is not yaml_schemas.InfraService
    assert not hasattr(yaml_schemas, "DeploymentService_InfraService")
    with pytest.raises(TypeError, match="^No constructor defined for DeploymentService$"):
        DS()
    record = yaml_schemas.DataProductService("u", "", "out")
    v = DS.DataProductService(record)
    assert isinstance(v, DS)
    assert DS.DataProductService.__text_signature__ == "(_0)"
    assert DS.DataProductService.__match_args__ == ("_0",)
    assert v._0.output_port == "out"
    assert v._0 is not v._0
    assert len(v) == 1
    assert v[0].output_port == "out"
    with pytest.raises(IndexError, match="^tuple index out of range$"):
        v[1]
    with pytest.raises(OverflowError):
        v[-1]
    with pytest.raises(TypeError):
        v["0"]
    with pytest.raises(AttributeError):
        v._0 = record
    assert DS.InfraService(_0=yaml_schemas.InfraService("d", "", "s", "n"))._0.driver == "d"
    for wrong in ({"dataProductName": "u"}, yaml_schemas.InfraService("d", "", "s", "n"), None):
        with pytest.raises(TypeError, match="^argument '_0': '.*' object cannot be converted to 'DataProductService'$"):
            DS.DataProductService(wrong)
    match v:
        case DS.InfraService(_):
            kind = "infra"
        case DS.DataProductService(r):
            kind = r.data_product_name
    assert kind == "u"
