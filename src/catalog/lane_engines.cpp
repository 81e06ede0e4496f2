#include "catalog/lane_engines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>

#include "calculations/reference_rows.h"
#include "calculations/references.h"
#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_rows.h"
#include "calculations/rows_in_blocks.h"
#include "calculations/temperature_humidity.h"
#include "calculations/temperature_humidity_rows.h"
#include "calculations/windchill.h"
#include "calculations/windchill_rows.h"
#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "catalog/one_row.h"
#include "catalog/row_problem.h"
#include "catalog/table_calculation.h"

namespace tarnwick {
namespace {

// Rows a block holds: those the lanes take at once, with room for the
// indices of every row they leave uncertain.
constexpr std::size_t BLOCK = detail::ROWS_IN_A_BLOCK;

// The scale of each reading as the calculations take it (reading.h's
// temperature_reading and speed_reading): `named` where its unit is `unit`,
// `otherwise` for any other.
template <typename Scale>
std::span<const Scale> scales_of(std::span<const Unit> units, Unit unit, Scale named,
                                 Scale otherwise, Scale* scales) {
  for (std::size_t i = 0; i < units.size(); ++i) scales[i] = units[i] == unit ? named : otherwise;
  return {scales, units.size()};
}

std::span<const TemperatureScale> temperature_scales(const ReadingColumn& column, std::size_t start,
                                                     std::size_t count, TemperatureScale* scales) {
  return scales_of(column.unit.subspan(start, count), Unit::CELSIUS, TemperatureScale::CELSIUS,
                   TemperatureScale::FAHRENHEIT, scales);
}

// Each calculator's lanes: its lane columns from a block's readings, its
// calculation's fields and rejections, and its references.
struct RelativeHumidityLanes {
  using Traits = table::RelativeHumidityTraits;
  static constexpr std::size_t FIELDS = RelativeHumidityValues::FIELD_COUNT;
  static constexpr std::size_t REFERENCES = std::size(RELATIVE_HUMIDITY_REFERENCE_COLUMNS);
  static constexpr auto DONE = static_cast<std::uint8_t>(RelativeHumidityStep::DONE);
  static constexpr bool REJECTS = false;  // every reading is taken
  static constexpr std::uint8_t REJECTED_AT = 0;
  using Columns = RelativeHumidityColumns;
  struct Scales {
    std::array<TemperatureScale, BLOCK> temperature;
    std::array<TemperatureScale, BLOCK> dew_point;
  };

  static Columns columns(std::span<const ReadingColumn> in, std::size_t start, std::size_t count,
                         Scales& scales) {
    return {in[0].value.subspan(start, count),
            temperature_scales(in[0], start, count, scales.temperature.data()),
            in[1].value.subspan(start, count),
            temperature_scales(in[1], start, count, scales.dew_point.data())};
  }
  static std::size_t calculate(const Columns& rows,
                               const std::array<std::span<Real>, FIELDS>& fields,
                               std::span<Rejection> /*rejected*/, std::uint32_t* uncertain) {
    return relative_humidity_in_lanes(rows, fields[0], uncertain);
  }
  static std::size_t references(const Columns& rows,
                                const std::array<std::span<double>, REFERENCES>& columns,
                                std::uint32_t* uncertain) {
    return detail::reference_lanes().relative_humidity(rows, columns[0], uncertain);
  }
};

struct WindchillLanes {
  using Traits = table::WindchillTraits;
  static constexpr std::size_t FIELDS = WindchillValues::FIELD_COUNT;
  static constexpr std::size_t REFERENCES = std::size(WINDCHILL_REFERENCE_COLUMNS);
  static constexpr auto DONE = static_cast<std::uint8_t>(WindchillStep::DONE);
  static constexpr bool REJECTS = true;  // a wind below 0 mph, at its step
  static constexpr auto REJECTED_AT = static_cast<std::uint8_t>(WindchillStep::WIND);
  using Columns = WindchillColumns;
  struct Scales {
    std::array<TemperatureScale, BLOCK> temperature;
    std::array<SpeedScale, BLOCK> wind_speed;
  };

