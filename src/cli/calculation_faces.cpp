// Each command's calculation behind the CalculationFace interface: the
// readings become the calculation's inputs (a unit becomes its scale), the
// calculation runs in one call, and its report, as data, gives the text and
// the fields of the cells.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/relative_humidity.h"
#include "calculations/temperature_humidity.h"
#include "calculations/windchill.h"
#include "cli/calculation_face.h"
#include "console/format.h"

namespace tarnwick {
namespace {

// Here and in the three functions below, the value passes through unchanged and the unit only
// picks its scale. A unit other than the one tested for falls to the second scale, so a new unit
// must be converted earlier or get a case of its own.
TemperatureReading temperature(const Reading& r) {
  return {r.value,
          r.unit == Unit::CELSIUS ? TemperatureScale::CELSIUS : TemperatureScale::FAHRENHEIT};
}
SpeedReading speed(const Reading& r) {
  return {r.value, r.unit == Unit::KMH ? SpeedScale::KMH : SpeedScale::MPH};
}
PressureReading pressure(const Reading& r) {
  return {r.value, r.unit == Unit::INHG ? PressureScale::INHG : PressureScale::MB};
}
ElevationReading elevation(const Reading& r) {
  return {r.value, r.unit == Unit::FEET ? ElevationScale::FEET : ElevationScale::METRES};
}

// The "#" positions of each field of a template, worked out once for each
// template (they are the calculations' own constants, so their addresses
// name them).
class FieldPositions {
 public:
  // Finds the template by its address, not its text, so it must be a constant that outlives this
  // table. The reference returned points into the table, and a later call may overwrite what it
  // shows once the table has started again.
  const std::array<std::int8_t, ReportLine::MAX_VALUES>& of(std::string_view report_template) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (entries_[i].text == report_template.data()) return entries_[i].positions;
    }
    Entry entry{report_template.data(), {}};
    std::size_t field = 0;
    for (std::size_t i = 0; i < report_template.size() && field < entry.positions.size();) {
      if (report_template[i] != '#') {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < report_template.size() && report_template[j] == '#') ++j;
      // Only a run with a decimal part is a field. In "###.##" the run ends at j = i + 3, the
      // point and a further "#" follow, and 3 is stored; a bare "##" is passed over and takes no
      // place in the array.
      if (j + 1 < report_template.size() && report_template[j] == '.' &&
          report_template[j + 1] == '#') {
        entry.positions[field++] = static_cast<std::int8_t>(j - i);
        j += 1;
        while (j < report_template.size() && report_template[j] == '#') ++j;
      }
      i = j;
    }
    // Starting again at 0 forgets every entry, as the search stops at count_; a forgotten template
    // is simply worked out again.
    if (count_ == entries_.size()) count_ = 0;  // more templates than any report has
    entries_[count_] = entry;
    return entries_[count_++].positions;
  }

 private:
  struct Entry {
    const char* text;
    std::array<std::int8_t, ReportLine::MAX_VALUES> positions;
  };
  std::array<Entry, 32> entries_{};
  std::size_t count_ = 0;
};

// Literal lines are copied as they are, since their text is no template to be filled in.
std::string text_of(const Report& report) {
  std::string text;
  for (const ReportLine& line : report.lines()) {
    text +=
        line.is_literal() ? std::string(line.text) : format_report_line(line.text, line.fields());
    text += '\n';
  }
  return text;
}

// One command: Traits turns readings into inputs, runs the calculation and
// gives its report; the rest is the same for every command.
template <typename Traits>
class Face : public CalculationFace {
 public:
  explicit Face(const CommandSpec& command) : command_(command) {}

