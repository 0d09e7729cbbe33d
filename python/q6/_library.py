"""Finding and loading the component, and the two platform differences of
its exports: how a result string is measured and freed, and how the report
event is waited on.

Linux: ``libq6x64.so``; results are ``char*`` measured with
``q6_result_length`` and freed with ``q6_free_result``; the report event is a
POSIX named semaphore (``sem_t*``) closed with ``q6_close_event``.
Windows: ``q6x64.dll``; results are BSTRs measured with ``SysStringByteLen``
and freed with ``SysFreeString`` (oleaut32); the report event is an event
HANDLE closed with ``CloseHandle``.

Every text that crosses the boundary is code page 950 (Big5); this module
converts at the edge, so everything above it handles ``str``.
"""
from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import threading
import time
from pathlib import Path
from typing import Any, Callable, Optional, Union

CODEPAGE = "cp950"
LIBRARY_ENV = "Q6_LIBRARY"
IS_WINDOWS = sys.platform == "win32"
LIBRARY_NAME = "q6x64.dll" if IS_WINDOWS else "libq6x64.so"

PathLike = Union[str, "os.PathLike[str]"]


class LibraryNotFound(FileNotFoundError):
    """The component's library file was not found where it was looked for."""


def encode(value: Optional[str], what: str = "argument") -> Optional[bytes]:
    """A text argument as the NUL-terminated code-page-950 bytes the exports
    take; ``None`` stays a null pointer (which the exports read as empty)."""
    if value is None:
        return None
    if not isinstance(value, str):
        raise TypeError(f"{what} must be a str, not {type(value).__name__}")
    if "\0" in value:
        raise ValueError(f"{what} {value!r} holds a NUL character, which would cut it short")
    try:
        return value.encode(CODEPAGE)
    except UnicodeEncodeError as e:
        raise ValueError(f"{what} {value!r} has characters outside code page 950: "
                         f"{value[e.start:e.end]!r}") from None


def decode(data: bytes) -> str:
    """Code-page-950 bytes as text. A byte sequence that is no Big5
    character shows as U+FFFD rather than failing: the raw bytes stay
    available to whoever needs them."""
    return data.decode(CODEPAGE, errors="replace")


def find_library(path: Optional[PathLike] = None) -> Path:
    """The library file to load: ``path`` (the file, or the folder that holds
    it) when given, else the ``Q6_LIBRARY`` environment variable (file or
    folder), else the library beside this package (in its folder or the
    folder above it)."""
    tried: list[str] = []

    def candidate(p: Path) -> Optional[Path]:
        f = p / LIBRARY_NAME if p.is_dir() else p
        tried.append(str(f))
        return f if f.is_file() else None

    if path is not None:
        found = candidate(Path(path))
        if found is None:
            raise LibraryNotFound(f"no {LIBRARY_NAME} at {tried[0]}")
        return found.resolve()
    env = os.environ.get(LIBRARY_ENV)
    if env:
        found = candidate(Path(env))
        if found is None:
            raise LibraryNotFound(f"{LIBRARY_ENV}={env}: no {LIBRARY_NAME} there")
        return found.resolve()
    here = Path(__file__).resolve().parent
    for folder in (here, here.parent):
        found = candidate(folder)
        if found is not None:
            return found.resolve()
    raise LibraryNotFound(
        f"{LIBRARY_NAME} not found: pass its path (or its folder), set {LIBRARY_ENV}, "
        f"or put it beside the package (looked at {', '.join(tried)})")


class ReportEvent:
    """The system-wide report event, signalled when the component stores a
    report. Waits are made in the caller's thread and release the
    interpreter lock. Owns its handle until :meth:`close`."""

    def __init__(self, handle: int, close: Callable[[int], None], wait: Callable[[int, float], bool]):
        self._handle: Optional[int] = handle
        self._close = close
        self._wait = wait
        self._lock = threading.Lock()

    def wait(self, timeout: float) -> bool:
        """True when the event was signalled within ``timeout`` seconds."""
        handle = self._handle
        if handle is None:
            return False
        return self._wait(handle, max(0.0, timeout))

    def close(self) -> None:
        with self._lock:
            handle, self._handle = self._handle, None
        if handle is not None:
            self._close(handle)