  static Columns columns(std::span<const ReadingColumn> in, std::size_t start, std::size_t count,
                         Scales& scales) {
    return {in[0].value.subspan(start, count),
            temperature_scales(in[0], start, count, scales.temperature.data()),
            in[1].value.subspan(start, count),
            scales_of(in[1].unit.subspan(start, count), Unit::KMH, SpeedScale::KMH, SpeedScale::MPH,
                      scales.wind_speed.data())};
  }
  static std::size_t calculate(const Columns& rows,
                               const std::array<std::span<Real>, FIELDS>& fields,
                               std::span<Rejection> rejected, std::uint32_t* uncertain) {
    return windchill_in_lanes(rows, {fields[0], fields[1], {}, rejected}, uncertain);
  }
  static std::size_t references(const Columns& rows,
                                const std::array<std::span<double>, REFERENCES>& columns,
                                std::uint32_t* uncertain) {
    return detail::reference_lanes().windchill(rows, columns[0], columns[1], uncertain);
  }
};

struct TemperatureHumidityLanes {
  using Traits = table::TemperatureHumidityTraits;
  static constexpr std::size_t FIELDS = TemperatureHumidityValues::FIELD_COUNT;
  static constexpr std::size_t REFERENCES = std::size(TEMPERATURE_HUMIDITY_REFERENCE_COLUMNS);
  static constexpr auto DONE = static_cast<std::uint8_t>(TemperatureHumidityStep::DONE);
  static constexpr bool REJECTS = true;  // a humidity outside 0 to 100, at its step
  static constexpr auto REJECTED_AT = static_cast<std::uint8_t>(TemperatureHumidityStep::HUMIDITY);
  using Columns = TemperatureHumidityColumns;
  struct Scales {
    std::array<TemperatureScale, BLOCK> temperature;
  };

  static Columns columns(std::span<const ReadingColumn> in, std::size_t start, std::size_t count,
                         Scales& scales) {
    return {in[0].value.subspan(start, count),
            temperature_scales(in[0], start, count, scales.temperature.data()),
            in[1].value.subspan(start, count)};
  }
  static std::size_t calculate(const Columns& rows,
                               const std::array<std::span<Real>, FIELDS>& fields,
                               std::span<Rejection> rejected, std::uint32_t* uncertain) {
    return temperature_humidity_in_lanes(rows, {fields[0], {}, rejected}, uncertain);
  }
  static std::size_t references(const Columns& rows,
                                const std::array<std::span<double>, REFERENCES>& columns,
                                std::uint32_t* uncertain) {
    return detail::reference_lanes().heat_index(rows, columns[0], uncertain);
  }
};

// A reference decimal of the lanes as a value: the double nearest a
// decimal of fewer than 2^50 hundredths h (reference_lanes' promise) is
// within h 2^-53 of h / 100 times 100, which then rounds back to h, so its
// text is the decimal's.
ReferenceValue reference_value(double decimal) {
  if (std::isnan(decimal)) return std::nullopt;
  return Extended::from_double(decimal);
}

template <typename Lanes>
class LaneEngine final : public Engine {
 public:
  LaneEngine() : calculator_(calculator(Lanes::Traits::ID)), one_row_(calculator_, calculation_) {
    for (std::size_t k = 0; k < calculator_.inputs.size(); ++k) {
      if (calculator_.inputs[k].rejection != Rejection::NONE) rejected_input_ = static_cast<int>(k);
      alternatives_ = alternatives_ || calculator_.inputs[k].alternative;
    }
  }

  void calculate(const BlockReadings& in, const BlockResults& out) override {
    one_row_.start(in);
    for (std::size_t start = 0; start < in.rows; start += BLOCK) {
      block(in, out, start, std::min(BLOCK, in.rows - start));
    }
  }

