"""The checks of every keyword that is not a reading: each wrong one refused
with the function's name, the keyword and the form it takes, before any row
is read. A wrong type is a TypeError, a wrong value a ValueError."""

import collections.abc
import numbers
import operator

import numpy as np

from . import _core

# As many as the batch filter's --jobs takes.
MAX_THREADS = _core.MAX_THREADS


def shown(value, longest=60):
    """A value as a message quotes it: its repr, cut short, or its type's
    name where its repr fails."""
    try:
        text = repr(value)
    except Exception:  # a message about the value must not fail on it
        return f"<{type(value).__name__} object>"
    if longest is None or len(text) <= longest:
        return text
    return text[: longest - 3] + "..."


def threads(caller, value):
    count = None
    if not isinstance(value, (bool, np.bool_)):
        try:
            count = operator.index(value)
        except Exception:  # no integer, or one whose __index__ fails
            pass
    if count is None:
        raise TypeError(
            f"{caller}(): threads is a number of threads, 0 (every processor) to "
            f"{MAX_THREADS}, not {shown(value)}"
        )
    if not 0 <= count <= MAX_THREADS:
        raise ValueError(
            f"{caller}(): threads is 0 (every processor) to {MAX_THREADS}, not {count}"
        )
    return count


def choice(caller, keyword, value, choices):
    if isinstance(value, str) and value in choices:
        return value
    words = " or ".join(repr(c) for c in choices)
    error = ValueError if isinstance(value, str) else TypeError
    raise error(f"{caller}(): {keyword} is {words}, not {shown(value)}")


def flag(caller, keyword, value):
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    raise TypeError(f"{caller}(): {keyword} is True or False, not {shown(value)}")


def text(caller, what, value, form="a text"):
    """A text that is valid text: one that UTF-8 can encode."""
    if not isinstance(value, str):
        raise TypeError(f"{caller}(): {what} is {form}, not {shown(value)}")
    try:
        value.encode("utf-8")
    except UnicodeEncodeError:
        raise ValueError(f"{caller}(): {what}: not valid text: {shown(value)}") from None
    return value


def label(caller, what, value):
    """A column's label as its name: a text, or another label as str() gives
    it (a frame's columns may be numbers)."""
    if not isinstance(value, str):
        try:
            value = str(value)
        except Exception:
            raise TypeError(
                f"{caller}(): {what} {shown(value)} has no name: its str() fails"
            ) from None
    return text(caller, what, value)


def mapping(caller, keyword, value, form, item):
    """A dict by texts, None for an empty one; `item(key, value)` checks
    each value."""
    if value is None:
        return {}
    if not isinstance(value, collections.abc.Mapping):
        raise TypeError(f"{caller}(): {keyword} is a dict {form}, not {shown(value)}")
    out = {}
    for key, each in value.items():
        key = text(caller, f"{keyword}: each key", key, f"a text, as in {form}")
        out[key] = item(key, each)
    return out


def _items(caller, keyword, value, form):
    """The items of a list or another iterable that is no text."""
    if isinstance(value, (str, bytes, bytearray, collections.abc.Mapping)):
        raise TypeError(f"{caller}(): {keyword} is {form}, not {shown(value)}")
    try:
        return list(value)
    except Exception:  # not iterable, or its iteration fails
        raise TypeError(f"{caller}(): {keyword} is {form}, not {shown(value)}") from None


def na_values(caller, value):
    form = "a text or a list of texts, as na_values=['-9999', 'M']"
    if value is None:
        return []
    if isinstance(value, str):
        return [text(caller, "na_values", value, form)]
    codes = []
    for item in _items(caller, "na_values", value, form):
        # A number in the list stands for its text.
        if isinstance(item, numbers.Number) and not isinstance(item, (bool, np.bool_)):
            item = str(item)
        codes.append(text(caller, "na_values: each code", item))
    return codes


def results(caller, value):
    """[(result, new name or "")]."""
    form = "a list of results or a dict {result: new name}"
    if value is None:
        return []
    if isinstance(value, str):
        return [(text(caller, "results", value, form), "")]
    if isinstance(value, collections.abc.Mapping):
        names = mapping(
            caller, "results", value, "{result: new name}",
            lambda key, name: "" if name is None else text(
                caller, f"results: the new name of {key!r}", name, "a text or None"),
        )
        return list(names.items())
    return [(text(caller, "results: each result", r), "")
            for r in _items(caller, "results", value, form)]
