import pytest


@pytest.fixture
def ys(yaml_schemas):
    return yaml_schemas


def source(ys, config=None, expects=None, service="svc", triggers=()):
    return ys.SourceAlignedInput(config, expects, service, list(triggers))


def test_class_surface(ys):
    assert ys.AggregateInput.__text_signature__ == "(data_product, output, expects=None, version=None)"
    assert ys.SourceAlignedInput.__text_signature__ == "(config, expects, service, triggers)"
    assert ys.ManifestInputs.__text_signature__ == "(expectations, sources, triggers)"
    assert ys.Input.AggregateInput.__name__ == "Input_AggregateInput"
    assert ys.Input.SourceAlignedInput.__match_args__ == ("_0",)
    assert not hasattr(ys, "Input_AggregateInput")
    with pytest.raises(TypeError, match="^No constructor defined for Input$"):
        ys.Input()
    assert ys.AggregateInput.version.__doc__ == (
        "Pin a specific deployed version of the upstream data product (QAZ-506).\n"
        "`None` resolves the currently-deployed (latest) instance \u2014 the historical\n"
        "behavior. When set, the consumer routes to the coexisting versioned instance\n"
        "`{upstream}-v{version}`."
    )
    assert ys.SourceAlignedInput.passthrough_attributes.__doc__ == (
        "Returns the `config.attributes` sub-map set via `.config(attributes={...})`.\n"
        "Empty dict when no passthrough attributes were specified."
    )
    assert ys.SourceAlignedInput.config.__doc__ == "Optional configuration for the input service"
    assert ys.ManifestInputs.sources.__doc__ == (
        "References to other Data Products or infra services needed as inputs for this Data Product"
    )


def test_aggregate_input(ys):
    a = ys.AggregateInput("orders", "port")
    assert (a.data_product, a.output, a.expects, a.version) == ("orders", "port", None, None)
    assert ys.AggregateInput("orders", "port", version="2").version == "2"
    with pytest.raises(AttributeError):
        a.version = "3"
    e = ys.AggregateExpectations([], [])
    assert isinstance(ys.AggregateInput("d", "o", e).expects, ys.AggregateExpectations)
    with pytest.raises(TypeError, match="^argument 'expects': 'SourceExpectations' object cannot be converted to 'AggregateExpectations'$"):
        ys.AggregateInput("d", "o", ys.SourceExpectations([], []))


def test_source_aligned_defaults(ys):
    s = source(ys)
    assert isinstance(s.config, ys.OpaqueConfig)
    assert (s.schema, s.target_tables, s.passthrough_attributes, s.triggers) == (None, [], {}, [])
    with pytest.raises(TypeError):
        ys.SourceAlignedInput(service="svc")
    with pytest.raises(TypeError, match="^argument 'config': 'dict' object cannot be converted to 'OpaqueConfig'$"):
        source(ys, config={})


@pytest.mark.parametrize(
    "config, prop, outcome",
    [
        ({"schema": "raw"}, "schema", "raw"),
        ({"schema": 5}, "schema", Exception("schema must be a string")),
        ({"schema": None}, "schema", Exception("schema must be a string")),
        ({"target-tables": "t"}, "target_tables", Exception("target-tables must be an array")),
        ({"target-tables": ["t"]}, "target_tables", Exception("model must be a string")),
        ({"target-tables": [{"target": "t"}]}, "target_tables", Exception("model must be a string")),
        ({"target-tables": [{"model": "m"}]}, "target_tables", Exception("target must be a string")),
        ({"target-tables": [{"model": "m", "target": "t", "x": 1}, {"model": "n", "target": "u"}]}, "target_tables",
         [("m", "t"), ("n", "u")]),
        ({"target-tables": [{"model": "m", "target": "t"}, 5]}, "target_tables", Exception("model must be a string")),
        ({"attributes": "text"}, "passthrough_attributes", {}),
        ({"attributes": {"b": [True, None], "a": 1}}, "passthrough_attributes", {"b": [True, None], "a": 1}),
    ],
)
def test_computed_properties(ys, config, prop, outcome):
    s = source(ys, config=ys.OpaqueConfig(list(config.items())))
    if isinstance(outcome, Exception):
        with pytest.raises(Exception) as e:
            getattr(s, prop)
        assert type(e.value) is Exception and str(e.value) == str(outcome)
    else:
        got = getattr(s, prop)
        assert got == outcome
        if isinstance(got, dict):
            assert list(got) == list(outcome)


def test_manifest_inputs(ys):
    a = ys.AggregateInput("orders", "port")
    with pytest.raises(TypeError, match="^argument 'sources': 'AggregateInput' object cannot be converted to 'Input'$"):
        ys.ManifestInputs(None, {"a": a}, [])
    with pytest.raises(TypeError, match="^argument 'triggers': Can't extract `str` to `Vec`$"):
        ys.ManifestInputs(None, {}, "x")
    with pytest.raises(TypeError, match="^argument 'sources': 'int' object cannot be converted to 'PyString'$"):
        ys.ManifestInputs(None, {1: ys.Input.AggregateInput(a)}, [])
    m = ys.ManifestInputs(None, {"z": ys.Input.SourceAlignedInput(source(ys)), "a": ys.Input.AggregateInput(a)}, ())
    sources = m.sources
    assert list(sources) == ["z", "a"]
    assert type(sources["a"]) is ys.Input.AggregateInput and sources["a"]._0.data_product == "orders"
    sources["new"] = sources["a"]
    assert list(m.sources) == ["z", "a"] and m.triggers == [] and m.expectations is None
    variant = sources["z"]
    assert len(variant) == 1 and variant[0].service == "svc"
    with pytest.raises(IndexError, match="tuple index out of range"):
        variant[1]
    with pytest.raises(AttributeError):
        m.sources = {}