 private:
  // The rows from `start`, `count` of them.
  void block(const BlockReadings& in, const BlockResults& out, std::size_t start,
             std::size_t count) {
    const std::size_t rows = in.rows;
    const std::size_t whole = count / detail::LANE_ROWS * detail::LANE_ROWS;
    // Where no reading has a problem (and no row can give the wrong
    // number of alternatives), every row reads: the common block.
    bool every_read = !alternatives_;
    for (const ReadingColumn& column : in.inputs) {
      every_read = every_read && all_read(column.status.subspan(start, count));
    }
    std::size_t uncertain = 0;
    std::size_t uncertain_references = 0;
    const bool decimals = !out.reference_decimals.empty();
    if (whole != 0) {
      const typename Lanes::Columns columns = Lanes::columns(in.inputs, start, whole, scales_);
      std::array<std::span<Real>, Lanes::FIELDS> fields;
      for (std::size_t r = 0; r < Lanes::FIELDS; ++r) {
        fields[r] = out.values.subspan(r * rows + start, whole);
      }
      uncertain =
          Lanes::calculate(columns, fields, std::span(rejected_).first(whole), uncertain_.data());
      if (in.references) {
        std::array<std::span<double>, Lanes::REFERENCES> references;
        for (std::size_t c = 0; c < Lanes::REFERENCES; ++c) {
          references[c] = decimals ? out.reference_decimals.subspan(c * rows + start, whole)
                                   : std::span(decimals_).subspan(c * BLOCK, whole);
        }
        uncertain_references = Lanes::references(columns, references, uncertain_references_.data());
      }
    }
    // Where some rows have a problem, the rows whose readings all read are
    // found a column at a time, and only the others go through the
    // collector.
    if (!every_read) {
      std::fill_n(unread_.begin(), whole, std::uint8_t{0});
      for (const ReadingColumn& column : in.inputs) {
        const ProblemKind* status = column.status.data() + start;
        for (std::size_t i = 0; i < whole; ++i) {
          unread_[i] |= static_cast<std::uint8_t>(status[i] != ProblemKind::NONE);
        }
      }
    }
    for (std::size_t i = 0; i < whole; ++i) {
      const std::size_t row = start + i;
      if (every_read || (!alternatives_ && unread_[i] == 0) || one_row_.read(in, row)) {
        lane_row(in, out, i, row);
      } else {
        one_row_.write_unread(in, out, row);
      }
    }
    // The rows that the lanes cannot settle, and those past the last whole
    // lane.
    for (std::size_t k = 0; k < uncertain; ++k) one_row_.write(in, out, start + uncertain_[k]);
    for (std::size_t k = 0; k < uncertain_references; ++k) {
      one_row_.write(in, out, start + uncertain_references_[k]);
    }
    for (std::size_t i = whole; i < count; ++i) one_row_.write(in, out, start + i);
  }

  // Row `row`, the block's row i, with readings that read, as the lanes
  // left it: the fields and reference decimals are theirs already.
  void lane_row(const BlockReadings& in, const BlockResults& out, std::size_t i, std::size_t row) {
    const bool rejected = Lanes::REJECTS && rejected_[i] != Rejection::NONE;
    out.problems[row] =
        rejected ? RowProblem{ProblemKind::OUT_OF_RANGE, rejected_input_, 0, {}} : RowProblem{};
    if (!out.counts.empty()) out.counts[row] = rejected ? 0 : std::uint8_t{Lanes::FIELDS};
    if (!out.reached.empty()) out.reached[row] = rejected ? Lanes::REJECTED_AT : Lanes::DONE;
    if (!out.supersaturated.empty()) out.supersaturated[row] = 0;
    if (in.references && out.reference_decimals.empty()) {
      for (std::size_t c = 0; c < Lanes::REFERENCES; ++c) {
        out.reference_values[c * in.rows + row] = reference_value(decimals_[c * BLOCK + i]);
      }
    }
  }

  const CalculatorSpec& calculator_;
  table::TableCalculation<typename Lanes::Traits> calculation_;
  OneRow<table::TableCalculation<typename Lanes::Traits>> one_row_;
  int rejected_input_ = -1;
  bool alternatives_ = false;
  // A block's lane columns, what the lanes leave, and where.
  typename Lanes::Scales scales_;
  std::array<Rejection, BLOCK> rejected_{};
  std::array<std::uint8_t, BLOCK> unread_{};  // a row with a reading's problem
  std::array<std::uint32_t, BLOCK> uncertain_{};
  std::array<std::uint32_t, BLOCK> uncertain_references_{};
  std::array<double, BLOCK * Lanes::REFERENCES> decimals_{};  // for references as values
};

// Air Properties: each row through the one-row calculation, as its
// bounded shadow already speeds it, but for the dew point among its
// references, Goff-Gratch inverted, most of their cost: that from the
// lanes where they are certain of it.
class AirPropertiesEngine final : public Engine {
  using Traits = table::AirPropertiesTraits;
  using ButDewPoint = table::AirPropertiesButDewPointTraits;
  static constexpr std::size_t TEMPERATURE = 1;
  static constexpr std::size_t PRESSURE = 4;
  static constexpr std::size_t HUMIDITY = 5;
  static constexpr std::size_t WET_BULB = 6;
  static constexpr std::size_t DEW_POINT = 0;  // its reference column

 public:
  AirPropertiesEngine()
      : calculator_(calculator(Traits::ID)),
        one_row_(calculator_, calculation_),
        but_dew_point_(calculator_, calculation_but_dew_point_) {}

  void calculate(const BlockReadings& in, const BlockResults& out) override {
    one_row_.start(in);
    but_dew_point_.start(in);
    if (!in.references) {
      for (std::size_t i = 0; i < in.rows; ++i) one_row_.write(in, out, i);
      return;
    }
    for (std::size_t start = 0; start < in.rows; start += BLOCK) {
      block(in, out, start, std::min(BLOCK, in.rows - start));
    }
  }

