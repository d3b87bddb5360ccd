"""Results of the model checks of the kvt SDK, as the native core's verify_model returns them."""
import dataclasses
import enum
from typing import Any, Optional


class VerifyResultEnum(enum.Enum):
    """The outcome of a check, by its code."""

    PASS = 0
    WARNING = 1
    FAILED = 2


@dataclasses.dataclass(frozen=True)
class VerifyResult:
    """An outcome and, for a failed check, what was expected and what was found."""

    result: VerifyResultEnum
    details: Optional[dict[str, Any]] = None
