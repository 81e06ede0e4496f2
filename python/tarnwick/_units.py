"""Values that carry their own unit: a pint Quantity, an xarray DataArray with
a `units` attribute. A value's own unit wins over the keyword's suffix, as a
cell's unit wins over a column's in the batch filter; a unit the calculator
has is taken as it is (its numbers converted by the calculator's own rules,
as "293.15K" is), another is converted by pint to the keyword's unit, and
what cannot be converted is refused: a unit is never dropped."""

import sys

import numpy as np

from . import _core

# The pint units that are a calculator's units exactly, by the unit's first
# keyword suffix: these numbers are read in that unit, without pint's
# conversion (pint's hPa to mbar is not exactly 1).
PINT_UNITS = {
    "f": ("degree_Fahrenheit",),
    "c": ("degree_Celsius",),
    "k": ("kelvin",),
    "mph": ("mile_per_hour", "mile / hour"),
    "kmh": ("kilometer / hour", "kilometer_per_hour"),
    "kt": ("knot",),
    "mb": ("millibar", "hectopascal"),
    "in": ("inch_Hg",),
    "m": ("meter",),
    "ft": ("foot",),
    "pct": ("percent",),
}

# The units attribute of each result column, by the suffix of its name, as
# pint and UDUNITS read them; the indexes by their names.
RESULT_UNITS = {
    "f": "degF", "c": "degC", "mph": "mph", "kmh": "km/h", "mb": "hPa", "in": "inHg",
    "pct": "%", "ppt": "g/kg", "g_kg": "g/kg", "ft": "ft", "m": "m", "kg_m3": "kg/m^3",
}
INDEX_UNITS = {"thi": "degF", "humiture": "degF", "lifted_index": "K", "k_index": "degC"}


def result_units(name):
    """The units attribute of a result column, or None (a flag)."""
    if name in INDEX_UNITS:
        return INDEX_UNITS[name]
    for suffix in sorted(RESULT_UNITS, key=len, reverse=True):
        if name.endswith("_" + suffix):
            return RESULT_UNITS[suffix]
    return None


def pint_quantity(value):
    """Whether `value` is a pint Quantity (pint is imported by whoever made one)."""
    pint = sys.modules.get("pint")
    return pint is not None and isinstance(value, pint.Quantity)


def foreign_quantity(value):
    """Whether `value` carries a unit that is not pint's: an astropy Quantity
    and the like, which numpy would read as its bare numbers."""
    if isinstance(value, np.ma.MaskedArray) or pint_quantity(value):
        return False
    return hasattr(value, "unit") or (hasattr(value, "units") and hasattr(value, "magnitude"))


def _unit_list(i):
    return ", ".join(name for _, name in i.units)


def _target(i, unit):
    """The unit (from 1) that a converted value is given in: the keyword's,
    else the input's first."""
    return unit if unit else 1


def quantity(caller, keyword, i, unit, value):
    """A pint Quantity as (numbers, unit from 1): in its own unit where the
    calculator has it, else converted by pint to the keyword's unit."""
    registry = value._REGISTRY
    for code, (suffix, _) in enumerate(i.units, start=1):
        for name in PINT_UNITS.get(suffix, ()):
            try:
                same = value.units == registry.parse_units(name)
            except Exception:  # a registry without that unit
                same = False
            if same:
                return value.magnitude, code
    target = _target(i, unit)
    suffix = i.units[target - 1][0]
    for name in PINT_UNITS.get(suffix, ()):
        try:
            return value.to(name).magnitude, target
        except Exception:  # no such unit in this registry, or another dimension
            continue
    raise ValueError(
        f"{caller}(): {keyword}: a Quantity in {value.units} is no {i.name.replace('_', ' ')} "
        f"that can be converted to {i.units[target - 1][1]} (its units: {_unit_list(i)})"
    )


def attribute_unit(caller, name, keyword, i, unit, units):
    """A DataArray's units attribute as the calculator's unit (from 1), or as
    a conversion by pint: (unit from 1, None) or (target unit, convert)."""
    values, codes = _core.read_texts(name, i.index, ["0 " + str(units)], [], False)
    code = int(codes[0])
    if 0 < code < 0x80:
        return code, None
    pint = sys.modules.get("pint")
    if pint is None:
        try:
            import pint
        except ImportError:
            pint = None
    if pint is not None:
        registry = pint.get_application_registry()
        try:
            parsed = registry.Quantity(1.0, str(units))
        except Exception:  # no unit pint knows
            parsed = None
        if parsed is not None:
            target = _target(i, unit)
            for pint_name in PINT_UNITS.get(i.units[target - 1][0], ()):
                try:
                    parsed.to(pint_name)
                except Exception:
                    continue

                def convert(numbers, given=str(units), wanted=pint_name):
                    return registry.Quantity(np.asarray(numbers), given).to(wanted).magnitude

                return target, convert
    how = "" if pint is not None else " (pint, which would convert it, is not installed)"
    raise ValueError(
        f"{caller}(): {keyword}: its units attribute {str(units)!r} is no unit of "
        f"{i.name} (its units: {_unit_list(i)}){how}; convert it, or set the attribute"
    )
