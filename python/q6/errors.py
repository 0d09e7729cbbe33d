"""What a result text means, and the exceptions the package raises.

Every result of the component is a text. Which kind of outcome it is comes
from the component's own text table (generated into :mod:`q6._error_table`
from the same file as the C and C++ layer's table, so both layers agree),
by the same rules:

``done``            the call did what was asked;
``refused``         the component refused the call, nothing was sent;
``server_refused``  the server refused it;
``in_doubt``        it was (perhaps) sent and no usable answer came: look it
                    up in the day's reports before sending it again;
``unavailable``     not now: no session, no certificate, the connection down
                    before anything was sent, the rate window.
"""
from __future__ import annotations

import enum
import re
from dataclasses import dataclass
from typing import TYPE_CHECKING, Any, Optional

from . import _error_table as table

if TYPE_CHECKING:
    from .orders import Order
    from .records import Acknowledgement


class Kind(enum.Enum):
    DONE = "done"
    REFUSED = "refused"
    SERVER_REFUSED = "server_refused"
    IN_DOUBT = "in_doubt"
    UNAVAILABLE = "unavailable"


@dataclass(frozen=True)
class TextEntry:
    """One text of the component's table."""
    name: str
    area: str
    kind: str            # a Kind's value, or "part" / "shown" for texts that are no result of their own
    match: str           # whole, prefix or suffix
    text: str            # a printf format
    english: str
    action: str
    pattern: "re.Pattern[str]"


_PLACEHOLDER = re.compile(r"%(?:%|[-+ #0-9.]*(?:hh|h|ll|l|z|j|t|L)?([diuxXscf]))")


def _pattern_of(fmt: str) -> "re.Pattern[str]":
    """A format as a pattern: %s any run of characters, the integer
    conversions an optional '-' and digits, %c one character."""
    out, at = [], 0
    for m in _PLACEHOLDER.finditer(fmt):
        out.append(re.escape(fmt[at:m.start()]))
        conv = m.group(1)
        if conv is None:
            out.append("%")
        elif conv == "s":
            out.append(".*?")
        elif conv == "c":
            out.append(".")
        elif conv in "xX":
            out.append("-?[0-9A-Fa-f]+")
        elif conv == "f":
            out.append("-?[0-9.]+")
        else:
            out.append("-?[0-9]+")
        at = m.end()
    out.append(re.escape(fmt[at:]))
    return re.compile("".join(out), re.DOTALL)


TEXTS: tuple[TextEntry, ...] = tuple(TextEntry(*t, pattern=_pattern_of(t[4])) for t in table.TEXTS)
_RESULT_KINDS = {k.value for k in Kind}
_BY_NAME = {e.name: e for e in TEXTS}


def text_named(name: str) -> str:
    """The component's text of that name (e.g. ``kEchoWait``)."""
    return _BY_NAME[name].text


def _find(text: str, area: Optional[str] = None) -> Optional[TextEntry]:
    for match in ("whole", "prefix"):
        for e in TEXTS:
            if e.kind not in _RESULT_KINDS or e.match != match or (area is not None and e.area != area):
                continue
            if (e.pattern.fullmatch(text) if match == "whole" else e.pattern.match(text)):
                return e
    return None


def find_text(text: str) -> Optional[TextEntry]:
    """The table entry a result text is (after dropping a known suffix, and
    a leading "Error: " before a connection text), or None for texts that
    are not the component's own (data, the server's texts)."""
    e = _find(text)
    if e is not None:
        return e
    for s in TEXTS:
        if s.match == "suffix" and len(text) > len(s.text) and text.endswith(s.text):
            text = text[:-len(s.text)]
            e = _find(text)
            break
    if e is None and text.startswith(table.ERROR_PREFIX):
        e = _find(text[len(table.ERROR_PREFIX):], "net")
    return e


def acknowledgement_code(raw: bytes) -> int:
    """The reply code (1 to 4) of an order acknowledgement, or 0 when the
    bytes are none."""
    if len(raw) not in table.ACK_LENGTHS or not raw[:2].isdigit():
        return 0
    if raw[table.ACK_MARKET_OFFSET:table.ACK_MARKET_OFFSET + 1].decode("latin-1") not in table.ACK_MARKETS:
        return 0
    return int(raw[:2]) if raw[:2].decode() in table.ACK_REPLY_CODES else 0


@dataclass(frozen=True)
class Meaning:
    """What a result text is: its kind and, for the component's own texts,
    the table entry (with its English meaning and what to do)."""
    kind: Kind
    entry: Optional[TextEntry] = None

    @property
    def english(self) -> str:
        if self.entry is not None:
            return self.entry.english
        return {Kind.SERVER_REFUSED: "the server refused the request", Kind.DONE: ""}.get(self.kind, "")

    @property
    def action(self) -> str:
        return self.entry.action if self.entry is not None else ""