  // Count, fault and rejection are set anew on each call, so one Outcome can serve row after row.
  // A rejection or a fault returns before the report is read, which leaves count at 0.
  void calculate(std::span<const Reading> readings, Outcome& outcome) override {
    const auto results = traits_.calculate(Traits::inputs(readings));
    outcome.count = 0;
    outcome.fault_message = results.fault.message;
    outcome.fault_site = results.fault.site;
    outcome.rejected = -1;
    if (results.rejected != Rejection::NONE) {
      outcome.rejected = input_index(Traits::rejected_input(results.rejected));
      return;
    }
    outcome.supersaturated = Traits::supersaturated(results);
    if (results.fault) return;
    const Report report = Traits::report(results);
    for (const ReportLine& line : report.lines()) {
      if (line.is_literal()) continue;
      const auto& positions = positions_.of(line.text);
      // Values beyond the outcome's capacity are dropped. The position at v belongs to the value
      // at v, so a template's decimal fields must stand in the order of its line's values.
      for (std::size_t v = 0; v < line.value_count && outcome.count < outcome.values.size(); ++v) {
        outcome.values[outcome.count] = line.values[v];
        outcome.positions[outcome.count] = positions[v];
        ++outcome.count;
      }
    }
  }

  // Runs the calculation again from the readings, so it does not depend on an earlier call of
  // calculate.
  std::string report_text(std::span<const Reading> readings) override {
    return text_of(Traits::report(traits_.calculate(Traits::inputs(readings))));
  }

 private:
  // Turns the option name a Traits gives for a rejection into the place of that reading. A name
  // that no input has gives 0, the first input.
  int input_index(std::string_view option) const {
    for (std::size_t k = 0; k < command_.inputs.size(); ++k) {
      if (command_.inputs[k].option == option) return static_cast<int>(k);
    }
    return 0;
  }

  // Held by reference, so the command must outlive the face.
  const CommandSpec& command_;
  // This table and, for relative humidity, the kept saturation steps change during calculate, so
  // one face must not be used by two threads at once.
  FieldPositions positions_;
  Traits traits_;
};

// Relative Humidity's saturation step depends on the temperature alone, and
// observations repeat their temperatures: the step's results are kept for the
// temperatures last seen, and the row's own dew point finishes the calculation
// from there. A kept entry is exactly what the step gives for that reading.
class SaturationSteps {
 public:
  // Each reading has one possible place in the table, and a different reading that lands there
  // replaces the entry. The results are returned as a copy, so the moisture step that follows
  // cannot alter what is kept.
  RelativeHumidityResults from(const RelativeHumidityInputs& in) {
    // The key is the bit pattern, so 0.0 and -0.0 are told apart and a NaN can match itself.
    const auto bits = std::bit_cast<std::uint32_t>(in.temperature.value.value());
    const auto scale = static_cast<std::uint32_t>(in.temperature.scale);
    // The top 12 bits of the product are the index, 0 to 4095. For 68.0 with a scale of 0 the bits
    // are 0x42880000, the product is 0x48080000 and the index 0x480, or 1152. A scale of 1 flips
    // the highest bit and gives 3200, so the same number in both scales does not compete for one
    // place.
    Entry& entry = entries_[((bits ^ (scale << 31)) * 2654435761U) >> (32 - BITS)];
    if (!entry.used || entry.bits != bits || entry.scale != scale) {
      // Clears what the former temperature left, so that the step starts from fresh results.
      entry.results = RelativeHumidityResults{};
      relative_humidity_step(in, entry.results, RelativeHumidityStep::SATURATION);
      entry.bits = bits;
      entry.scale = scale;
      entry.used = true;
    }
    return entry.results;
  }

 private:
  static constexpr int BITS = 12;
  struct Entry {
    std::uint32_t bits = 0;
    std::uint32_t scale = 0;
    bool used = false;
    RelativeHumidityResults results;
  };
  // The size must stay a power of two set by BITS, as the index is cut to that many bits and is
  // not checked again.
  std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << BITS);
};

struct RelativeHumidityTraits {
  static RelativeHumidityInputs inputs(std::span<const Reading> r) {
    return {temperature(r[0]), temperature(r[1])};
  }
  // Not static, unlike in the other Traits, because it uses the kept steps. The moisture step runs
  // only if the saturation step, kept or new, ended with it as the next one; otherwise the results
  // go back as they are, with any fault.
  RelativeHumidityResults calculate(const RelativeHumidityInputs& in) {
    RelativeHumidityResults results = saturation.from(in);
    if (results.reached == RelativeHumidityStep::MOISTURE) {
      relative_humidity_step(in, results, RelativeHumidityStep::MOISTURE);
    }
    return results;
  }
  SaturationSteps saturation;
  static Report report(const RelativeHumidityResults& r) { return relative_humidity_report(r); }
  static std::string_view rejected_input(Rejection) { return ""; }
  static bool supersaturated(const RelativeHumidityResults&) { return false; }
};

