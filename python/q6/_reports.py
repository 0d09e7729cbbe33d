"""The queue between the session's report thread and whoever takes reports:
``wait_report``, the iterator and the ``asyncio`` form all take from it, so
each report is delivered once. Closing it (at log-out) ends every waiter."""
from __future__ import annotations

import asyncio
import collections
import threading
import time
from typing import AsyncIterator, Callable, Generic, Iterator, Optional, TypeVar

T = TypeVar("T")


class ReportQueue(Generic[T]):
    """A first-in first-out queue; ``put`` from one thread, ``get`` from any
    thread or event loop. The lock guards the items, the closed flag and the
    wakers of asynchronous takers."""

    def __init__(self) -> None:
        self._items: collections.deque[T] = collections.deque()
        self._cond = threading.Condition()
        self._closed = False
        self._wakers: set[Callable[[], None]] = set()

    def put(self, item: T) -> None:
        with self._cond:
            self._items.append(item)
            self._cond.notify()
            wakers = list(self._wakers)
        for wake in wakers:
            wake()

    def close(self) -> None:
        with self._cond:
            self._closed = True
            self._cond.notify_all()
            wakers = list(self._wakers)
        for wake in wakers:
            wake()

    @property
    def closed(self) -> bool:
        return self._closed

    def __len__(self) -> int:
        with self._cond:
            return len(self._items)

    def get_nowait(self) -> Optional[T]:
        with self._cond:
            return self._items.popleft() if self._items else None

    def get(self, timeout: Optional[float] = None) -> Optional[T]:
        """The next item; None after ``timeout`` seconds or once the queue is
        closed and empty."""
        deadline = None if timeout is None else time.monotonic() + timeout
        with self._cond:
            while not self._items:
                if self._closed:
                    return None
                remaining = None if deadline is None else deadline - time.monotonic()
                if remaining is not None and remaining <= 0:
                    return None
                self._cond.wait(remaining)
            return self._items.popleft()

    async def get_async(self, timeout: Optional[float] = None) -> Optional[T]:
        """As :meth:`get`, awaiting in the running event loop. The item is
        taken in the loop's thread, so a cancelled wait loses nothing."""
        loop = asyncio.get_running_loop()
        ready = asyncio.Event()

        def wake() -> None:
            loop.call_soon_threadsafe(ready.set)

        with self._cond:
            self._wakers.add(wake)
        try:
            deadline = None if timeout is None else loop.time() + timeout
            while True:
                ready.clear()
                item = self.get_nowait()
                if item is not None or self._closed:
                    return item
                remaining = None if deadline is None else deadline - loop.time()
                if remaining is not None and remaining <= 0:
                    return None
                try:
                    await asyncio.wait_for(ready.wait(), remaining)
                except asyncio.TimeoutError:
                    return None
        finally:
            with self._cond:
                self._wakers.discard(wake)


class ReportStream(Generic[T]):
    """Reports as they arrive, with ``for`` or ``async for``. Iteration ends
    when the session closes, or after ``idle`` seconds without a report when
    ``idle`` is given."""

    def __init__(self, queue: ReportQueue[T], idle: Optional[float] = None):
        self._queue = queue
        self._idle = idle

    def __iter__(self) -> Iterator[T]:
        while True:
            item = self._queue.get(self._idle)
            if item is None:
                return
            yield item

    async def _agen(self) -> AsyncIterator[T]:
        while True:
            item = await self._queue.get_async(self._idle)
            if item is None:
                return
            yield item

    def __aiter__(self) -> AsyncIterator[T]:
        return self._agen()
