"""Each row's status, held compactly: a small integer a row, the index of its
text among the call's texts, the first of them '' (a row with results)."""

import numpy as np


class StatusArray:
    """The status of each row of a call with arrays: '' where the row has
    results, else why not, in the batch filter's words.

    It is held as `codes`, an integer array of the rows' shape (int8 while
    there are fewer than 127 texts, then int16 and int32), and `texts`, a
    numpy array of the distinct texts, '' first: ten million rows with
    results take ten megabytes, and no Python object a row. It reads as a
    numpy array of texts does: indexing and slicing, iteration, len(),
    shape, == and != with a text or an array of texts (giving numpy
    booleans), and np.asarray(status) is that array of texts. `ok` is True
    where the row has results."""

    __slots__ = ("codes", "texts")
    # numpy's operators leave == and != with a StatusArray to it.
    __array_ufunc__ = None

    def __init__(self, codes, texts):
        self.codes = codes
        self.texts = texts

    @property
    def shape(self):
        return self.codes.shape

    @property
    def ndim(self):
        return self.codes.ndim

    @property
    def size(self):
        return self.codes.size

    @property
    def ok(self):
        """True where the row has results."""
        return self.codes == 0

    def __len__(self):
        return len(self.codes)

    def __array__(self, dtype=None):
        texts = self.texts[self.codes]
        return texts if dtype is None else texts.astype(dtype)

    def to_numpy(self):
        """The statuses as a numpy array of texts (dtype object)."""
        return np.asarray(self)

    def tolist(self):
        return np.asarray(self).tolist()

    def astype(self, dtype):
        return np.asarray(self).astype(dtype)

    def reshape(self, *shape):
        return StatusArray(self.codes.reshape(*shape), self.texts)

    def ravel(self):
        return StatusArray(self.codes.ravel(), self.texts)

    def __getitem__(self, key):
        codes = self.codes[key]
        if isinstance(codes, np.ndarray):
            return StatusArray(codes, self.texts)
        return self.texts[codes]

    def __iter__(self):
        if self.codes.ndim == 1:
            return iter(self.texts[self.codes].tolist())
        return (self[n] for n in range(len(self)))

    def __eq__(self, other):
        if isinstance(other, str):
            found = np.flatnonzero(self.texts == other)
            if len(found) == 0:
                return np.zeros(self.shape, dtype=bool)
            return self.codes == found[0]
        return np.asarray(self) == np.asarray(other, dtype=object)

    def __ne__(self, other):
        return ~self.__eq__(other)

    __hash__ = None

    def __repr__(self):
        shown = np.array2string(np.asarray(self), separator=", ", threshold=20,
                                prefix="StatusArray(")
        return f"StatusArray({shown})"
