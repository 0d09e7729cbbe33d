"""The session: log-in to log-out over one loaded copy of the component, with
its accounts, certificate, orders, reports and queries."""
from __future__ import annotations

import datetime
import enum
import logging
import threading
import time
from decimal import Decimal, InvalidOperation
from typing import Any, Callable, Iterable, Optional, TypeVar, Union

from ._library import PathLike, decode, encode, load
from ._reports import ReportQueue, ReportStream
from .errors import (CertificateError, Kind, LoginError, OrderError, OrderInDoubt, OrderRefused, OrderRejected,
                     Q6Error, QueryError, classify, order_error, text_named)
from .exports import Exports
from .orders import Order, OrderRequest, OrderState, Product
from .records import (ACKNOWLEDGED, Account, Acknowledgement, DayInfo, History, Holding, OrderRecord, Position,
                      ProfitLoss, Report, parse_accounts, parse_acknowledgement, parse_day_info, parse_history,
                      parse_holdings, parse_order_records, parse_positions, parse_profit_detail,
                      parse_profit_sum, parse_recall, parse_report)

log = logging.getLogger("q6")

T = TypeVar("T")
Price = Union[Decimal, int, str]
AccountLike = Union[Account, str, None]

# How long the report thread waits on the report event before it looks at
# the store anyway and at whether it should stop.
_REPORT_SLICE = 0.25
# How often the connection is looked at while someone listens for changes.
_CONNECTION_PERIOD = 1.0
# How often, and how far apart, settling an order asks again while the
# connection is being restored (the component tries once; its login waits
# up to 30 seconds).
_SETTLE_ATTEMPTS = 40
_SETTLE_PAUSE = 1.0
# Reports whose order is not known yet (an acknowledgement still on its way
# back to the caller's thread) are kept this many at most.
_ORPHANS_KEPT = 1000

_STOCK_PRICE_TYPES = {"limit": " ", "market": "0", "limit_up": "2", "limit_down": "3"}
_FO_PRICE_TYPES = {"limit": "LMT", "market": "MKT", "market_limit": "MKP"}
_SIDES = {"B": "B", "BUY": "B", "S": "S", "SELL": "S"}


class ConnectionState(enum.Enum):
    UP = "up"            # logged in and certified: orders can be sent
    DOWN = "down"        # lost; the component reconnects by itself, or the session ended
    CLOSED = "closed"    # logged out


def price_text(price: Optional[Price], what: str = "price") -> str:
    """A price as the decimal text the exports take. ``float`` is refused:
    a binary fraction is no price."""
    if price is None:
        return "0"
    if isinstance(price, float) or isinstance(price, bool):
        raise TypeError(f"{what} must be a Decimal, int or str, not {type(price).__name__}")
    try:
        d = Decimal(price)
    except InvalidOperation:
        raise ValueError(f"{what} {price!r} is not a number") from None
    if not d.is_finite():
        raise ValueError(f"{what} {price!r} is not a number")
    text = format(d.normalize(), "f")
    return text


def _side(side: str) -> str:
    s = _SIDES.get(side.strip().upper())
    if s is None:
        raise ValueError(f"side must be 'B' (buy) or 'S' (sell), not {side!r}")
    return s


def _quantity(quantity: int) -> str:
    if not isinstance(quantity, int) or isinstance(quantity, bool):
        raise TypeError(f"quantity must be an int, not {type(quantity).__name__}")
    return str(quantity)


def _sequence_value(sequence: str) -> int:
    return int(sequence) if sequence.isdigit() else 0


def _code_of(table: dict[str, str], value: str, what: str) -> str:
    return table.get(value.lower(), value)


