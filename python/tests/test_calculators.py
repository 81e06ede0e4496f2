"""The calculators beyond Relative Humidity: threads, errors="raise",
today's references and a wrong call, each against the face's own rules."""

import math

import numpy as np
import pytest

import tarnwick

AIR = dict(elevation_m=0, outdoor_temperature_f=68, indoor_temperature_f=70, wind_speed_mph=10,
           station_pressure_in=29.92)


def test_threads_give_the_same_results_for_every_calculator():
    random = np.random.default_rng(5)
    n = 20_000
    t = random.uniform(-40, 120, n).round(1)
    wind = random.uniform(-5, 60, n).round(1)  # some below 0: out of range
    humidity = random.uniform(-5, 105, n).round(1)
    calls = [
        (tarnwick.windchill, dict(temperature_f=t, wind_speed_mph=wind)),
        (tarnwick.temperature_humidity, dict(temperature_f=t, relative_humidity=humidity)),
        (tarnwick.air_properties, dict(AIR, outdoor_temperature_f=t, relative_humidity=humidity)),
    ]
    for function, readings in calls:
        one = function(**readings, reference=True)
        for threads in (0, 3):
            many = function(**readings, reference=True, threads=threads)
            assert many.keys() == one.keys()
            for key in one:
                np.testing.assert_array_equal(many[key], one[key], err_msg=key)
        assert any(one["status"] != "")  # the rows out of range are in both


def test_errors_raise_names_the_first_problem():
    with pytest.raises(ValueError, match='^out of range: wind_speed: "-1"$'):
        tarnwick.windchill(temperature_f=[20, 20], wind_speed_mph=[15, -1], errors="raise")
    with pytest.raises(ValueError, match="^both of relative_humidity and wet_bulb filled: give one$"):
        tarnwick.air_properties(**AIR, relative_humidity=50, wet_bulb_c=10, errors="raise")
    assert tarnwick.windchill(temperature_f=20, wind_speed_mph=15, errors="raise").windchill_f == -4.44


def test_references_beside_the_old_digits():
    result = tarnwick.temperature_humidity(temperature_f=90, relative_humidity=60, reference=True)
    assert (result.thi, result.heat_index_nws_f, result.status) == (82.96, 99.68, "")
    chill = tarnwick.windchill(temperature_f=[20, 60], wind_speed_mph=15, reference=True)
    np.testing.assert_array_equal(chill["windchill_nws2001_f"], [6.22, np.nan])  # undefined above 50 F


def test_a_wrong_keyword_lists_the_readings():
    with pytest.raises(TypeError, match="unexpected keyword argument 'surface_temp_f'.*surface_temperature_f"):
        tarnwick.air_stability(elevation_m=0, surface_temp_f=1)


def test_a_keyword_takes_every_suffix_a_column_name_may_end_with():
    base = dict(AIR, relative_humidity=50)
    del base["station_pressure_in"], base["wind_speed_mph"]
    for first, other, value in [("station_pressure_mb", "station_pressure_hpa", 1013.2),
                                ("station_pressure_in", "station_pressure_inhg", 29.92),
                                ("wind_speed_kt", "wind_speed_knots", 12)]:
        wind = {} if first.startswith("wind") else {"wind_speed_mph": 10}
        pressure = {"station_pressure_in": 29.92} if first.startswith("wind") else {}
        one = tarnwick.air_properties(**base, **wind, **pressure, **{first: value})
        two = tarnwick.air_properties(**base, **wind, **pressure, **{other: value})
        assert one == two and one.status == "", (first, other)
    with pytest.raises(TypeError, match="'furlongs' in wind_speed_furlongs is no unit"):
        tarnwick.windchill(temperature_f=20, wind_speed_furlongs=3)


def test_a_value_at_fault_is_quoted_as_the_batch_filter_quotes_its_cell():
    speeds = [np.float64(-2.03), -1e6, np.float32(-2.03), np.int64(-5), "-2.03 mph", 1e39]
    quoted = [tarnwick.windchill(temperature_f=20, wind_speed_mph=np.array([s]))["status"][0]
              if not isinstance(s, str) else tarnwick.windchill(temperature_f=20, wind_speed=s).status
              for s in speeds]
    assert quoted == ['out of range: wind_speed: "-2.03"', 'out of range: wind_speed: "-1e+06"',
                      'out of range: wind_speed: "-2.03"', 'out of range: wind_speed: "-5"',
                      'out of range: wind_speed: "-2.03 mph"', 'out of range: wind_speed: "1e+39"']


def test_the_first_problem_is_named_in_the_order_of_the_keywords():
    # As the batch filter names the first in the order of its columns.
    assert tarnwick.windchill(wind_speed="x", temperature_f=np.nan).status == (
        'not a number: wind_speed: "x"')
    assert tarnwick.windchill(temperature_f=np.nan, wind_speed="x").status == (
        "missing: temperature")


def test_rows_without_results_keep_the_references_their_readings_allow():
    humid = tarnwick.temperature_humidity(temperature_f=90, relative_humidity=120, reference=True)
    assert math.isnan(humid.thi) and humid.heat_index_nws_f == 154.6
    assert humid.status == 'out of range: relative_humidity: "120"'
    storm = tarnwick.windchill(temperature_c=-30, wind_speed_kmh=3e38, reference=True)
    assert (storm.status, storm.windchill_nws2001_f) == ("Overflow in windchill", -59976520.4)
    # A row without its readings has none.
    missing = tarnwick.windchill(temperature_c=np.nan, wind_speed_kmh=20, reference=True)
    assert math.isnan(missing.windchill_nws2001_f) and missing.status == "missing: temperature"
