// The worked examples of the two large calculators, as their dialogues and
// reports appear on the screen: shared by the calculators' own tests and the
// whole-program tests, so that both check the same figures.
#pragma once

#include <string>
#include <vector>

namespace tarnwick {

using Rows = std::vector<std::string>;

// Both reports below close with this row, so a changed wording has to be made only here. As a
// constexpr pointer it has its value before any Rows object is built, so the lists can copy it
// into a string whatever the order of initialization.
inline constexpr const char* END_OF_RUN = "Press 'Y' for another run or 'N' to exit to Main Menu";

}  // namespace tarnwick

namespace tarnwick::worked_examples {

// Air Properties, relative-humidity branch: sea level, 68 F outdoors and 70 F
// indoors, 10 mph, 29.92 in, 50 percent.
inline constexpr const char* AIR_PROPERTIES_KEYS = "1\n0\n1\n68\n70\n1\n10\n1\n29.92\n1\n50\n";

// The screen with the replies echoed: each of the eleven entries in AIR_PROPERTIES_KEYS ends one
// prompt row, in order, so a changed key needs its row changed too. The empty rows between groups
// are compared text as well.
inline const Rows AIR_PROPERTIES_DIALOGUE = {
    "1 - Elevation Above Mean Sea Level In Feet",
    "2 - Elevation Above Mean Sea Level In Meters",
    "Elevation Scale Choice? 1",
    "Elevation Value? 0",
    "",
    "1 - Dry bulb Temperature (F)",
    "2 - Dry Bulb Temperature (C)",
    "Enter Temperature Scale Choice? 1",
    "Outdoor Temperature Value? 68",
    "Indoor Temperature Value? 70",
    "",
    "1 - Wind Speed (Mph)",
    "2 - Wind Speed (Km/h)",
    "Enter Wind Speed Scale Choice? 1",
    "Wind Speed Value? 10",
    "",
    "1 - Station Pressure (in)",
    "2 - Station Pressure (mb)",
    "Enter Pressure Scale Choice? 1",
    "Station Pressure Value? 29.92",
    "",
    "1 - Relative Humidity (%)",
    "2 - Wet-Bulb Temperature (F)",
    "3 - Wet-Bulb Temperature (C)",
    "Enter Menu Choice? 1",
    "Reading Value? 50",
};

// The 50 percent is the ratio of the mixing ratios, 7.31 to 14.61. The vapor pressures, 11.76 to
// 23.26, give about 50.6, so the two pairs cannot be derived from each other by halving. At
// elevation 0 the sea-level pressure equals the station pressure, 29.92 in or 1013.21 mb.
inline const Rows AIR_PROPERTIES_REPORT = {
    "Prevailing Air Properties",
    "",
    "Temperature          68.00 F         20.00 C",
    "Indoor Temp.         70.00 F         21.11 C",
    "Dew Point            49.01 F          9.45 C",
    "Wet-bulb temp.       56.93 F         13.85 C",
    "Windchill            62.64 F         17.02 C",
    "Wind speed           10.00 mph       16.09 km/h",
    "Station pressure   1013.21 mb        29.92 in",
    "Sea-level pressure 1013.21 mb        29.92 in",
    "Vapor pressure       11.76 prev      23.26 sat",
    "Mixing ratio(ppt)     7.31 prev      14.61 sat",
    "Relative humidity    50.00 (percent)",
    "T.H.I.               65.25",
    "Humiture             69.76",
    "Cond. level        4221.01 (ft)    1286.56 (m)",
    "Air density           1.20(kg/cu m)",
    "W.V. density          0.01(kg.cu m)",
    "",
    "",
    END_OF_RUN,
};

// Air Stability: elevation 200 m; Fahrenheit 80, 60, 59, 50, 41, 28.4, 5; 1013.25 mb.
inline constexpr const char* AIR_STABILITY_KEYS =
    "2\n200\n1\n80\n60\n59\n50\n41\n28.4\n5\n2\n1013.25\n";

// One scale choice covers all seven temperatures, so twelve keys answer twelve prompts. Unlike the
// Air Properties dialogue, no empty row comes before the pressure menu.
inline const Rows AIR_STABILITY_DIALOGUE = {
    "1 - Elevation Above Mean Sea Level In Feet",
    "2 - Elevation Above Mean Sea Level In Meters",
    "Elevation Scale Choice? 2",
    "Elevation Value? 200",
    "",
    "1 - Fahrenheit",
    "2 - Celcius",
    "Enter Temperature Scale Choice? 1",
    "Surface Temperature Value? 80",
    "Surface Dew Point Value? 60",
    "850 Mb Temperature Value? 59",
    "850 Mb Dew Point Value? 50",
    "700 Mb Temperature Value? 41",
    "700 Mb Dep Point Value? 28.4",
    "500 Mb Temperature Value? 5",
    "1 - Inches Of Mercury",
    "2 - Millibars of Mercury",
    "Enter Pressure Scale Choice? 2",
    "Mean Sea Level Pressure Value? 1013.25",
};

// The readings in Celsius are 15 and 10 at 850 mb, 5 and -2 at 700 mb, and -15 at 500 mb. The
// K-Index is then (15 - -15) + 10 - (5 - -2) = 33, and the Lifted Index is -15 - -10.03 = -4.97,
// the 500 mb temperature less the parcel's.
inline const Rows AIR_STABILITY_REPORT = {
    "",
    "                  ATMOSPHERIC STABILITY",
    "",
    "",
    "Temperature            26.67 C    80.00 F",
    "Dew Point              15.56 C    60.00 F",
    "Sea Level Pressure   1013.25 mb   29.92 in",
    "Station Pressure      990.06 mb   29.24 in",
    "Mixing Ratio(ppt)      11.30 g/kg",
    "Lcl Temperature        13.04 C    55.48 F",
    "Lcl Pressure          841.34 mb   24.84 in",
    "Parcel Temperature    -10.03 C    13.95 F",
    "Lifted Index           -4.97",
    "K-Index                33.00",
    "",
    "",
    END_OF_RUN,
};

}  // namespace tarnwick::worked_examples
