"""Live orders: an :class:`Order` is what the session's order methods return.
It holds the acknowledgement and is kept current, on the session's report
thread, by every report the server pushes for it."""
from __future__ import annotations

import enum
import threading
import time
from dataclasses import dataclass
from decimal import Decimal
from typing import TYPE_CHECKING, Callable, Optional

from .records import (ACKNOWLEDGED, CANCEL, CANCEL_ACCEPTED, CHANGE, CHANGE_ACCEPTED, FILL, REFUSED, Account,
                      Acknowledgement, Report)

if TYPE_CHECKING:
    from .session import Session


class Product(enum.Enum):
    STOCK = "stock"
    FUTURE = "future"
    OPTION = "option"


class OrderState(enum.Enum):
    SENT = "sent"                     # sent without waiting; no acknowledgement yet
    WORKING = "working"
    PARTLY_FILLED = "partly filled"
    FILLED = "filled"
    CANCELLED = "cancelled"
    REJECTED = "rejected"

    @property
    def done(self) -> bool:
        return self in (OrderState.FILLED, OrderState.CANCELLED, OrderState.REJECTED)


@dataclass(frozen=True)
class OrderRequest:
    """What was asked: the arguments a change or cancel names again."""
    product: Product
    account: Account
    side: str                 # B or S (F: a stock sold first)
    code: str
    quantity: int
    price: Optional[Decimal]
    price_type: str           # the component's code: ' ', '0', '2', '3' (stocks); LMT, MKT, MKP
    time_in_force: str
    order_type: str = "00"    # stocks: 00, 03, 04, 20, P0, P3, P4
    position_effect: str = "0"  # futures and options
    code2: str = ""           # options combination: the second leg
    side2: str = ""

    @property
    def legs(self) -> int:
        return 2 if self.code2 or "/" in self.code else 1


