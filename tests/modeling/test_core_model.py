"""CoreModel, Sampling and SamplingMethod."""
import pytest

from wire_helpers import field_dict


class TestCoreModel:
    def test_name_alone(self, bindings):
        a, b = bindings.CoreModel("m"), bindings.CoreModel(name="m")
        assert (a.name, a.fields, a.description, a.sampling) == ("m", [], None, None)
        assert a == b and not (a != b)
        assert (a == "m") is False and (a != "m") is True

    def test_all_arguments(self, bindings):
        sampling = bindings.Sampling(bindings.SamplingMethod.HEAD, 10)
        model = bindings.CoreModel("m", [field_dict()], "desc", sampling)
        assert model.description == "desc"
        assert model.sampling.method == bindings.SamplingMethod.HEAD and model.sampling.limit == 10
        assert model == bindings.CoreModel(sampling=sampling, description="desc", fields=(field_dict(),), name="m")

    @pytest.mark.parametrize(
        "changed",
        [
            dict(name="n"),
            dict(description=""),
            dict(fields=[field_dict("a"), field_dict("b")][::-1]),
            dict(fields=[dict(field_dict("a"), metadata={})]),
            dict(sampling=("HEAD", None)),
            dict(sampling=("RANDOM", 10)),
        ],
    )
    def test_equality_by_value(self, bindings, changed):
        def make(name="m", description=None, fields=(field_dict("a"), field_dict("b")), sampling=("HEAD", 10)):
            method, limit = sampling
            return bindings.CoreModel(name, list(fields), description,
                                      bindings.Sampling(getattr(bindings.SamplingMethod, method), limit))

        assert make() == make()
        assert make() != make(**changed)

    def test_no_ordering_no_hash(self, bindings):
        a = bindings.CoreModel("m")
        with pytest.raises(TypeError):
            a < a  # noqa: B015
        with pytest.raises(TypeError):
            hash(a)

    @pytest.mark.parametrize(
        "kwargs, error, message",
        [
            (dict(name=5), TypeError, "argument 'name': 'int' object cannot be converted to 'PyString'"),
            (dict(name="m", fields="ab"), TypeError, "argument 'fields': Can't extract `str` to `Vec`"),
            (dict(name="m", fields={}), TypeError, "argument 'fields': 'dict' object cannot be converted to 'Sequence'"),
            (dict(name="m", description=5), TypeError, "argument 'description': 'int' object cannot be converted to 'PyString'"),
            (dict(name="m", sampling={"method": "head"}), TypeError, "argument 'sampling': 'dict' object cannot be converted to 'Sampling'"),
            (dict(name="m", fields=[{"name": "c"}]), ValueError, "Invalid `data_type` field in Field"),
            (dict(), TypeError, "CoreModel.__new__() missing 1 required positional argument: 'name'"),
            (dict(name="m", extra=1), TypeError, "CoreModel.__new__() got an unexpected keyword argument 'extra'"),
        ],
    )
    def test_constructor_errors(self, bindings, kwargs, error, message):
        with pytest.raises(error) as info:
            bindings.CoreModel(**kwargs)
        assert str(info.value) == message

    def test_arguments_are_read_in_order(self, bindings):
        # name fails before fields, fields before description.
        with pytest.raises(TypeError, match="argument 'name'"):
            bindings.CoreModel(5, "ab", 5)
        with pytest.raises(TypeError, match="argument 'fields'"):
            bindings.CoreModel("m", "ab", 5)

    def test_reads_are_copies(self, bindings):
        model = bindings.CoreModel("m", [field_dict()], None, bindings.Sampling(bindings.SamplingMethod.RANDOM, None))
        fields = model.fields
        fields.append(1)
        fields[0]["name"] = "changed"
        assert model.fields == [field_dict()]
        assert model.fields is not model.fields
        assert model.sampling is not model.sampling
        assert (model.sampling == model.sampling) is False  # Sampling compares by identity

    def test_read_only_and_closed(self, bindings):
        model = bindings.CoreModel("m")
        for name in ("name", "description", "fields", "sampling"):
            with pytest.raises(AttributeError):
                setattr(model, name, None)
        with pytest.raises(AttributeError):
            model.other = 1
        with pytest.raises(TypeError):
            type("Sub", (bindings.CoreModel,), {})

    def test_class_surface(self, bindings):
        cls = bindings.CoreModel
        assert cls.__module__ == "kvt.core._bindings"
        assert cls.__text_signature__ == "(name, fields=None, description=None, sampling=None)"
        assert cls.__doc__.splitlines()[0] == "Represents a data product model."
        assert "newer producer" in cls.__doc__
        assert cls.from_config.__text_signature__ == "(dict)"