 private:
  void block(const BlockReadings& in, const BlockResults& out, std::size_t start,
             std::size_t count) {
    const std::size_t whole = count / detail::LANE_ROWS * detail::LANE_ROWS;
    std::fill_n(settled_.begin(), whole, true);
    if (whole != 0) {
      // The humidity reading as the table takes it: the relative humidity
      // where given, else the wet bulb (in F, or else C).
      const ReadingColumn& relative = in.inputs[HUMIDITY];
      const ReadingColumn& wet_bulb = in.inputs[WET_BULB];
      for (std::size_t i = 0; i < whole; ++i) {
        const std::size_t row = start + i;
        const bool percent = relative.status[row] == ProblemKind::NONE;
        humidity_[i] = percent ? relative.value[row] : wet_bulb.value[row];
        humidity_scale_[i] = percent                                  ? HumidityScale::PERCENT
                             : wet_bulb.unit[row] == Unit::FAHRENHEIT ? HumidityScale::WET_BULB_F
                                                                      : HumidityScale::WET_BULB_C;
      }
      const ReadingColumn& pressure = in.inputs[PRESSURE];
      const DewPointColumns columns{
          in.inputs[TEMPERATURE].value.subspan(start, whole),
          temperature_scales(in.inputs[TEMPERATURE], start, whole, temperature_scale_.data()),
          std::span(humidity_).first(whole),
          std::span(humidity_scale_).first(whole),
          pressure.value.subspan(start, whole),
          scales_of(pressure.unit.subspan(start, whole), Unit::INHG, PressureScale::INHG,
                    PressureScale::MB, pressure_scale_.data())};
      const std::size_t uncertain = detail::reference_lanes().dew_point(
          columns, std::span(dew_points_).first(whole), uncertain_.data());
      for (std::size_t k = 0; k < uncertain; ++k) settled_[uncertain_[k]] = false;
    }
    const bool decimals = !out.reference_decimals.empty();
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t row = start + i;
      if (i >= whole || !settled_[i]) {
        one_row_.write(in, out, row);
      } else if (but_dew_point_.write(in, out, row)) {
        if (decimals) {
          out.reference_decimals[DEW_POINT * in.rows + row] = dew_points_[i];
        } else {
          out.reference_values[DEW_POINT * in.rows + row] = reference_value(dew_points_[i]);
        }
      }
    }
  }

  const CalculatorSpec& calculator_;
  table::TableCalculation<Traits> calculation_;
  table::TableCalculation<ButDewPoint> calculation_but_dew_point_;
  OneRow<table::TableCalculation<Traits>> one_row_;
  OneRow<table::TableCalculation<ButDewPoint>> but_dew_point_;
  // A block's dew-point columns, and the lanes' dew points.
  std::array<TemperatureScale, BLOCK> temperature_scale_{};
  std::array<Real, BLOCK> humidity_{};
  std::array<HumidityScale, BLOCK> humidity_scale_{};
  std::array<PressureScale, BLOCK> pressure_scale_{};
  std::array<double, BLOCK> dew_points_{};
  std::array<std::uint32_t, BLOCK> uncertain_{};
  std::array<bool, BLOCK> settled_{};
};

}  // namespace

std::unique_ptr<Engine> make_air_properties_engine() {
  return std::make_unique<AirPropertiesEngine>();
}
std::unique_ptr<Engine> make_relative_humidity_engine() {
  return std::make_unique<LaneEngine<RelativeHumidityLanes>>();
}
std::unique_ptr<Engine> make_windchill_engine() {
  return std::make_unique<LaneEngine<WindchillLanes>>();
}
std::unique_ptr<Engine> make_temperature_humidity_engine() {
  return std::make_unique<LaneEngine<TemperatureHumidityLanes>>();
}

bool all_read(std::span<const ProblemKind> statuses) {
  static_assert(sizeof(ProblemKind) == 1);
  constexpr std::uint64_t NONES =
      0x0101010101010101ULL * static_cast<std::uint8_t>(ProblemKind::NONE);
  std::uint64_t differ = 0;
  std::size_t i = 0;
  for (; i + 8 <= statuses.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, statuses.data() + i, sizeof eight);
    differ |= eight ^ NONES;
  }
  for (; i < statuses.size(); ++i) differ |= statuses[i] != ProblemKind::NONE ? 1U : 0U;
  return differ == 0;
}

}  // namespace tarnwick