class Order:
    """An order placed in this session. Attributes are read under the order's
    own lock and change as acknowledgements and reports arrive:

    ``number``, ``sequence``   the server's identifiers (empty until known)
    ``state``                  an :class:`OrderState`
    ``filled_quantity``        units filled so far
    ``average_price``          average fill price (``Decimal``), or None
    ``working``                units still working
    ``price``                  the current limit price
    ``acknowledgement``        the last :class:`Acknowledgement`
    ``reports``                every :class:`Report` routed to it, in order
    """

    def __init__(self, session: "Session", request: OrderRequest):
        self._session = session
        self.request = request
        self._cond = threading.Condition()
        self.number = ""
        self.sequence = ""
        self.state = OrderState.SENT
        self.acknowledgement: Optional[Acknowledgement] = None
        self.filled_quantity = 0
        self.working = request.quantity
        self.price = request.price
        self.message = ""
        self.reports: list[Report] = []
        self._fill_value = Decimal(0)
        self._sent_after = 0  # the highest sequence the session knew when this was sent

    # -- what it is --------------------------------------------------------

    @property
    def account(self) -> Account:
        return self.request.account

    @property
    def code(self) -> str:
        return self.request.code

    @property
    def side(self) -> str:
        return self.request.side

    @property
    def quantity(self) -> int:
        return self.request.quantity

    @property
    def average_price(self) -> Optional[Decimal]:
        with self._cond:
            if not self.filled_quantity:
                return None
            return self._fill_value / self.filled_quantity

    @property
    def fills(self) -> list[Report]:
        with self._cond:
            return [r for r in self.reports if r.record_type == FILL]

    def __repr__(self) -> str:
        price = f" @ {self.price}" if self.price is not None else ""
        return (f"<Order {self.number or '?'} {self.request.product.value} {self.side} {self.code} "
                f"x{self.quantity}{price} {self.state.value}, filled {self.filled_quantity}>")

    # -- waiting ---------------------------------------------------------------

    def wait_for(self, predicate: Callable[["Order"], bool], timeout: Optional[float] = None) -> bool:
        """Waits until ``predicate(order)`` holds; False after ``timeout``
        seconds."""
        deadline = None if timeout is None else time.monotonic() + timeout
        with self._cond:
            while not predicate(self):
                remaining = None if deadline is None else deadline - time.monotonic()
                if remaining is not None and remaining <= 0:
                    return False
                self._cond.wait(remaining)
            return True

    def wait_filled(self, timeout: Optional[float] = None) -> bool:
        """True once the whole quantity is filled; False when the order ended
        otherwise (cancelled, rejected) or ``timeout`` passed first."""
        self.wait_done(timeout)
        return self.state is OrderState.FILLED

    def wait_done(self, timeout: Optional[float] = None) -> bool:
        """True once the order is filled, cancelled or rejected."""
        return self.wait_for(lambda o: o.state.done, timeout)

    # -- changing ---------------------------------------------------------------

    def change(self, price: Decimal | int | str) -> Optional[Acknowledgement]:
        """Sends a price change naming this order (stock_change,
        future_change or option_change). Returns the acknowledgement, or
        None when orders do not wait for it; raises like the order call."""
        return self._session._change(self, price)

    def cancel(self) -> Optional[Acknowledgement]:
        """Sends the cancel of this order (stock_cancel, future_cancel or
        option_cancel). Returns the acknowledgement, or None when orders do
        not wait for it."""
        return self._session._cancel(self)

    # -- updates (the session's threads) -----------------------------------

    def _identify(self, number: str, sequence: str) -> None:
        with self._cond:
            if not self.number:
                self.number, self.sequence = number, sequence
                self._cond.notify_all()

    def _refuse(self, message: str) -> None:
        with self._cond:
            self.message = message
            self.state = OrderState.REJECTED
            self._cond.notify_all()

    def _on_acknowledgement(self, ack: Acknowledgement) -> None:
        with self._cond:
            self.acknowledgement = ack
            self.message = ack.message
            if ack.number and not self.number:
                self.number, self.sequence = ack.number, ack.sequence
            if not ack.accepted:
                if self.state is OrderState.SENT:
                    self.state = OrderState.REJECTED
            elif ack.reply_code == CHANGE_ACCEPTED:
                self.price = ack.price if ack.price is not None else self.price
            elif ack.reply_code == CANCEL_ACCEPTED:
                if ack.working == 0 and not self.state.done:
                    self.working = 0
                    self.state = OrderState.CANCELLED
            elif self.state is OrderState.SENT:
                self.state = OrderState.WORKING
            self._cond.notify_all()

    def _on_report(self, report: Report) -> None:
        with self._cond:
            self.reports.append(report)
            if report.message:
                self.message = report.message
            if report.record_type == ACKNOWLEDGED:
                self._on_converted_acknowledgement(report)
            elif report.record_type == FILL:
                # A two-legged order reports each leg; its quantity is the
                # first leg's.
                if report.leg in ("", "1"):
                    self.filled_quantity += report.quantity
                    self._fill_value += report.price * report.quantity
                    self.working = report.working
                    if self.filled_quantity >= self.quantity:
                        self.state = OrderState.FILLED
                    elif not self.state.done:
                        self.state = OrderState.PARTLY_FILLED
            elif report.record_type == CHANGE:
                if report.order_price:
                    self.price = report.order_price
            elif report.record_type == CANCEL:
                if report.leg in ("", "1"):
                    self.working = report.working
                    if report.working == 0 and self.state is not OrderState.FILLED:
                        self.state = OrderState.CANCELLED
            self._cond.notify_all()

    def _on_converted_acknowledgement(self, report: Report) -> None:
        # While orders do not wait, acknowledgements come as reports.
        if report.number and not self.number:
            self.number, self.sequence = report.number, report.sequence
        if report.reply_code == REFUSED:
            if self.state is OrderState.SENT:
                self.state = OrderState.REJECTED
        elif self.state is OrderState.SENT:
            self.state = OrderState.WORKING
