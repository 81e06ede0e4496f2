"""Units that cannot be mistaken: a value's own unit (a text's, a pint
Quantity's, a DataArray's units attribute) wins over its keyword's suffix, as
a cell's unit wins in the batch filter; a unit is converted or refused, never
dropped."""

import numpy as np
import pytest

import tarnwick

pint = pytest.importorskip("pint", reason="pint is not installed (python3-pint)")
units = pint.UnitRegistry()
Q = units.Quantity

rh = tarnwick.relative_humidity


@pytest.mark.parametrize("temperature, expected", [
    (dict(temperature_c=Q(293.15, "K")), 51.90),  # its own unit, not the keyword's
    (dict(temperature_f=Q(20.0, "degC")), 51.90),
    (dict(temperature=Q(68.0, "degF")), 51.90),  # a keyword without a suffix
    (dict(temperature_c=Q(527.67, "degR")), 51.90),  # not the calculator's: pint converts it
    (dict(temperature_c="293.15K"), 51.90),  # a text's unit wins likewise
    (dict(temperature_c=np.float64(20.0)), 51.90),
])
def test_a_values_own_unit_wins(temperature, expected):
    result = rh(**temperature, dew_point_c=10)
    assert (result.relative_humidity_pct, result.status) == (expected, "")


def test_a_quantity_reads_as_the_same_text_would():
    # hectopascal is millibar exactly, read as "1013.2 hPa" is, not through
    # pint's conversion, which is not exactly 1.
    base = dict(elevation_m=0, outdoor_temperature_f=68, indoor_temperature_f=70, relative_humidity=50)
    for quantity, text in [(Q(1013.2, "hPa"), "1013.2 hPa"), (Q(29.92, "inHg"), "29.92 inHg"),
                           (Q(np.array([10.0]), "knot"), "10 kt")]:
        if quantity.units == units.knot:
            one = tarnwick.air_properties(**base, station_pressure_mb=1000, wind_speed_mph=quantity)
            two = tarnwick.air_properties(**base, station_pressure_mb=1000, wind_speed=text)
            assert one["station_pressure_mb"][0] == two.station_pressure_mb
            assert one["wind_speed_kmh"][0] == two.wind_speed_kmh
            continue
        one = tarnwick.air_properties(**base, wind_speed_mph=10, station_pressure_in=quantity)
        two = tarnwick.air_properties(**base, wind_speed_mph=10, station_pressure=text)
        assert one == two and one.status == ""
    arrays = rh(temperature_c=Q(np.array([293.15, 303.15]), "K"), dew_point_f=50)
    assert list(arrays["relative_humidity_pct"]) == [rh(temperature="293.15K", dew_point_f=50)[0],
                                                     rh(temperature="303.15K", dew_point_f=50)[0]]
    wind = tarnwick.windchill(temperature_f=20, wind_speed_mph=Q(6.7056, "m/s"))
    assert wind == tarnwick.windchill(temperature_f=20, wind_speed_mph=15.0)


@pytest.mark.parametrize("reading, message", [
    (dict(temperature_c=Q(3.0, "m")), "a Quantity in meter is no temperature that can be converted to C"),
    (dict(temperature=Q(3.0, "Pa")), "a Quantity in pascal is no temperature that can be converted to F"),
])
def test_a_quantity_of_another_dimension_is_refused(reading, message):
    with pytest.raises(ValueError, match=message):
        rh(**reading, dew_point_c=10)


def test_a_humidity_quantity_needs_percent():
    # pint without percent has only a dimensionless number, which could be a
    # fraction or a percentage: refused rather than guessed.
    with pytest.raises(ValueError, match="no relative humidity"):
        tarnwick.temperature_humidity(temperature_f=80, relative_humidity=Q(50.0, "dimensionless"))


def test_a_unit_pint_does_not_hold_is_refused_not_dropped():
    class Measured(np.ndarray):
        """An array with a unit of its own, as astropy's Quantity is."""
        unit = "K"

    kelvin = np.array([293.15]).view(Measured)
    with pytest.raises(TypeError, match="carries a unit that only pint's Quantity is read by"):
        rh(temperature_c=kelvin, dew_point_c=10)


def test_the_docstrings_say_a_values_unit_wins():
    assert "own unit wins over the keyword's suffix" in " ".join(rh.__doc__.split())
