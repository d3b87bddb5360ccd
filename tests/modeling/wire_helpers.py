"""Small builders shared by the modeling tests."""


def field_dict(name="c", data_type="int32", description=None, metadata=None, constraints=None):
    """A wire field in its Python form, every key present."""
    return {
        "name": name,
        "data_type": data_type,
        "description": description,
        "metadata": metadata,
        "constraints": constraints,
    }


class FakeType:
    """Stands for a modeling DataType: only its to_dict is read."""

    def __init__(self, form):
        self.form = form

    def to_dict(self):
        if isinstance(self.form, BaseException):
            raise self.form
        return self.form


class FakeField:
    """An object shaped like a modeling Field, read through its attributes."""

    def __init__(self, form="int32", name="c", description=None, metadata=None, **extra):
        self._name = name
        self.data_type = FakeType(form)
        self._description = description
        self._metadata = metadata
        for key, value in extra.items():
            setattr(self, key, value)


def siphash13(data: bytes) -> int:
    """SipHash-1-3 with both keys zero, as a signed 64-bit value with -1 read as -2 (the reference
    for the stable hashes of DataType and Field)."""
    mask = (1 << 64) - 1

    def rotl(x, b):
        return ((x << b) | (x >> (64 - b))) & mask

    v0, v1, v2, v3 = 0x736F6D6570736575, 0x646F72616E646F6D, 0x6C7967656E657261, 0x7465646279746573

    def rnd(v0, v1, v2, v3):
        v0 = (v0 + v1) & mask
        v1 = rotl(v1, 13) ^ v0
        v0 = rotl(v0, 32)
        v2 = (v2 + v3) & mask
        v3 = rotl(v3, 16) ^ v2
        v0 = (v0 + v3) & mask
        v3 = rotl(v3, 21) ^ v0
        v2 = (v2 + v1) & mask
        v1 = rotl(v1, 17) ^ v2
        v2 = rotl(v2, 32)
        return v0, v1, v2, v3

    tail = len(data) % 8
    for i in range(0, len(data) - tail, 8):
        m = int.from_bytes(data[i : i + 8], "little")
        v3 ^= m
        v0, v1, v2, v3 = rnd(v0, v1, v2, v3)
        v0 ^= m
    m = ((len(data) & 0xFF) << 56) | int.from_bytes(data[len(data) - tail :], "little")
    v3 ^= m
    v0, v1, v2, v3 = rnd(v0, v1, v2, v3)
    v0 ^= m
    v2 ^= 0xFF
    for _ in range(3):
        v0, v1, v2, v3 = rnd(v0, v1, v2, v3)
    h = v0 ^ v1 ^ v2 ^ v3
    if h >= 1 << 63:
        h -= 1 << 64
    return -2 if h == -1 else h


def u64(n: int) -> bytes:
    return n.to_bytes(8, "little")