def classify(text: str, call: Optional[str] = None, raw: Optional[bytes] = None) -> Meaning:
    """The kind of a result ``text`` of the export ``call`` (None when
    unknown); ``raw`` is its code-page-950 bytes when at hand (the
    acknowledgement test counts bytes)."""
    if raw is None:
        raw = text.encode("cp950", errors="replace")
    if call == "verify_ca_pass":
        if not text:
            return Meaning(Kind.DONE)
        e = find_text(text)
        return Meaning(Kind.REFUSED if e is not None and e.kind == Kind.REFUSED.value else Kind.UNAVAILABLE, e)
    if not text:
        return Meaning(Kind.DONE)
    e = find_text(text)
    code = acknowledgement_code(raw) if call is None or call in table.ORDER_CALLS else 0
    if e is not None:
        kind = Kind(e.kind)
    elif code:
        kind = Kind(table.ACK_REPLY_CODES[f"{code:02d}"])
    elif table.ERROR_WORD in text:
        kind = Kind.SERVER_REFUSED
    else:
        kind = Kind.DONE
    if kind is Kind.IN_DOUBT and call == "init_q6":
        kind = Kind.UNAVAILABLE
    return Meaning(kind, e)


# ---------------------------------------------------------------------------
# Exceptions
# ---------------------------------------------------------------------------

class Q6Error(Exception):
    """A call of the component did not succeed. ``text`` is the component's
    own result text, ``kind`` its :class:`Kind`, ``english`` its meaning in
    English, ``action`` what to do, ``call`` the export that answered."""

    def __init__(self, text: str, kind: Kind, english: str = "", call: str = "", action: str = ""):
        self.text = text
        self.kind = kind
        self.english = english
        self.action = action
        self.call = call
        super().__init__(self.describe())

    def describe(self) -> str:
        head = f"{self.call}: " if self.call else ""
        return f"{head}{self.text.strip()}" + (f" ({self.english})" if self.english else "")

    @property
    def retry_later(self) -> bool:
        """Whether the same call may succeed later as it is (no session yet,
        no certificate yet, the rate window)."""
        return self.kind is Kind.UNAVAILABLE

    @classmethod
    def from_text(cls, text: str, call: str = "", raw: Optional[bytes] = None) -> "Q6Error":
        m = classify(text, call or None, raw)
        return cls(text, m.kind, m.english, call, m.action)


class LoginError(Q6Error):
    """The session could not be started."""


class CertificateError(Q6Error):
    """The certificate could not be registered or is not usable."""


class QueryError(Q6Error):
    """A query was refused or failed."""


class OrderError(Q6Error):
    """An order, change or cancel did not succeed. ``order`` is the order it
    was about."""

    order: Optional["Order"] = None


class OrderRefused(OrderError):
    """The component refused the order before sending anything: a wrong
    argument (kind ``refused``), or not now (``unavailable``, see
    :attr:`retry_later`: no session, no certificate, the rate window)."""


class OrderRejected(OrderError):
    """The server refused the order; ``acknowledgement`` is its answer when
    it sent one, ``reason`` the server's message."""

    def __init__(self, text: str, kind: Kind = Kind.SERVER_REFUSED, english: str = "", call: str = "",
                 action: str = "", acknowledgement: Optional["Acknowledgement"] = None):
        self.acknowledgement = acknowledgement
        super().__init__(text, kind, english, call, action)

    @property
    def reason(self) -> str:
        return self.acknowledgement.message if self.acknowledgement is not None else self.text

    def describe(self) -> str:
        if self.acknowledgement is None:
            return super().describe()
        return f"{self.call}: {self.acknowledgement.message} (the server refused the order)"


class OrderInDoubt(OrderError):
    """The order was sent, or perhaps sent, and no usable answer came: the
    server may or may not have it. Do not send it again before
    :meth:`settle` tells."""

    settle_with: Any = None

    def settle(self) -> Optional["Order"]:
        """Looks the order up (the day's report recall; for futures and
        options also the day's orders). Returns the order, tracked from then
        on, when the server has it; None when no trace of it was found. A
        stock order still working leaves no trace in the recall, so None is
        no proof for stocks."""
        if self.settle_with is None:
            return None
        result: Optional["Order"] = self.settle_with()
        return result


def order_error(text: str, call: str, raw: Optional[bytes] = None) -> OrderError:
    """The exception for an order call's text that is no acceptance."""
    m = classify(text, call, raw)
    kind = m.kind if m.kind is not Kind.DONE else Kind.IN_DOUBT
    cls: type[OrderError] = {
        Kind.REFUSED: OrderRefused, Kind.UNAVAILABLE: OrderRefused, Kind.SERVER_REFUSED: OrderRejected,
    }.get(kind, OrderInDoubt)
    return cls(text, kind, m.english, call, m.action)