class _Timespec(ctypes.Structure):
    _fields_ = [("tv_sec", ctypes.c_long), ("tv_nsec", ctypes.c_long)]


_EINTR = 4


def _posix_semaphore_wait() -> Callable[[int, float], bool]:
    libc = ctypes.CDLL(ctypes.util.find_library("c") or None, use_errno=True)
    sem_timedwait = libc.sem_timedwait
    sem_timedwait.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Timespec)]
    sem_timedwait.restype = ctypes.c_int

    def wait(handle: int, timeout: float) -> bool:
        # sem_timedwait takes a deadline on the realtime clock.
        deadline = time.time() + timeout
        ts = _Timespec(int(deadline), int((deadline % 1) * 1e9))
        while True:
            if sem_timedwait(ctypes.c_void_p(handle), ctypes.byref(ts)) == 0:
                return True
            if ctypes.get_errno() != _EINTR:
                return False

    return wait


def _windows_event_wait(kernel32: Any) -> Callable[[int, float], bool]:
    wait_for = kernel32.WaitForSingleObject
    wait_for.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    wait_for.restype = ctypes.c_uint32

    def wait(handle: int, timeout: float) -> bool:
        return int(wait_for(ctypes.c_void_p(handle), int(timeout * 1000))) == 0  # WAIT_OBJECT_0

    return wait


class Library:
    """One loaded copy of the component. The component keeps one session per
    process and loaded copy, so there is one :class:`Library` per file, and
    at most one :class:`q6.Session` uses it at a time."""

    def __init__(self, path: Path):
        self.path = path
        self.folder = path.parent
        if sys.platform == "win32":
            self.dll: Any = ctypes.WinDLL(str(path))
            oleaut32 = ctypes.WinDLL("oleaut32")
            kernel32 = ctypes.WinDLL("kernel32")
            length = oleaut32.SysStringByteLen
            free = oleaut32.SysFreeString
            close_event = kernel32.CloseHandle
            self._event_wait = _windows_event_wait(kernel32)
        else:
            self.dll = ctypes.CDLL(str(path))
            length = self.dll.q6_result_length
            free = self.dll.q6_free_result
            close_event = self.dll.q6_close_event
            self._event_wait = _posix_semaphore_wait()
        length.argtypes = [ctypes.c_void_p]
        length.restype = ctypes.c_uint
        free.argtypes = [ctypes.c_void_p]
        free.restype = None
        close_event.argtypes = [ctypes.c_void_p]
        self._length = length
        self._free = free
        self._close_event = close_event
        self.in_use = threading.Lock()

    def function(self, name: str, argtypes: list[Any], restype: Any) -> Any:
        try:
            fn = getattr(self.dll, name)
        except AttributeError:
            raise LibraryNotFound(f"{self.path} has no export {name}: not the q6 component?") from None
        fn.argtypes = argtypes
        fn.restype = restype
        return fn

    def take_result(self, pointer: Optional[int]) -> bytes:
        """The bytes of a result string, which is then freed."""
        if not pointer:
            return b""
        try:
            return ctypes.string_at(pointer, int(self._length(pointer)))
        finally:
            self._free(pointer)

    def report_event(self, handle: Optional[int]) -> Optional[ReportEvent]:
        if not handle:
            return None
        def close(h: int) -> None:
            self._close_event(ctypes.c_void_p(h))

        return ReportEvent(handle, close, self._event_wait)


_loaded: dict[Path, Library] = {}
_loaded_lock = threading.Lock()


def load(path: Optional[PathLike] = None) -> Library:
    """The :class:`Library` of the file :func:`find_library` finds, loaded
    once per process."""
    file = find_library(path)
    with _loaded_lock:
        lib = _loaded.get(file)
        if lib is None:
            lib = _loaded[file] = Library(file)
        return lib