class Session:
    """A session with the order server, as a context manager::

        with q6.Session("DEMO000001", "demo1234", folder="/opt/q6") as s:
            s.register_certificate("/opt/q6/certs/DEMO000001", "secret")
            order = s.stock_order("1234567", "B", "2330", 1, "600")
            order.wait_filled(10)

    The constructor loads the component (from ``library``, a file or its
    folder; else ``folder``; else the ``Q6_LIBRARY`` environment variable;
    else beside the package) and calls ``init_q6``, which reads ``q6.ini``
    and ``err_code.txt`` beside the library, connects and logs in. The
    password is passed in a private buffer and wiped. :meth:`close` (or the
    end of the ``with`` block) calls ``log_out``.

    The component holds one session per process and loaded copy; a second
    Session over the same library file raises until the first is closed.

    Reports are taken from the component by a background thread, which keeps
    each :class:`Order` current and hands the reports to :meth:`wait_report`,
    :meth:`reports` and :meth:`on_report` callbacks. With ``keep_reports``
    False, only orders and callbacks get them.
    """

    def __init__(self, user_id: str, password: str, folder: Optional[PathLike] = None, *,
                 library: Optional[PathLike] = None, keep_reports: bool = True):
        lib = load(library if library is not None else folder)
        if not lib.in_use.acquire(blocking=False):
            raise Q6Error(f"another Session uses {lib.path} in this process", Kind.UNAVAILABLE,
                          "close it first: the component holds one session per process")
        self._closed = True
        try:
            self.exports = Exports(lib)
            self.user_id = user_id
            self._lock = threading.RLock()   # guards the order registry and the listeners
            self._orders: dict[tuple[str, str], Order] = {}
            self._pending: list[Order] = []  # sent without waiting, no number yet
            self._orphans: list[Report] = []
            self._max_sequence = 0           # the highest order sequence known
            self._report_callbacks: list[Callable[[Report], None]] = []
            self._connection_callbacks: list[Callable[[ConnectionState], None]] = []
            self._keep_reports = keep_reports
            self._queue: ReportQueue[Report] = ReportQueue()
            self._echo_wait: Optional[bool] = None
            self._state = ConnectionState.DOWN
            self._state_cond = threading.Condition(self._lock)
            self._certified = False
            text = self.exports.init_q6(user_id, password)
            if not text.startswith(text_named("kInitSucceeded")):
                # Also the component's "already initialised": a session this
                # object does not own runs on this library.
                error = LoginError.from_text(text, "init_q6")
                if error.kind is Kind.DONE:
                    error = LoginError(text, Kind.UNAVAILABLE, "a session started elsewhere runs on this library",
                                       "init_q6", "log_out first")
                raise error
            self._closed = False
            with_notice = text_named("kInitSucceededWithNotice")
            self.notice = text[len(with_notice):] if text.startswith(with_notice) else ""
            self.accounts: list[Account] = parse_accounts(self.exports.show_list2())
            self._event = self.exports.report_event()
            self._stop = threading.Event()
            self._thread = threading.Thread(target=self._run_reports, name="q6-reports", daemon=True)
            self._thread.start()
        except BaseException:
            if not self._closed:
                self.exports.log_out()
            self._closed = True
            lib.in_use.release()
            raise

    # -- life ------------------------------------------------------------------

    def __enter__(self) -> "Session":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def close(self) -> None:
        """Logs out (``log_out``: unregisters reports, sends the log-out,
        closes the connection), delivers the reports still stored, and ends
        the report thread. Waiters of :meth:`wait_report` and the report
        iterators then end."""
        with self._lock:
            if self._closed:
                return
            self._closed = True
        try:
            self.exports.log_out()
        finally:
            self._stop.set()
            if threading.current_thread() is not self._thread:  # not from a callback
                self._thread.join()
            self._drain()
            if self._event is not None:
                self._event.close()
            self._queue.close()
            self._set_state(ConnectionState.CLOSED)
            self.exports.library.in_use.release()

    @property
    def closed(self) -> bool:
        return self._closed

    def _check_open(self) -> None:
        if self._closed:
            raise Q6Error("the session is closed", Kind.UNAVAILABLE, "start a new Session")

    # -- accounts and certificate ----------------------------------------------

    def account(self, account: AccountLike = None, market: Optional[str] = None,
                error: type[Q6Error] = Q6Error) -> Account:
        """An account of the session: by :class:`Account`, by number, by
        "branch-number", or the first of ``market`` (S or F) when None.
        Raises ``error`` (kind ``refused``) for an account the session does
        not have: the component would answer a new order for it with its
        rate-window text."""
        if isinstance(account, Account):
            return account
        for a in self.accounts:
            if market is not None and a.market != market:
                continue
            if account is None or account in (a.number, f"{a.branch}-{a.number}", str(a)):
                return a
        wanted = f"account {account}" if account else f"an account of market {market}"
        listed = ", ".join(str(a) for a in self.accounts) or "none"
        raise error(f"{wanted} is not among the session's accounts ({listed})", Kind.REFUSED,
                    "not an account of this user: nothing was sent", "", "Use one of session.accounts.")

    def register_certificate(self, folder: str, password: str, user_id: Optional[str] = None,
                             reports: bool = True) -> str:
        """Registers the certificate ``Moravel.pfx`` in ``folder``
        (``add_acc_ca``); for the login user the server must confirm it, and
        orders are accepted from then on. With ``reports`` (the default) the
        server is then asked to push the user's reports (``do_register(1)``).
        Returns the component's confirmation; raises
        :class:`CertificateError`."""
        self._check_open()
        first = self.accounts[0] if self.accounts else Account("", "", "")
        text = self.exports.add_acc_ca(first.branch, first.number, user_id or self.user_id, folder, password)
        if classify(text, "add_acc_ca").kind is not Kind.DONE:
            raise CertificateError.from_text(text, "add_acc_ca")
        for a in self.accounts:
            problem = self.exports.verify_ca_pass(a.branch, a.number)
            if problem and (user_id is None or user_id == self.user_id):
                raise CertificateError.from_text(problem, "verify_ca_pass")
        if reports and (user_id is None or user_id == self.user_id):
            if self.exports.do_register(1) != 0:
                raise CertificateError(text_named("kNotCertified"), Kind.SERVER_REFUSED,
                                       "the server did not confirm the certificate", "do_register")
        self._certified = True
        self._set_state(ConnectionState.UP)
        return text

    # -- echo mode --------------------------------------------------------------

    @property
    def echo_wait(self) -> bool:
        """Whether orders wait for their acknowledgement (the component's
        echo mode, for the whole process; it starts True). Setting it calls
        ``change_echo``. While False, order calls return at once and the
        acknowledgements arrive as reports."""
        with self._lock:
            if self._echo_wait is None:
                self.exports.change_echo()
                self._echo_wait = self._echo_from(self.exports.change_echo())
            return self._echo_wait

    @echo_wait.setter
    def echo_wait(self, wait: bool) -> None:
        with self._lock:
            for _ in range(2):
                if self.echo_wait == wait:
                    return
                self._echo_wait = self._echo_from(self.exports.change_echo())
            raise Q6Error("the echo mode could not be set", Kind.REFUSED)

    @staticmethod
    def _echo_from(text: str) -> bool:
        if text == text_named("kEchoWait"):
            return True
        if text == text_named("kEchoNoWait"):
            return False
        raise Q6Error.from_text(text, "change_echo")

    # -- connection -------------------------------------------------------------

    @property
    def connection(self) -> ConnectionState:
        """The connection as the component sees it now: UP while logged in
        and certified, DOWN while it reconnects or after it gave up, CLOSED
        after :meth:`close`. Asks the component (``do_register`` with a mode
        that does nothing) unless the session is closed."""
        self._probe()
        return self._state

    def on_connection(self, callback: Callable[[ConnectionState], None]) -> Callable[[], None]:
        """Calls ``callback(state)`` on the report thread whenever the
        connection changes (looked at once a second while a callback is
        registered). Returns a function that removes it."""
        with self._lock:
            self._connection_callbacks.append(callback)
        return lambda: self._remove(self._connection_callbacks, callback)

    def wait_connection(self, state: ConnectionState, timeout: Optional[float] = None) -> bool:
        """Waits until the connection is in ``state``; False after
        ``timeout`` seconds."""
        deadline = None if timeout is None else time.monotonic() + timeout
        while True:
            if self.connection is state:
                return True
            remaining = None if deadline is None else deadline - time.monotonic()
            if remaining is not None and remaining <= 0:
                return False
            with self._state_cond:
                self._state_cond.wait(min(_CONNECTION_PERIOD, remaining) if remaining is not None
                                      else _CONNECTION_PERIOD)

    def _probe(self) -> None:
        if self._closed:
            return
        ok = self.exports.do_register(2) == 0
        if ok:
            self._set_state(ConnectionState.UP if self._certified else ConnectionState.DOWN)
        elif self._certified:
            self._set_state(ConnectionState.DOWN)

    def _set_state(self, state: ConnectionState) -> None:
        with self._state_cond:
            if self._state is state:
                return
            self._state = state
            self._state_cond.notify_all()
            callbacks = list(self._connection_callbacks)
        for cb in callbacks:
            self._safely(cb, state)

    def _note_transport_trouble(self) -> None:
        # A call answered with a transport failure: the connection may be
        # down; look now rather than at the next tick.
        self._probe()

    # -- reports ----------------------------------------------------------------

    def wait_report(self, timeout: Optional[float] = None) -> Optional[Report]:
        """The next report, waiting up to ``timeout`` seconds; None when none
        came (or the session closed)."""
        return self._queue.get(timeout)

    def reports(self, idle: Optional[float] = None) -> ReportStream[Report]:
        """Reports as they arrive: ``for r in session.reports()`` or
        ``async for r in session.reports()``. Ends when the session closes,
        or after ``idle`` seconds without a report."""
        return ReportStream(self._queue, idle)

    def on_report(self, callback: Callable[[Report], None]) -> Callable[[], None]:
        """Calls ``callback(report)`` on the session's report thread for every
        report, after its order was updated. Returns a function that removes
        it. Keep callbacks short: reports wait while one runs."""
        with self._lock:
            self._report_callbacks.append(callback)
        return lambda: self._remove(self._report_callbacks, callback)

    def _remove(self, items: list[Any], item: Any) -> None:
        with self._lock:
            if item in items:
                items.remove(item)

    def _run_reports(self) -> None:
        # Waits on the report event, drains the store after every wake-up (or
        # every slice, for signals another taker consumed), and looks at the
        # connection while someone listens.
        last_probe = time.monotonic()
        while not self._stop.is_set():
            if self._event is not None:
                self._event.wait(_REPORT_SLICE)
            else:
                self._stop.wait(_REPORT_SLICE)
            if self._stop.is_set():
                break
            self._drain()
            if self._connection_callbacks and time.monotonic() - last_probe >= _CONNECTION_PERIOD:
                last_probe = time.monotonic()
                self._probe()

    def _drain(self) -> None:
        while True:
            try:
                raw = self.exports.take_report()
            except Exception:  # the library is gone; nothing more to take
                log.exception("taking a report failed")
                return
            if raw is None:
                return
            report = parse_report(raw)
            self._route(report)
            with self._lock:
                callbacks = list(self._report_callbacks)
            for cb in callbacks:
                self._safely(cb, report)
            if self._keep_reports:
                self._queue.put(report)

    @staticmethod
    def _safely(callback: Callable[[T], None], item: T) -> None:
        try:
            callback(item)
        except Exception:
            log.exception("a q6 callback raised")

    def _route(self, report: Report) -> None:
        with self._lock:
            order = self._orders.get((report.account, report.number))
            if order is None and report.record_type == ACKNOWLEDGED:
                order = self._match_pending(report)
            if order is None:
                self._orphans.append(report)
                del self._orphans[:-_ORPHANS_KEPT]
                return
        order._on_report(report)

    def _match_pending(self, report: Report) -> Optional[Order]:
        # An acknowledgement turned report names no order we know: it answers
        # the oldest order sent without waiting for that account and product.
        for order in self._pending:
            if order.account.number == report.account and report.code and \
                    order.code.startswith(report.code[:len(order.code)].split("/")[0]):
                self._pending.remove(order)
                if report.number:
                    order._identify(report.number, report.sequence)
                    self._orders[(report.account, report.number)] = order
                return order
        return None

    def _track(self, order: Order) -> None:
        """Registers an order by its number and hands it the reports that
        arrived before its acknowledgement did."""
        with self._lock:
            key = (order.account.number, order.number)
            self._orders[key] = order
            self._max_sequence = max(self._max_sequence, _sequence_value(order.sequence))
            early = [r for r in self._orphans if (r.account, r.number) == key]
            self._orphans = [r for r in self._orphans if (r.account, r.number) != key]
        for r in early:
            order._on_report(r)

    def track(self, request: OrderRequest, number: str, sequence: str) -> Order:
        """An order placed earlier (by another program, or before a restart),
        named by its number and sequence, tracked from now on so that
        :meth:`Order.change` and :meth:`Order.cancel` can name it and its
        reports update it. ``request`` says what it is; its quantity and
        price may be 0 and None when unknown."""
        order = Order(self, request)
        order._identify(number, sequence)
        with order._cond:
            order.state = OrderState.WORKING
        self._track(order)
        return order

    @property
    def orders(self) -> list[Order]:
        """The orders placed in this session, as far as they are known."""
        with self._lock:
            return list(self._orders.values()) + list(self._pending)

    # -- orders -----------------------------------------------------------------

    def stock_order(self, account: AccountLike, side: str, code: str, quantity: int,
                    price: Optional[Price] = None, *, price_type: str = "limit", time_in_force: str = "ROD",
                    order_type: str = "00", sell_first: bool = False) -> Order:
        """Places a stock order (``stock_order2``, request 40001).

        ``side`` B or S (``sell_first`` sends F); ``quantity`` in lots (odd
        lots: shares with ``order_type`` "20"); ``price`` for a limit order;
        ``price_type`` limit, market, limit_up, limit_down (or the
        component's code); ``time_in_force`` ROD, IOC or FOK;
        ``order_type`` 00 cash, 03 margin purchase, 04 short sale, 20 odd
        lot, P0/P3/P4 fixed-price. Returns the live :class:`Order`; raises
        :class:`OrderRefused`, :class:`OrderRejected` or
        :class:`OrderInDoubt`."""
        acct = self.account(account, "S", OrderRefused)
        s = _side(side)
        pt = _code_of(_STOCK_PRICE_TYPES, price_type, "price_type")
        request = OrderRequest(Product.STOCK, acct, s, code, quantity, self._decimal(price), pt, time_in_force,
                               order_type=order_type)
        return self._place(request, "stock_order2", "F" if sell_first else s, acct.branch, acct.number, code,
                           order_type, price_text(price), _quantity(quantity), pt, time_in_force)

    def future_order(self, account: AccountLike, side: str, code: str, quantity: int,
                     price: Optional[Price] = None, *, price_type: str = "limit", time_in_force: str = "ROD",
                     position_effect: str = "0") -> Order:
        """Places a futures order (``future_order``, request 40005); a spread
        is named "AAAXY/ZW" (leg 1 AAAXY, leg 2 AAAZW). ``price_type`` limit,
        market or market_limit (LMT, MKT, MKP); a market order needs IOC or
        FOK."""
        acct = self.account(account, "F", OrderRefused)
        s = _side(side)
        pt = _code_of(_FO_PRICE_TYPES, price_type, "price_type")
        request = OrderRequest(Product.FUTURE, acct, s, code, quantity, self._decimal(price), pt, time_in_force,
                               position_effect=position_effect)
        return self._place(request, "future_order", s, acct.branch, acct.number, code, price_text(price),
                           _quantity(quantity), pt, time_in_force, position_effect)

    def option_order(self, account: AccountLike, side: str, code: str, quantity: int,
                     price: Optional[Price] = None, *, price_type: str = "limit", time_in_force: str = "ROD",
                     position_effect: str = "0", code2: str = "", side2: str = "") -> Order:
        """Places an options order (``option_order``, request 40005) on one
        series, or with ``code2`` and ``side2`` a two-leg combination (which
        cannot be ROD)."""
        acct = self.account(account, "F", OrderRefused)
        s = _side(side)
        s2 = _side(side2) if code2 else ""
        pt = _code_of(_FO_PRICE_TYPES, price_type, "price_type")
        request = OrderRequest(Product.OPTION, acct, s, code, quantity, self._decimal(price), pt, time_in_force,
                               position_effect=position_effect, code2=code2, side2=s2)
        return self._place(request, "option_order", s, acct.branch, acct.number, code, price_text(price),
                           _quantity(quantity), pt, time_in_force, position_effect, "C" if code2 else "S", s2, code2)

    @staticmethod
    def _decimal(price: Optional[Price]) -> Optional[Decimal]:
        return None if price is None else Decimal(price_text(price))

    def _send(self, call: str, args: Iterable[str]) -> tuple[bytes, str]:
        self._check_open()
        raw = self.exports.call_bytes(call, *(encode(a, f"{call} argument") for a in args))
        return raw, decode(raw)

    def _place(self, request: OrderRequest, call: str, *args: str) -> Order:
        order = Order(self, request)
        with self._lock:
            order._sent_after = self._max_sequence
            self._pending.append(order)
        try:
            ack = self._answer(order, call, args, new=True)
        except BaseException:
            with self._lock:
                if order in self._pending:
                    self._pending.remove(order)
            raise
        if ack is not None:
            with self._lock:
                if order in self._pending:
                    self._pending.remove(order)
            self._track(order)
        return order

    def _answer(self, order: Order, call: str, args: Iterable[str], new: bool = False) -> Optional[Acknowledgement]:
        """Sends an order call (``new``: the order itself, else a change or
        cancel of it) and reads its answer into ``order``: an
        acknowledgement (returned), a no-wait confirmation (None), or a
        failure (raised)."""
        raw, text = self._send(call, args)
        ack = parse_acknowledgement(raw)
        if ack is not None:
            order._on_acknowledgement(ack)
            if not ack.accepted:
                rejected = OrderRejected(text, Kind.SERVER_REFUSED,
                                         f"the server refused it (reply code {ack.reply_code}): {ack.message}",
                                         call, "Read the server's reason; correct the order before sending it "
                                         "again.", acknowledgement=ack)
                rejected.order = order
                raise rejected
            return ack
        meaning = classify(text, call, raw)
        if meaning.kind is Kind.DONE and meaning.entry is not None:
            return None  # sent without waiting: the acknowledgement comes as a report
        # Anything else that is no acknowledgement may have reached the
        # server unless the component says it sent nothing.
        error: OrderError = order_error(text, call, raw)
        error.order = order
        if isinstance(error, OrderInDoubt):
            error.settle_with = lambda: self.settle(order)
            self._note_transport_trouble()
        elif meaning.kind is Kind.UNAVAILABLE:
            self._note_transport_trouble()
        if new and error.kind is not Kind.IN_DOUBT:
            order._refuse(text)
        raise error

    def _change(self, order: Order, price: Price) -> Optional[Acknowledgement]:
        r = order.request
        if not order.number:
            raise OrderError("the order has no number yet", Kind.REFUSED, "wait for its acknowledgement")
        p = price_text(price)
        if r.product is Product.STOCK:
            pt = r.price_type if r.price_type.strip() else " "
            args: tuple[str, ...] = (r.side, r.account.branch, r.account.number, r.code, r.order_type,
                                     order.sequence, order.number, "0", r.time_in_force, p, pt)
            call = "stock_change"
        else:
            call = "future_change" if r.product is Product.FUTURE else "option_change"
            args = (order.sequence, order.number, r.account.branch, r.account.number, r.code, p, "0")
        return self._answer(order, call, args)

    def _cancel(self, order: Order) -> Optional[Acknowledgement]:
        r = order.request
        if not order.number:
            raise OrderError("the order has no number yet", Kind.REFUSED, "wait for its acknowledgement")
        if r.product is Product.STOCK:
            call = "stock_cancel"
            args: tuple[str, ...] = (r.side, r.account.branch, r.account.number, r.code, r.order_type,
                                     order.sequence, order.number, "0")
        else:
            call = "future_cancel" if r.product is Product.FUTURE else "option_cancel"
            code = r.code.split("/")[0]
            args = (r.account.branch, r.account.number, code, order.sequence, order.number, r.position_effect, "0")
        return self._answer(order, call, args)

    def settle(self, order: Order) -> Optional[Order]:
        """Looks up an order that is in doubt (sent, no answer): in the day's
        report recall and, for futures and options, in the day's orders,
        among the orders no other :class:`Order` of this session holds whose
        sequence is above every one this session knew when it was sent, of
        the same account, product, side, price and quantity.

        One such order: this order takes its number and reports, is tracked
        from then on and is returned. None: no trace (for a stock order
        still working that is no proof: the recall holds only fills,
        changes and cancels). Several: :class:`OrderInDoubt` again, naming
        them."""
        if order.number:
            return order
        r = order.request
        code = r.code.split("/")[0]
        acct = order.account.number
        with self._lock:
            known = {key[1] for key in self._orders if key[0] == acct}
        after = order._sent_after

        def fresh(number: str, sequence: str) -> bool:
            return number not in known and _sequence_value(sequence) > after

        found: dict[str, tuple[str, list[Report]]] = {}
        for rep in self._once_connected(self.recall):
            if rep.account == acct and fresh(rep.number, rep.sequence) and rep.code.startswith(code) \
                    and rep.side == r.side and (r.price is None or rep.order_price == r.price) \
                    and rep.quantity + rep.working <= r.quantity:
                found.setdefault(rep.number, (rep.sequence, []))[1].append(rep)
        if r.product is not Product.STOCK:
            for rec in self._once_connected(lambda: self.order_records(order.account, code=code)):
                if fresh(rec.number, rec.sequence) and rec.side == r.side and rec.quantity == r.quantity \
                        and (r.price is None or rec.price == r.price):
                    found.setdefault(rec.number, (rec.sequence, []))
        if not found:
            return None
        if len(found) > 1:
            doubt = OrderInDoubt(f"{len(found)} orders of the day match: {', '.join(sorted(found))}",
                                 Kind.IN_DOUBT, "which one is this order cannot be told", "settle",
                                 "Compare them (recall, order query) with what was sent before sending again.")
            doubt.order = order
            raise doubt
        number, (sequence, reports) = next(iter(found.items()))
        order._identify(number, sequence)
        with order._cond:
            if order.state is OrderState.SENT:
                order.state = OrderState.WORKING
        self._track(order)
        for rep in reports:
            order._on_report(rep)
        return order

    def _once_connected(self, query: Callable[[], T]) -> T:
        """A query repeated while it fails for want of a connection: right
        after an order went in doubt, the component may not have noticed the
        lost connection yet, or may be restoring it. Queries are safe to
        repeat."""
        for attempt in range(_SETTLE_ATTEMPTS):
            try:
                return query()
            except QueryError as e:
                if e.kind not in (Kind.IN_DOUBT, Kind.UNAVAILABLE) or attempt == _SETTLE_ATTEMPTS - 1:
                    raise
            time.sleep(_SETTLE_PAUSE)
        raise AssertionError("unreachable")

    # -- queries ----------------------------------------------------------------

    def _query(self, call: str, *args: str) -> bytes:
        """Sends a query; its reply's bytes, or :class:`QueryError`."""
        raw, text = self._send(call, args)
        meaning = classify(text, call, raw)
        if meaning.kind is not Kind.DONE:
            if meaning.kind in (Kind.UNAVAILABLE, Kind.IN_DOUBT):
                self._note_transport_trouble()
            raise QueryError(text, meaning.kind, meaning.english, call, meaning.action)
        return raw

    @staticmethod
    def _parsed(call: str, raw: bytes, parse: Callable[[bytes], T]) -> T:
        try:
            return parse(raw)
        except (ValueError, InvalidOperation) as e:
            raise QueryError(decode(raw), Kind.SERVER_REFUSED, f"the reply is not in the expected form: {e}",
                             call) from None

    def positions(self, account: AccountLike = None) -> list[Position]:
        """The open futures/options positions of an account
        (``fo_unsettled_qry``, request 42011, one request per page)."""
        acct = self.account(account, "F")
        flag, next_key, out = "0000", "0000", []
        for _ in range(100):
            raw = self._rate_limited(lambda: self._query(
                "fo_unsettled_qry", flag, "0010", next_key, "0000", "0", "", acct.branch, acct.number, "0", "0",
                "30"))
            head, records = self._parsed("fo_unsettled_qry", raw, parse_positions)
            out.extend(records)
            if head[:4] != b"0001":
                break
            flag, next_key = "0001", decode(head[8:12])
        return out

    def _rate_limited(self, query: Callable[[], T]) -> T:
        # The positions query admits two calls per account a second; a page
        # that meets the limit waits for it.
        for attempt in range(5):
            try:
                return query()
            except QueryError as e:
                if e.text != text_named("kQueryTooFrequent") or attempt == 4:
                    raise
                time.sleep(0.5)
        raise AssertionError("unreachable")

    def order_records(self, account: AccountLike = None, start: Optional[datetime.date] = None,
                      end: Optional[datetime.date] = None, code: str = "",
                      filled: Optional[bool] = None) -> list[OrderRecord]:
        """The futures/options orders of an account between two dates (today
        by default) (``fo_order_qry2``, request 16208; the component asks for
        every page and joins them). ``filled`` True: filled ones only; False:
        unfilled only."""
        acct = self.account(account, "F")
        today = datetime.date.today()
        s, e = (start or today).strftime("%Y%m%d"), (end or start or today).strftime("%Y%m%d")
        match = "0" if filled is None else "1" if filled else "2"
        raw = self._query("fo_order_qry2", acct.branch, acct.number, code, match, "0", "0", "0", s, e, " ", " ")
        if len(raw) < 43 or not raw[40:43].isdigit():
            return []  # the component's "nothing in that period"
        return self._parsed("fo_order_qry2", raw, parse_order_records)

    def returned_orders(self, account: AccountLike = None) -> list[OrderRecord]:
        """The returned futures/options orders of an account
        (``fo_returned_order_qry``, request 123999)."""
        acct = self.account(account, "F")
        raw = self._query("fo_returned_order_qry", acct.branch, acct.number)

        def parse(raw: bytes) -> list[OrderRecord]:
            if len(raw) < 3 or not raw[:3].isdigit():
                raise ValueError("no count")
            # The same records as the order query, after a three-digit count.
            return parse_order_records(b" " * 40 + raw)
        return self._parsed("fo_returned_order_qry", raw, parse)

    def holdings(self, account: AccountLike = None) -> list[Holding]:
        """The stock holdings of an account (``stock_balance_qry``, request
        132011, one request per page)."""
        acct = self.account(account, "S")
        flag, next_key, out = "0000", "0000", []
        for _ in range(100):
            raw = self._query("stock_balance_qry", flag, "0010", next_key, "0000", "0", "", acct.branch,
                               acct.number, "30")
            head, records = self._parsed("stock_balance_qry", raw, parse_holdings)
            out.extend(records)
            if head[:4] != b"0001":
                break
            flag, next_key = "0001", decode(head[8:12])
        return out

    def profit_loss(self, account: AccountLike = None) -> ProfitLoss:
        """The unrealised profit and loss of a stock account, summed
        (``stock_balance_sum``, request 100151)."""
        acct = self.account(account, "S")
        raw = self._query("stock_balance_sum", acct.branch, acct.number, "0", "0")
        return self._parsed("stock_balance_sum", raw, parse_profit_sum)

    def profit_loss_detail(self, account: AccountLike = None, code: str = "") -> list[ProfitLoss]:
        """The unrealised profit and loss per stock (``stock_balance_detail``,
        request 100151), of one stock when ``code`` is given."""
        acct = self.account(account, "S")
        raw = self._query("stock_balance_detail", acct.branch, acct.number, code, "0")
        return self._parsed("stock_balance_detail", raw, parse_profit_detail)

    def day_info(self, account: AccountLike = None) -> DayInfo:
        """The money figures of a futures/options account today
        (``fo_get_day_info``, request 41020)."""
        acct = self.account(account, "F")
        raw = self._query("fo_get_day_info", acct.branch, acct.number)
        return self._parsed("fo_get_day_info", raw, parse_day_info)

    def history(self, account: AccountLike = None, start: Optional[datetime.date] = None,
                end: Optional[datetime.date] = None) -> History:
        """The money figures of a futures/options account per day between two
        dates of the last two months (``fo_get_hist_info``, request
        171030); today by default."""
        acct = self.account(account, "F")
        today = datetime.date.today()
        s, e = (start or today).strftime("%Y%m%d"), (end or today).strftime("%Y%m%d")
        raw = self._query("fo_get_hist_info", acct.branch, acct.number, s, e)
        return self._parsed("fo_get_hist_info", raw, parse_history)

    def recall(self) -> list[Report]:
        """The day's reports as the server keeps them (``get_response``,
        request 12415)."""
        raw = self._query("get_response")
        return self._parsed("get_response", raw, parse_recall)