struct WindchillTraits {
  static WindchillInputs inputs(std::span<const Reading> r) {
    return {temperature(r[0]), speed(r[1])};
  }
  static WindchillResults calculate(const WindchillInputs& in) { return calculate_windchill(in); }
  static Report report(const WindchillResults& r) { return windchill_report(r); }
  // The kind of rejection is not looked at: whichever it is, the wind speed is named.
  static std::string_view rejected_input(Rejection) { return "wind-speed"; }
  static bool supersaturated(const WindchillResults&) { return false; }
};

struct TemperatureHumidityTraits {
  static TemperatureHumidityInputs inputs(std::span<const Reading> r) {
    return {temperature(r[0]), r[1].value};
  }
  static TemperatureHumidityResults calculate(const TemperatureHumidityInputs& in) {
    return calculate_temperature_humidity(in);
  }
  static Report report(const TemperatureHumidityResults& r) {
    return temperature_humidity_report(r);
  }
  static std::string_view rejected_input(Rejection) { return "relative-humidity"; }
  static bool supersaturated(const TemperatureHumidityResults&) { return false; }
};

struct AirPropertiesTraits {
  // Inputs in the order of the command's: elevation, outdoor and indoor
  // temperature, wind speed, station pressure, relative humidity, wet bulb.
  static AirPropertiesInputs inputs(std::span<const Reading> r) {
    HumidityReading humidity{r[5].value, HumidityScale::PERCENT};
    // Relative humidity and wet bulb are alternatives. If the first was not read, the second is
    // used without a look at its status, so the caller must have made sure that one was given.
    if (r[5].status != ReadingStatus::OK) {
      humidity = {r[6].value, r[6].unit == Unit::FAHRENHEIT ? HumidityScale::WET_BULB_F
                                                            : HumidityScale::WET_BULB_C};
    }
    return {elevation(r[0]), temperature(r[1]), temperature(r[2]),
            speed(r[3]),     pressure(r[4]),    humidity};
  }
  static AirPropertiesResults calculate(const AirPropertiesInputs& in) {
    return calculate_air_properties(in);
  }
  static Report report(const AirPropertiesResults& r) { return air_properties_report(r); }
  static std::string_view rejected_input(Rejection rejection) {
    return rejection == Rejection::STATION_PRESSURE ? "station-pressure" : "wind-speed";
  }
  // Asks about supersaturation only once the moisture step is done, as a calculation stopped
  // earlier has not got that far.
  static bool supersaturated(const AirPropertiesResults& r) {
    return r.done(AirPropertiesStep::MOISTURE) && r.supersaturated();
  }
};

struct AirStabilityTraits {
  // Needs nine readings in the order of the command's inputs; the span's indexes are not checked,
  // and the seven temperatures in a row could be swapped without a compile error.
  static AirStabilityInputs inputs(std::span<const Reading> r) {
    return {elevation(r[0]),   temperature(r[1]), temperature(r[2]),
            temperature(r[3]), temperature(r[4]), temperature(r[5]),
            temperature(r[6]), temperature(r[7]), pressure(r[8])};
  }
  static AirStabilityResults calculate(const AirStabilityInputs& in) {
    return calculate_air_stability(in);
  }
  static Report report(const AirStabilityResults& r) { return air_stability_report(r); }
  static std::string_view rejected_input(Rejection) { return ""; }
  static bool supersaturated(const AirStabilityResults&) { return false; }
};

}  // namespace

// Any name not matched above the last line gets air stability, so a new command needs its own test
// before it.
std::unique_ptr<CalculationFace> make_calculation(const CommandSpec& command) {
  if (command.name == "relative-humidity")
    return std::make_unique<Face<RelativeHumidityTraits>>(command);
  if (command.name == "windchill") return std::make_unique<Face<WindchillTraits>>(command);
  if (command.name == "temperature-humidity") {
    return std::make_unique<Face<TemperatureHumidityTraits>>(command);
  }
  if (command.name == "air-properties") return std::make_unique<Face<AirPropertiesTraits>>(command);
  return std::make_unique<Face<AirStabilityTraits>>(command);
}

}  // namespace tarnwick