class TestFromConfig:
    def test_reads_the_four_keys(self, bindings):
        sampling = bindings.Sampling(bindings.SamplingMethod.HEAD, 5)
        model = bindings.CoreModel.from_config(
            {"name": "m", "description": "d", "fields": [field_dict()], "sampling": sampling, "extra": 1}
        )
        assert model == bindings.CoreModel("m", [field_dict()], "d", sampling)
        empty = bindings.CoreModel.from_config(dict={"name": "m", "description": None, "fields": [], "sampling": None})
        assert empty == bindings.CoreModel("m")

    def test_dict_subclass_lookup_applies(self, bindings):
        class Defaults(dict):
            def __missing__(self, key):
                return None

        model = bindings.CoreModel.from_config(Defaults(name="m", fields=()))
        assert model == bindings.CoreModel("m")

    @pytest.mark.parametrize(
        "config, message",
        [
            ({"description": None, "fields": [], "sampling": None}, "Invalid field `name` for Model"),
            ({"name": 5, "description": None, "fields": [], "sampling": None}, "Invalid field `name` for Model"),
            ({"name": "m", "fields": []}, "Invalid field `description` for Model"),
            ({"name": "m", "description": 5, "fields": [], "sampling": None}, "Invalid field `description` for Model"),
            ({"name": "m", "description": None, "sampling": None}, "Invalid field `fields` for Model"),
            ({"name": "m", "description": None, "fields": None, "sampling": None}, "Invalid field `fields` for Model"),
            ({"name": "m", "description": None, "fields": "ab", "sampling": None}, "Invalid field `fields` for Model"),
            ({"name": "m", "description": None, "fields": [{"name": "c"}], "sampling": None}, "Invalid field `fields` for Model"),
            ({"name": "m", "description": None, "fields": []}, "Invalid field `sampling` for Model"),
            ({"name": "m", "description": None, "fields": [], "sampling": {"method": "head"}}, "Invalid field `sampling` for Model"),
            # The first failing step wins.
            ({"name": 5, "description": 5, "fields": 5, "sampling": 5}, "Invalid field `name` for Model"),
        ],
    )
    def test_errors(self, bindings, config, message):
        with pytest.raises(ValueError) as info:
            bindings.CoreModel.from_config(config)
        assert str(info.value) == message
        assert info.value.__cause__ is None

    def test_not_a_dict(self, bindings):
        with pytest.raises(TypeError) as info:
            bindings.CoreModel.from_config(["name", "m"])
        assert str(info.value) == "argument 'dict': 'list' object cannot be converted to 'PyDict'"


class TestSampling:
    def test_values(self, bindings):
        s = bindings.Sampling(bindings.SamplingMethod.HEAD, 0)
        assert s.method == bindings.SamplingMethod.HEAD and s.limit == 0
        assert s.to_dict() == {"method": "head", "limit": 0}
        r = bindings.Sampling(method=bindings.SamplingMethod.RANDOM, limit=None)
        assert r.to_dict() == {"method": "random"} and r.limit is None
        assert bindings.Sampling(bindings.SamplingMethod.DISABLED, 4294967295).limit == 4294967295

    @pytest.mark.parametrize(
        "args, error, message",
        [
            (("head", 1), TypeError, "argument 'method': 'str' object cannot be converted to 'SamplingMethod'"),
            ((None, 1), TypeError, "argument 'method': 'NoneType' object cannot be converted to 'SamplingMethod'"),
            (("HEAD", -1), OverflowError, None),
            (("HEAD", 4294967296), OverflowError, None),
            (("HEAD", 2**70), OverflowError, None),
            (("HEAD", "10"), TypeError, None),
            (("HEAD", 1.0), TypeError, None),
            (("HEAD",), TypeError, "Sampling.__new__() missing 1 required positional argument: 'limit'"),
        ],
    )
    def test_errors(self, bindings, args, error, message):
        if isinstance(args[0], str) and args[0].isupper():
            args = (getattr(bindings.SamplingMethod, args[0]),) + args[1:]
        with pytest.raises(error) as info:
            bindings.Sampling(*args)
        if message is not None:
            assert str(info.value) == message
        if error is TypeError and message is None:
            assert str(info.value).startswith("argument 'limit': ")

    def test_identity_equality_and_read_only(self, bindings):
        s = bindings.Sampling(bindings.SamplingMethod.HEAD, 1)
        assert s == s and s != bindings.Sampling(bindings.SamplingMethod.HEAD, 1)
        hash(s)
        with pytest.raises(AttributeError):
            s.limit = 2
        assert bindings.Sampling.__text_signature__ == "(method, limit)"
        assert bindings.Sampling.__module__ == "kvt.core._bindings"


class TestSamplingMethod:
    def test_members(self, bindings):
        sm = bindings.SamplingMethod
        assert [int(sm.DISABLED), int(sm.RANDOM), int(sm.HEAD)] == [0, 1, 2]
        assert [m.to_string() for m in (sm.DISABLED, sm.RANDOM, sm.HEAD)] == ["disabled", "random", "head"]
        assert repr(sm.HEAD) == str(sm.HEAD) == "SamplingMethod.HEAD"
        assert sm.HEAD is sm.HEAD
        assert sm.__module__ == "kvt.core._bindings"

    def test_comparisons(self, bindings):
        sm = bindings.SamplingMethod
        assert sm.DISABLED < sm.HEAD and sm.RANDOM <= sm.RANDOM and sm.HEAD > sm.RANDOM and sm.HEAD != sm.RANDOM
        assert (sm.HEAD == 2) is False and (sm.HEAD != 2) is True
        with pytest.raises(TypeError):
            sm.HEAD < 3  # noqa: B015
        with pytest.raises(TypeError):
            hash(sm.HEAD)

    def test_read_from_sampling_is_a_new_equal_object(self, bindings):
        sm = bindings.SamplingMethod
        method = bindings.Sampling(sm.HEAD, 10).method
        assert method == sm.HEAD and method is not sm.HEAD

    def test_no_constructor(self, bindings):
        with pytest.raises(TypeError) as info:
            bindings.SamplingMethod()
        assert str(info.value) == "No constructor defined for SamplingMethod"


class TestModelsFromObjects:
    """core_model_from_py and sampling_py_conversion are reached through ContextData later; here
    the same rules show through CoreModel construction of fields only, so the attribute reading
    is covered by the C++ tests."""
