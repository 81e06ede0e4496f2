// tarnwick._core, the compiled part of the Python module: the calculators'
// descriptions, the text reader, and the calculation over numpy arrays with
// each row's status. The package's Python code matches the keywords, makes
// arrays of the values, broadcasts them and shapes the results.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog/missing_values.h"
#include "catalog/reading.h"
#include "catalog/result_columns.h"
#include "catalog/row_plan.h"
#include "catalog/row_problem.h"
#include "python/functions.h"
#include "python/readings.h"
#include "python/run.h"

namespace py = pybind11;

namespace tarnwick::python {
namespace {

// A text of the caller's data (a reading, a frame's cell) as the bytes the
// batch filter would have read: its UTF-8, where a text read with
// errors="surrogateescape" gives back the bytes it could not decode. Any
// other lone surrogate keeps its surrogatepass bytes, which no number, unit
// or missing-value code matches: the row says why, as for any bad cell.
std::string data_text(py::handle text) {
  if (!PyUnicode_Check(text.ptr())) {
    throw py::type_error("a text, not " + std::string(Py_TYPE(text.ptr())->tp_name));
  }
  Py_ssize_t size = 0;
  if (const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size)) {
    return {utf8, static_cast<std::size_t>(size)};
  }
  PyErr_Clear();
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (bytes == nullptr) {
    PyErr_Clear();
    bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogatepass");
  }
  if (bytes == nullptr) throw py::error_already_set();
  return std::string(py::reinterpret_steal<py::bytes>(bytes));
}

std::vector<std::string> data_texts(const py::list& texts) {
  std::vector<std::string> out;
  for (const py::handle text : texts) out.push_back(data_text(text));
  return out;
}

// A message that may quote a cell's bytes, as valid text.
py::str message_text(const std::string& message) {
  PyObject* text = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()),
                                        "backslashreplace");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// A row's status as text: the bytes it quotes from a value's text come back
