"""``python -m q6``: the component from the command line, for support staff
and quick checks, against the server in the ``q6.ini`` beside the library.

    python -m q6 [options] login | accounts | order | change | cancel | watch | query | recall

The user and password come from ``--user`` and the environment (``Q6_USER``,
``Q6_PASSWORD``) or a prompt; the certificate, which orders, queries and
reports need, from ``--cert`` and ``Q6_CERT_PASSWORD``. Output is UTF-8 text,
or JSON with ``--json``. A failure prints the component's own text, its kind
and its meaning in English, and exits non-zero:

    1 other failures   3 refused, nothing sent   4 refused by the server
    5 in doubt         6 not available now       2 wrong command line
"""
from __future__ import annotations

import argparse
import dataclasses
import datetime
import enum
import getpass
import json
import os
import signal
import sys
import time
from decimal import Decimal
from typing import Any, Callable, Optional, Sequence, TextIO

from ._library import LibraryNotFound
from .errors import Kind, OrderInDoubt, OrderRejected, Q6Error
from .orders import Order, OrderRequest, Product
from .records import Acknowledgement, Report
from .session import Session

EXIT_CODES = {Kind.REFUSED: 3, Kind.SERVER_REFUSED: 4, Kind.IN_DOUBT: 5, Kind.UNAVAILABLE: 6}
QUERIES = ("positions", "orders", "returned", "holdings", "profit", "profit-detail", "day", "history")


def plain(value: Any) -> Any:
    """A value as JSON can hold it: records as objects (without their raw
    bytes), prices as decimal strings."""
    if dataclasses.is_dataclass(value) and not isinstance(value, type):
        return {f.name: plain(getattr(value, f.name)) for f in dataclasses.fields(value) if f.name != "raw"}
    if isinstance(value, Order):
        return order_dict(value)
    if isinstance(value, Decimal):
        return str(value)
    if isinstance(value, enum.Enum):
        return value.value
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    return value


def order_dict(order: Order) -> dict[str, Any]:
    return {
        "number": order.number, "sequence": order.sequence, "state": order.state.value,
        "product": order.request.product.value, "account": str(order.account), "side": order.side,
        "code": order.code, "quantity": order.quantity, "price": plain(order.price),
        "filled_quantity": order.filled_quantity, "average_price": plain(order.average_price),
        "working": order.working, "message": order.message,
    }


class Output:
    """Prints records as text lines or as JSON (one document per command;
    ``watch`` prints one JSON object per line)."""

    def __init__(self, as_json: bool, out: TextIO):
        self.as_json = as_json
        self.out = out

    def emit(self, value: Any, text: Optional[str] = None) -> None:
        if self.as_json:
            self.out.write(json.dumps(plain(value), ensure_ascii=False) + "\n")
        else:
            self.out.write((text if text is not None else describe(value)) + "\n")
        self.out.flush()


def describe(value: Any) -> str:
    if isinstance(value, list):
        return "\n".join(describe(v) for v in value) if value else "(none)"
    if isinstance(value, Report):
        price = f" at {value.price}" if value.kind == "fill" else ""
        return (f"{value.kind:<8} {value.market}{value.branch}-{value.account} {value.number} {value.side} "
                f"{value.code} x{value.quantity}{price}, working {value.working}: {value.message}")
    if isinstance(value, Acknowledgement):
        verdict = "accepted" if value.accepted else "refused"
        return (f"{verdict}: order {value.number} sequence {value.sequence}, reply code {value.reply_code}: "
                f"{value.message}")
    if isinstance(value, Order):
        avg = f", average {value.average_price}" if value.average_price is not None else ""
        return (f"order {value.number or '?'} ({value.sequence}) {value.state.value}: filled "
                f"{value.filled_quantity} of {value.quantity}{avg}, working {value.working}")
    if dataclasses.is_dataclass(value) and not isinstance(value, type):
        d = plain(value)
        return "  ".join(f"{k}={v}" for k, v in d.items() if v not in ("", None, []))
    return str(value)


def parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(prog="python -m q6", description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--library", help="the component (file or folder); default: Q6_LIBRARY, else beside the package")
    p.add_argument("--user", default=os.environ.get("Q6_USER"), help="user id (default: Q6_USER)")
    p.add_argument("--cert", default=os.environ.get("Q6_CERT"),
                   help="folder of the user's Moravel.pfx (default: Q6_CERT); its password from Q6_CERT_PASSWORD")
    p.add_argument("--json", action="store_true", help="JSON output")
    sub = p.add_subparsers(dest="command", required=True, metavar="command")

    sub.add_parser("login", help="log in, show the accounts and the notice, log out")
    sub.add_parser("accounts", help="the accounts of the user")

    o = sub.add_parser("order", help="place an order")
    o.add_argument("product", choices=[p.value for p in Product])
    o.add_argument("account", help="account number, or branch-number")
    o.add_argument("side", help="B (buy) or S (sell)")
    o.add_argument("code", help="stock code, futures code (a spread AAAXY/ZW) or option series")
    o.add_argument("quantity", type=int)
    o.add_argument("price", nargs="?", help="limit price (none for a market order)")
    o.add_argument("--price-type", default="limit",
                   help="limit, market; stocks also limit_up, limit_down; futures/options market_limit")
    o.add_argument("--tif", default="ROD", help="time in force: ROD, IOC or FOK")
    o.add_argument("--type", default="00", help="stock order type (00, 03, 04, 20, P0, P3, P4)")
    o.add_argument("--position-effect", default="0", help="futures and options position effect")
    o.add_argument("--code2", default="", help="options combination: the second series")
    o.add_argument("--side2", default="", help="options combination: the second leg's side")
    o.add_argument("--wait", type=float, default=0, metavar="SECONDS",
                   help="wait this long for the order to be filled or end, and show where it stands")

    for name, what in (("change", "change the price of a working order"), ("cancel", "cancel a working order")):
        c = sub.add_parser(name, help=what)
        c.add_argument("product", choices=[p.value for p in Product])
        c.add_argument("account")
        c.add_argument("number", help="order number (from the acknowledgement)")
        c.add_argument("sequence", help="order sequence (from the acknowledgement)")
        c.add_argument("side", help="the order's side, B or S")
        c.add_argument("code", help="the order's product code")
        if name == "change":
            c.add_argument("price", help="the new price")
        c.add_argument("--type", default="00", help="stock order type of the order")
        c.add_argument("--tif", default="ROD", help="time in force of the order")
        c.add_argument("--position-effect", default="0")

    w = sub.add_parser("watch", help="show reports as they arrive (Ctrl-C ends)")
    w.add_argument("--count", type=int, default=0, help="end after this many reports")
    w.add_argument("--seconds", type=float, default=0, help="end after this long")

    q = sub.add_parser("query", help="positions, orders, holdings, profit and loss, money figures")
    q.add_argument("what", choices=QUERIES)
    q.add_argument("account", nargs="?", help="default: the first account of the market")
    q.add_argument("--start", type=datetime.date.fromisoformat, help="first day, YYYY-MM-DD (default today)")
    q.add_argument("--end", type=datetime.date.fromisoformat, help="last day, YYYY-MM-DD (default today)")
    q.add_argument("--code", default="", help="orders, profit-detail: of this product only")

    sub.add_parser("recall", help="the day's reports as the server keeps them")
    return p


def open_session(args: argparse.Namespace, certify: bool) -> Session:
    user = args.user or input("user id: ")
    password = os.environ.get("Q6_PASSWORD")
    if password is None:
        password = getpass.getpass("password: ")
    session = Session(user, password, library=args.library)
    del password
    if certify:
        if not args.cert:
            session.close()
            raise Q6Error("orders, queries and reports need the certificate: give --cert FOLDER (or Q6_CERT)",
                          Kind.UNAVAILABLE)
        cert_password = os.environ.get("Q6_CERT_PASSWORD")
        if cert_password is None:
            cert_password = getpass.getpass("certificate password: ")
        try:
            session.register_certificate(args.cert, cert_password)
        except BaseException:
            session.close()
            raise
    return session


def run(args: argparse.Namespace, out: Output) -> int:
    cmd = args.command
    with open_session(args, certify=cmd not in ("login", "accounts")) as s:
        if cmd == "login":
            out.emit({"user": s.user_id, "accounts": s.accounts, "notice": s.notice},
                     "logged in as {}; accounts: {}{}".format(
                         s.user_id, ", ".join(str(a) for a in s.accounts),
                         f"\n{s.notice}" if s.notice else ""))
        elif cmd == "accounts":
            out.emit(s.accounts, "\n".join(f"{a}  {a.name}" for a in s.accounts))
        elif cmd == "order":
            return place(s, args, out)
        elif cmd in ("change", "cancel"):
            order = adopt(s, args)
            ack = order.change(args.price) if cmd == "change" else order.cancel()
            out.emit(ack if ack is not None else order)
        elif cmd == "watch":
            watch(s, args, out)
        elif cmd == "query":
            out.emit(query(s, args))
        elif cmd == "recall":
            out.emit(s.recall())
    return 0


def place(s: Session, args: argparse.Namespace, out: Output) -> int:
    kw: dict[str, Any] = {"price_type": args.price_type, "time_in_force": args.tif}
    if args.product == "stock":
        order = s.stock_order(args.account, args.side, args.code, args.quantity, args.price,
                              order_type=args.type, **kw)
    elif args.product == "future":
        order = s.future_order(args.account, args.side, args.code, args.quantity, args.price,
                               position_effect=args.position_effect, **kw)
    else:
        order = s.option_order(args.account, args.side, args.code, args.quantity, args.price,
                               position_effect=args.position_effect, code2=args.code2, side2=args.side2, **kw)
    if args.wait:
        order.wait_done(args.wait)
    if out.as_json:
        out.emit({"acknowledgement": order.acknowledgement, "order": order})
    else:
        if order.acknowledgement is not None:
            out.emit(order.acknowledgement)
        out.emit(order)
    return 0


def adopt(s: Session, args: argparse.Namespace) -> Order:
    product = Product(args.product)
    account = s.account(args.account, "S" if product is Product.STOCK else "F")
    price_type = " " if product is Product.STOCK else "LMT"
    request = OrderRequest(product, account, args.side.upper()[:1], args.code, 0, None, price_type, args.tif,
                           order_type=args.type, position_effect=args.position_effect)
    return s.track(request, args.number, args.sequence)


def watch(s: Session, args: argparse.Namespace, out: Output) -> None:
    seen = 0
    deadline = time.monotonic() + args.seconds if args.seconds else None
    print("watching reports (Ctrl-C ends)", file=sys.stderr, flush=True)
    while args.count == 0 or seen < args.count:
        remaining = None if deadline is None else deadline - time.monotonic()
        if remaining is not None and remaining <= 0:
            break
        report = s.wait_report(remaining if remaining is not None else 1.0)
        if report is not None:
            out.emit(report)
            seen += 1
        elif s.closed:
            break


def query(s: Session, args: argparse.Namespace) -> Any:
    handlers: dict[str, Callable[[], Any]] = {
        "positions": lambda: s.positions(args.account),
        "orders": lambda: s.order_records(args.account, args.start, args.end, args.code),
        "returned": lambda: s.returned_orders(args.account),
        "holdings": lambda: s.holdings(args.account),
        "profit": lambda: s.profit_loss(args.account),
        "profit-detail": lambda: s.profit_loss_detail(args.account, args.code),
        "day": lambda: s.day_info(args.account),
        "history": lambda: s.history(args.account, args.start, args.end),
    }
    return handlers[args.what]()


def report_error(e: Q6Error, out: Output, err: TextIO) -> int:
    info: dict[str, Any] = {"call": e.call, "text": e.text, "kind": e.kind.value, "english": e.english,
                            "action": e.action}
    if isinstance(e, OrderRejected) and e.acknowledgement is not None:
        info["reason"] = e.reason
    if isinstance(e, OrderInDoubt):
        info["action"] = (info["action"] + " " if info["action"] else "") + \
            "Look the order up with 'recall' (or 'query orders') before sending it again."
    if out.as_json:
        out.emit({"error": info})
    else:
        lines = [f"error: {e.call + ': ' if e.call else ''}{e.text.strip()}"]
        if e.english:
            lines.append(f"  meaning:    {e.english}")
        lines.append(f"  kind:       {e.kind.value}")
        if info["action"]:
            lines.append(f"  what to do: {info['action']}")
        err.write("\n".join(lines) + "\n")
    return EXIT_CODES.get(e.kind, 1)


def _interrupt(signum: int, frame: Any) -> None:
    raise KeyboardInterrupt


def main(argv: Optional[Sequence[str]] = None) -> int:
    for stream in (sys.stdout, sys.stderr):
        reconfigure = getattr(stream, "reconfigure", None)
        if reconfigure is not None:
            reconfigure(encoding="utf-8")
    args = parser().parse_args(argv)
    out = Output(args.json, sys.stdout)
    # SIGTERM ends like Ctrl-C, so the session logs out.
    signal.signal(signal.SIGTERM, _interrupt)
    try:
        return run(args, out)
    except Q6Error as e:
        return report_error(e, out, sys.stderr)
    except (LibraryNotFound, ValueError, TypeError) as e:
        if args.json:
            out.emit({"error": {"text": str(e), "kind": "refused"}})
        else:
            print(f"error: {e}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        return 130
