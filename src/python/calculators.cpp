// The calculators of the Python face.
//
// Until the calculators have one table that every face reads, the Relative
// Humidity calculator is described and called here, in this one adapter:
// its names, its units and its result column stand in for that table's, and
// its report's field gives the digits.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_rows.h"
#include "python/calculator.h"

namespace tarnwick::python {
namespace {

constexpr std::array TEMPERATURE_UNITS{UnitName{"f", "F"}, UnitName{"c", "C"}};

// The "#" positions and decimals of a report template's first field.
ResultSpec first_field(std::string_view name, std::string_view report_template) {
  const std::size_t hashes = report_template.find('#');
  const std::size_t point = report_template.find('.', hashes);
  std::size_t after = point + 1;
  while (after < report_template.size() && report_template[after] == '#') ++after;
  return {name, static_cast<int>(point - hashes), static_cast<int>(after - point - 1)};
}

class RelativeHumidityCalculator : public Calculator {
 public:
  RelativeHumidityCalculator() {
    const RelativeHumidityResults sample = calculate_relative_humidity(
        {{Real{68.0F}, TemperatureScale::FAHRENHEIT}, {Real{50.0F}, TemperatureScale::FAHRENHEIT}});
    const Report report = relative_humidity_report(sample);
    for (const ReportLine& line : report.lines()) {
      if (!line.is_literal()) results_[0] = first_field("relative_humidity_pct", line.text);
    }
  }

  std::string_view name() const override { return "relative_humidity"; }
  std::span<const InputSpec> inputs() const override { return INPUTS; }
  std::span<const ResultSpec> results() const override { return results_; }

  void calculate(std::span<const Real> values, std::span<const std::uint8_t> units,
                 std::span<Real> results, const RowEnds& ends) const override {
    thread_local std::vector<TemperatureScale> scales;
    const std::size_t count = ends.size();
    scales.resize(2 * count);
    for (std::size_t i = 0; i < 2 * count; ++i) {
      scales[i] = units[i] == CELSIUS ? TemperatureScale::CELSIUS : TemperatureScale::FAHRENHEIT;
    }
    const std::span<const TemperatureScale> scale(scales);
    calculate_relative_humidity_rows({values.first(count), scale.first(count),
                                      values.subspan(count, count), scale.subspan(count, count)},
                                     results, ends.faults);
    std::fill(ends.rejected.begin(), ends.rejected.end(), std::int8_t{-1});
  }

 private:
  static constexpr std::uint8_t CELSIUS = 2;  // the second of TEMPERATURE_UNITS
  static constexpr std::array INPUTS{InputSpec{"temperature", TEMPERATURE_UNITS},
                                     InputSpec{"dew_point", TEMPERATURE_UNITS}};
  std::array<ResultSpec, 1> results_{};
};

const RelativeHumidityCalculator RELATIVE_HUMIDITY;
constexpr std::array<const Calculator*, 1> CALCULATORS{&RELATIVE_HUMIDITY};

}  // namespace

std::span<const Calculator* const> calculators() { return CALCULATORS; }

const Calculator* find_calculator(std::string_view name) {
  for (const Calculator* calculator : CALCULATORS) {
    if (calculator->name() == name) return calculator;
  }
  return nullptr;
}

}  // namespace tarnwick::python