// as they were given, a text's undecodable bytes (and those that stood for
// a lone surrogate) as the surrogates of errors="surrogateescape".
py::str status_text(const std::string& status) {
  PyObject* text = PyUnicode_DecodeUTF8(status.data(), static_cast<Py_ssize_t>(status.size()),
                                        "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// The interpreter's main thread, the one that runs signal handlers.
unsigned long main_thread_ident = 0;

const FunctionSpec& calculator_named(const std::string& name) {
  const FunctionSpec* calculator = find_function(name);
  if (calculator == nullptr) throw py::value_error("no calculator named '" + name + "'");
  return *calculator;
}

// [{"name": ..., "command": ..., "alias": ..., "title": ..., "summary": ...,
//   "inputs": [{"name": ..., "units": [(suffix, name), ...], "example": ...,
//   "needs_unit": ..., "alternative": ..., "range": ...}],
//   "results": [name, ...], "references": [name, ...]}, ...]
py::list describe_calculators() {
  py::list all;
  for (const FunctionSpec* calculator : functions()) {
    const CalculatorSpec& table_entry = calculator->table_entry();
    py::list inputs;
    for (std::size_t k = 0; k < calculator->inputs().size(); ++k) {
      const ReadingSpec& input = calculator->inputs()[k];
      py::list units;
      for (const UnitName& unit : input.units) {
        units.append(
            py::make_tuple(py::str(std::string(unit.suffix)), py::str(std::string(unit.name))));
      }
      // Every suffix a column name may end with for each unit ("hpa" as
      // well as "mb"), with the unit's code, as keywords take them.
      py::list suffixes;
      for (std::size_t u = 0; u < input.unit_ids.size(); ++u) {
        for (const UnitSpec& unit : quantity_spec(input.quantity).units) {
          if (unit.unit != input.unit_ids[u]) continue;
          for (const std::string_view suffix : unit.suffixes) {
            suffixes.append(py::make_tuple(py::str(std::string(suffix)), u + 1));
          }
        }
      }
      py::dict entry;
      entry["name"] = input.name;
      entry["units"] = units;
      entry["suffixes"] = suffixes;
      entry["example"] = std::string(value_example(input.quantity));
      entry["needs_unit"] = input.needs_unit;
      entry["alternative"] = input.alternative;
      entry["range"] = std::string(table_entry.inputs[k].range());
      inputs.append(entry);
    }
    py::list results;
    for (const ResultSpec& result : calculator->results()) results.append(result.name);
    py::list references;
    for (const std::string& name : calculator->references()) references.append(name);
    py::dict entry;
    entry["name"] = std::string(calculator->name());
    entry["command"] = std::string(table_entry.name);
    entry["alias"] = std::string(table_entry.alias);
    entry["title"] = std::string(table_entry.title);
    entry["summary"] = std::string(table_entry.summary);
    entry["inputs"] = inputs;
    entry["results"] = results;
    entry["references"] = references;
    all.append(entry);
  }
  return all;
}

MissingValues missing_values(const std::vector<std::string>& codes, bool default_tokens) {
  MissingValues missing;
  if (!default_tokens) missing.drop_default_tokens();
  for (const std::string& code : codes) missing.add_code(code);
  return missing;
}

// Texts as readings of input `input`: (values, codes), float64 and uint8
// arrays, the codes as InputColumn's. Blanks are missing, and so are
// pandas' missing-value tokens where `default_na`, and `na_values`.
py::tuple read_texts(const std::string& name, std::size_t input, const py::list& texts,
                     const std::vector<std::string>& na_values, bool default_na) {
  const FunctionSpec& calculator = calculator_named(name);
  if (input >= calculator.inputs().size()) throw py::index_error("no such input");
  const ReadingSpec& reading_spec = calculator.inputs()[input];
  const MissingValues missing = missing_values(na_values, default_na);
  const auto count = static_cast<py::ssize_t>(texts.size());
  py::array_t<double> values(count);
  py::array_t<std::uint8_t> codes(count);
  double* value = values.mutable_data();
  std::uint8_t* code = codes.mutable_data();
  for (py::ssize_t n = 0; n < count; ++n) {
    const std::string text = data_text(texts[static_cast<std::size_t>(n)]);
    const TextReading reading =
        missing.matches(text)
            ? TextReading{Real{}, static_cast<std::uint8_t>(PROBLEM_CODES +
                                                            static_cast<int>(ProblemKind::MISSING))}
            : read_text(text, reading_spec.quantity, reading_spec.unit_ids);
    value[n] = reading.code >= PROBLEM_CODES ? std::numeric_limits<double>::quiet_NaN()
                                             : static_cast<double>(reading.value.value());
    code[n] = reading.code;
  }
  return py::make_tuple(values, codes);
}

// The first row from `row` on with a problem (`rows` for none), eight rows
// at a time, with the signals looked at every STATUS_PIECE rows: a call
// with millions of rows stops at Ctrl-C here too.
constexpr std::size_t STATUS_PIECE = std::size_t{1} << 20;
std::size_t next_problem(const ProblemKind* problem, std::size_t row, std::size_t rows) {
  static_assert(sizeof(ProblemKind) == 1);
  constexpr std::uint64_t NONES =
      0x0101010101010101ULL * static_cast<std::uint8_t>(ProblemKind::NONE);
  while (row < rows) {
    if (row % STATUS_PIECE == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (row % 8 == 0 && row + 8 <= rows) {
      std::uint64_t eight;
      std::memcpy(&eight, problem + row, sizeof eight);
      if (eight == NONES) {
        row += 8;
        continue;
      }
    }
    if (problem[row] != ProblemKind::NONE) return row;
    ++row;
  }
  return rows;
}

NumberType number_type(const py::dtype& dtype) {
  const char kind = dtype.kind();
  const auto size = dtype.itemsize();
  if (kind == 'f' && size == 4) return NumberType::FLOAT32;
  if (kind == 'f' && size == 8) return NumberType::FLOAT64;
  if (kind == 'f' && size == static_cast<py::ssize_t>(sizeof(long double))) {
    return NumberType::LONG_DOUBLE;
  }
  if (kind == 'i' || kind == 'u') {
    const bool is_signed = kind == 'i';
    switch (size) {
      case 1:
        return is_signed ? NumberType::INT8 : NumberType::UINT8;
      case 2:
        return is_signed ? NumberType::INT16 : NumberType::UINT16;
      case 4:
        return is_signed ? NumberType::INT32 : NumberType::UINT32;
      case 8:
        return is_signed ? NumberType::INT64 : NumberType::UINT64;
      default:
        break;
    }
  }
  throw py::type_error("numbers of dtype " + py::repr(dtype).cast<std::string>() +
                       " are not taken");
}

// The statuses of a call's rows as categories: each row's code, an index
// into the texts, the first of which is "" (a row with results). The codes
// are of the narrowest type that pandas keeps a category's codes in, so
// that a frame takes them as they are: int8 for fewer than 127 texts, int16
// for fewer than 32,767, int32 beyond.
py::array status_codes(std::span<const std::uint32_t> problem_codes, const ProblemKind* problem,
                       std::size_t rows, std::size_t texts) {
  const auto make = [&](auto zero) {
    using Code = decltype(zero);
    py::array_t<Code> codes(static_cast<py::ssize_t>(rows));
    Code* at = codes.mutable_data();
    std::memset(at, 0, rows * sizeof(Code));
    std::size_t n = 0;
    for (std::size_t row = next_problem(problem, 0, rows); row < rows;
         row = next_problem(problem, row + 1, rows)) {
      at[row] = static_cast<Code>(problem_codes[n++]);
    }
    return py::array(codes);
  };
  if (texts < 127) return make(std::int8_t{});
  if (texts < 32767) return make(std::int16_t{});
  return make(std::int32_t{});
}

// calculate(name, columns, rows, stored, threads, references, order,
// na_values): `columns` holds for each input (values, unit, codes,
// originals, mask): a one-dimensional numeric array of `rows` values, the
// keyword's unit (from 1, or 0), for values that came as objects their
// codes (uint8) and the objects (to quote), or None, and a mask (bool, True
// where the value is missing) or None. A column of None values is an
// alternative not given. With `references`, the results are followed by
// today's references. `order`: the inputs in the order of a frame's
// columns, so that a row's first problem named is the first in the row;
// empty for the order of the inputs. A number that `na_values` makes a
// missing cell in the batch filter is missing.
// Returns (results, status codes, status texts, first problem row or -1,
// whether it is a fault, the input it is about or -1): each row's status is
// the text its code gives, "" for a row with results.
py::tuple calculate(const std::string& name, const py::list& columns, std::size_t rows, bool stored,
                    unsigned threads, bool references, const std::vector<std::size_t>& order,
                    const std::vector<std::string>& na_values) {
  const FunctionSpec& calculator = calculator_named(name);
  const std::size_t inputs = calculator.inputs().size();
  if (columns.size() != inputs) throw py::value_error("one column for each input");
  std::vector<InputColumn> input_columns(inputs);
  std::vector<py::array> keep;  // the arrays whose memory the columns point into
  std::vector<py::object> originals(inputs);
  const auto byte_array = [&](const py::handle given, const char* what) {
    const py::array bytes = given.cast<py::array>();
    if (bytes.ndim() != 1 || static_cast<std::size_t>(bytes.shape(0)) != rows ||
        bytes.itemsize() != 1) {
      throw py::value_error(std::string(what) + " one-dimensional, of the rows' length");
    }
    keep.push_back(bytes);
    return std::pair{static_cast<const std::uint8_t*>(bytes.data()), bytes.strides(0)};
  };
  for (std::size_t k = 0; k < inputs; ++k) {
    const py::tuple column = columns[k].cast<py::tuple>();
    if (column[0].is_none()) continue;
    const py::array values = column[0].cast<py::array>();
    if (values.ndim() != 1 || static_cast<std::size_t>(values.shape(0)) != rows) {
      throw py::value_error("each column one-dimensional, of the rows' length");
    }
    InputColumn& in = input_columns[k];
    in.numbers = static_cast<const std::byte*>(values.data());
    in.stride = values.strides(0);
    in.type = number_type(values.dtype());
    in.unit = column[1].cast<std::uint8_t>();
    keep.push_back(values);
    if (!column[2].is_none()) std::tie(in.codes, in.code_stride) = byte_array(column[2], "codes");
    originals[k] = column[3];
    if (column.size() > 4 && !column[4].is_none()) {
      std::tie(in.mask, in.mask_stride) = byte_array(column[4], "a mask");
    }
  }
  const MissingValues missing = missing_values(na_values, true);
  const MissingNumbers missing_numbers(missing);

  const Digits digits = stored ? Digits::STORED : Digits::REPORT;
  py::list results;
  std::vector<void*> result_data;
  for (std::size_t r = 0; r < calculator.results().size(); ++r) {
    py::array result = stored ? py::array(py::array_t<float>(static_cast<py::ssize_t>(rows)))
                              : py::array(py::array_t<double>(static_cast<py::ssize_t>(rows)));
    result_data.push_back(result.mutable_data());
    results.append(result);
  }
  for (std::size_t c = 0; references && c < calculator.references().size(); ++c) {
    py::array result = py::array_t<double>(static_cast<py::ssize_t>(rows));
    result_data.push_back(result.mutable_data());
    results.append(result);
  }
  // Written for every row by the calculation.
  // In numpy's memory, which comes in huge pages where the system gives
  // them: fewer faults on a call's fresh pages.
  py::array_t<std::uint8_t> problem_array(static_cast<py::ssize_t>(rows));
  py::array_t<std::uint16_t> which_array(static_cast<py::ssize_t>(rows));
  static_assert(sizeof(ProblemKind) == sizeof(std::uint8_t));
  auto* const problem = reinterpret_cast<ProblemKind*>(problem_array.mutable_data());
  std::uint16_t* const which = which_array.mutable_data();
  RowProblems problems{problem, which, {}};

  // Ctrl-C stops a long call: signal handlers run on the main thread alone.
  std::function<bool()> interrupted;
  if (PyThread_get_thread_ident() == main_thread_ident) {
    interrupted = [] {
      const py::gil_scoped_acquire locked;
      return PyErr_CheckSignals() != 0;
    };
  }
  bool calculated = false;
  {
    const py::gil_scoped_release unlocked;
    calculated = calculate_rows(calculator, input_columns, rows, digits, result_data, problems,
                                threads, references, order, interrupted,
                                missing_numbers.empty() ? nullptr : &missing_numbers);
  }
  if (!calculated) throw py::error_already_set();

  // Each status in the batch filter's words, quoting the value at fault as
  // the batch filter quotes its cell: a text as given, a number in its
  // shortest text. Each text once, in the order of the rows that first
  // have it; a row with results has none.
  const CalculatorSpec& table_entry = calculator.table_entry();
  std::vector<std::string> texts{""};
  std::unordered_map<std::string, std::uint32_t> known;
  std::map<std::pair<int, int>, std::uint32_t> said;  // the texts that quote no value
  std::vector<std::uint32_t> problem_codes;  // the code of each row with a problem, in order
  const auto code_of = [&](std::string text) {
    const auto [at, added] = known.try_emplace(std::move(text), texts.size());
    if (added) texts.push_back(at->first);
    return at->second;
  };
  py::ssize_t first = -1;
  bool first_is_fault = false;
  int first_input = -1;
  // The last of those, which the next row with a problem mostly has too.
  std::pair<int, int> last_said{-1, -1};
  std::uint32_t last_code = 0;
  for (std::size_t row = next_problem(problem, 0, rows); row < rows;
       row = next_problem(problem, row + 1, rows)) {
    const ProblemKind kind = problem[row];
    const bool quotes = kind != ProblemKind::FAULT && kind != ProblemKind::MISSING &&
                        kind != ProblemKind::ALTERNATIVES;
    const std::pair<int, int> key{static_cast<int>(kind), which[row]};
    if (!quotes && key == last_said && first >= 0) {
      problem_codes.push_back(last_code);
      continue;
    }
    const RowProblem found = row_problem(problems, row);
    if (first < 0) {
      first = static_cast<py::ssize_t>(row);
      first_is_fault = kind == ProblemKind::FAULT;
      first_input = found.input;
    }
    if (!quotes) {
      auto cached = said.find(key);
      if (cached == said.end()) {
        cached = said.emplace(key, code_of(problem_text(table_entry, found, {}))).first;
      }
      last_said = key;
      last_code = cached->second;
      problem_codes.push_back(last_code);
      continue;
    }
    const auto k = static_cast<std::size_t>(found.input);
    PyObject* object = nullptr;
    if (!originals[k].is_none()) {
      const py::array objects = originals[k].cast<py::array>();
      const auto* at = static_cast<const std::byte*>(objects.data()) +
                       static_cast<std::ptrdiff_t>(row) * objects.strides(0);
      // The array holds the objects' pointers.
      std::memcpy(&object, at, sizeof(PyObject*));  // NOLINT(bugprone-sizeof-expression)
    }
    // An object that is no text is a number, read as its float64.
    const std::string cell = object != nullptr && PyUnicode_Check(object) != 0
                                 ? data_text(object)
                                 : number_text(input_columns[k], row);
    problem_codes.push_back(code_of(problem_text(table_entry, found, cell)));
  }
  py::list status_texts;
  for (const std::string& text : texts) status_texts.append(status_text(text));
  return py::make_tuple(results, status_codes(problem_codes, problem, rows, texts.size()),
                        status_texts, first, first_is_fault, first_input);
}

// How messages about a frame's columns spell tarnwick.batch's keywords.
const OptionForms PYTHON_FORMS{
    [](std::string_view input, std::string_view column) {
      return "map={'" + std::string(input) + "': '" + std::string(column) + "'}";
    },
    [](std::string_view input, std::string_view unit) {
      return "units={'" + std::string(input) + "': '" + std::string(unit) + "'}";
    },
    [](std::string_view result, std::string_view name) {
      return name.empty() ? "results=['" + std::string(result) + "']"
                          : "results={'" + std::string(result) + "': '" + std::string(name) + "'}";
    },
    [](std::string_view name) { return "status_column='" + std::string(name) + "'"; },
    [](const tarnwick::InputSpec& input, std::string_view value) {
      return "map={'" + column_name(input) + "': '" + std::string(value) + "'}";
    },
};

// plan(name, names, columns, units, na_values, keep_default_na, results,
// references, status_column, first_row): the batch face's plan of a
// frame's columns. `columns` and `units` by input name; `results` [(result,
// new name)]; `first_row` the first row's cells as texts ("" where missing),
// one for each column, or none for a frame without rows: a column that
// needs a unit and has numbers without one is a usage message, as in the
// batch filter. Returns a usage message, or (for each input (its column or
// -1, its unit code from 1 or 0), the result columns [(name, kind, index)]
// with kind 0 for a result (index into results()), 1 for a reference, the
// status column's name, the inputs with a column in the order of their
// columns).
py::object plan(const std::string& name, const std::vector<std::string>& names,
                const std::map<std::string, std::string>& columns,
                const std::map<std::string, std::string>& units,
                const std::vector<std::string>& na_values, bool keep_default_na,
                const std::vector<std::pair<std::string, std::string>>& results, bool references,
                const std::string& status_column, const py::list& first_row_cells) {
  const std::vector<std::string> first_row = data_texts(first_row_cells);
  const FunctionSpec& calculator = calculator_named(name);
  const CalculatorSpec& table_entry = calculator.table_entry();
  ColumnOptions options;
  options.forms = &PYTHON_FORMS;
  for (const auto& [input, column] : columns) {
    const auto k = input_index(table_entry, input);
    if (!k) return py::str("map: '" + input + "' names no reading of " + name);
    options.columns[*k] = column;
  }
  for (const auto& [input, unit] : units) {
    const auto k = input_index(table_entry, input);
    if (!k) return py::str("units: '" + input + "' names no reading of " + name);
    const auto found = unit_named(unit, table_entry.inputs[*k].quantity);
    if (!found) {
      return py::str("units: '" + unit + "' is no unit of " + input +
                     " (its units: " + unit_list(table_entry.inputs[*k].quantity) + ")");
    }
    options.units[*k] = *found;
  }
  options.missing = missing_values(na_values, keep_default_na);
  for (const auto& [result, rename] : results) options.results.push_back({result, rename});
  options.references = references;
  options.status_column = status_column;
  const PlannedColumns planned = plan_columns(table_entry, names, options);
  if (!planned.error.empty()) return message_text(planned.error);
  if (first_row.size() == names.size()) {
    const std::string problem = RowReader(table_entry, planned.plan)
                                    .unit_problem([&](std::size_t column) -> std::string_view {
                                      return first_row[column];
                                    });
    if (!problem.empty()) return message_text(problem);
  }
  py::list inputs;
  for (std::size_t k = 0; k < table_entry.inputs.size(); ++k) {
    int code = 0;
    const std::vector<Unit>& ids = calculator.inputs()[k].unit_ids;
    for (std::size_t u = 0; u < ids.size(); ++u) {
      if (ids[u] == planned.plan.unit[k]) code = static_cast<int>(u + 1);
    }
    if (code == 0 && !calculator.inputs()[k].needs_unit) code = 1;
    inputs.append(py::make_tuple(planned.plan.column[k], code));
  }
  py::list written;
  for (const ResultColumn& column : planned.plan.result_columns) {
    if (column.result == REFERENCE_RESULT) {
      written.append(py::make_tuple(column.name, 1, column.reference));
    } else if (column.result == SUPERSATURATED_RESULT) {
      written.append(py::make_tuple(column.name, 0, table_entry.results.size()));
    } else {
      written.append(py::make_tuple(column.name, 0, column.result));
    }
  }
  py::list order;
  for (std::size_t n = 0; n < planned.plan.used; ++n) order.append(planned.plan.order[n]);
  return py::make_tuple(inputs, written, planned.plan.status_column, order);
}

// Whether each text is a missing value by `na_values` and pandas' tokens.
py::array_t<bool> missing_texts(const py::list& cells, const std::vector<std::string>& na_values,
                                bool keep_default_na) {
  const std::vector<std::string> texts = data_texts(cells);
  const MissingValues missing = missing_values(na_values, keep_default_na);
  py::array_t<bool> out(static_cast<py::ssize_t>(texts.size()));
  bool* at = out.mutable_data();
  for (std::size_t i = 0; i < texts.size(); ++i) at[i] = missing.matches(texts[i]);
  return out;
}

}  // namespace
}  // namespace tarnwick::python

PYBIND11_MODULE(_core, module) {
  using namespace tarnwick::python;
  module.doc() = "The compiled part of tarnwick: use the functions of the tarnwick package.";
  module.attr("__version__") = TARNWICK_VERSION;
  module.attr("MAX_THREADS") = MAX_THREADS;
  main_thread_ident =
      py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
  module.def("calculators", &describe_calculators);
  module.def("read_texts", &read_texts, py::arg("name"), py::arg("input"), py::arg("texts"),
             py::arg("na_values"), py::arg("default_na"));
  module.def("calculate", &calculate, py::arg("name"), py::arg("columns"), py::arg("rows"),
             py::arg("stored"), py::arg("threads"), py::arg("references") = false,
             py::arg("order") = std::vector<std::size_t>{},
             py::arg("na_values") = std::vector<std::string>{});
  module.def("usable_processors", &usable_processors);
  module.def("plan", &plan);
  module.def("missing_texts", &missing_texts);
}
