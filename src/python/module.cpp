// tarnwick._core, the compiled part of the Python module: the calculators'
// descriptions, the text reader, and the calculation over numpy arrays with
// each row's status. The package's Python code matches the keywords, makes
// arrays of the values, broadcasts them and shapes the results.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "python/calculator.h"
#include "python/readings.h"
#include "python/run.h"

namespace py = pybind11;

namespace tarnwick::python {
namespace {

const Calculator& calculator_named(const std::string& name) {
  const Calculator* calculator = find_calculator(name);
  if (calculator == nullptr) throw py::value_error("no calculator named '" + name + "'");
  return *calculator;
}

// [{"name": ..., "inputs": [{"name": ..., "units": [(suffix, name), ...]}],
//   "results": [name, ...]}, ...]
py::list describe_calculators() {
  py::list all;
  for (const Calculator* calculator : calculators()) {
    py::list inputs;
    for (const InputSpec& input : calculator->inputs()) {
      py::list units;
      for (const UnitName& unit : input.units) {
        units.append(
            py::make_tuple(py::str(std::string(unit.suffix)), py::str(std::string(unit.name))));
      }
      py::dict entry;
      entry["name"] = std::string(input.name);
      entry["units"] = units;
      inputs.append(entry);
    }
    py::list results;
    for (const ResultSpec& result : calculator->results()) results.append(std::string(result.name));
    py::dict entry;
    entry["name"] = std::string(calculator->name());
    entry["inputs"] = inputs;
    entry["results"] = results;
    all.append(entry);
  }
  return all;
}

py::tuple read_text_of(const std::string& name, std::size_t input, const std::string& text) {
  const Calculator& calculator = calculator_named(name);
  if (input >= calculator.inputs().size()) throw py::index_error("no such input");
  const TextReading reading = read_text(text, calculator.inputs()[input].units);
  const double value = reading.code >= PROBLEM_CODES ? std::numeric_limits<double>::quiet_NaN()
                                                     : static_cast<double>(reading.value.value());
  return py::make_tuple(value, static_cast<int>(reading.code));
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

template <typename Number>
Number number_at(const std::byte* at) {
  Number n;
  std::memcpy(&n, at, sizeof n);
  return n;
}

// A value of a numeric column as Python quotes it: only a floating-point
// one can be out of range (every integer has a nearest Real).
std::string quoted_number(const InputColumn& column, std::size_t row) {
  const std::byte* at = column.numbers + static_cast<std::ptrdiff_t>(row) * column.stride;
  switch (column.type) {
    case NumberType::FLOAT32:
      return py::repr(py::float_(number_at<float>(at)));
    case NumberType::FLOAT64:
      return py::repr(py::float_(number_at<double>(at)));
    case NumberType::LONG_DOUBLE:
      return py::repr(py::float_(static_cast<double>(number_at<long double>(at))));
    default:
      return "";
  }
}

// calculate(name, columns, rows, stored, threads): `columns` holds for each
// input (values, unit, codes, originals): a one-dimensional numeric array of
// `rows` values, the keyword's unit (from 1, or 0), and for values that
// came as objects their codes (uint8) and the objects (to quote), or None.
// Returns (results, status, first problem row or -1, whether it is a fault).
py::tuple calculate(const std::string& name, const py::list& columns, std::size_t rows, bool stored,
                    unsigned threads) {
  const Calculator& calculator = calculator_named(name);
  const std::size_t inputs = calculator.inputs().size();
  if (columns.size() != inputs) throw py::value_error("one column for each input");
  std::vector<InputColumn> input_columns(inputs);
  std::vector<py::array> keep;  // the arrays whose memory the columns point into
  std::vector<py::object> originals(inputs);
  for (std::size_t k = 0; k < inputs; ++k) {
    const py::tuple column = columns[k].cast<py::tuple>();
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
    if (!column[2].is_none()) {
      const py::array_t<std::uint8_t> codes = column[2].cast<py::array_t<std::uint8_t>>();
      if (codes.ndim() != 1 || static_cast<std::size_t>(codes.shape(0)) != rows) {
        throw py::value_error("codes one-dimensional, of the rows' length");
      }
      in.codes = codes.data();
      in.code_stride = codes.strides(0);
      keep.push_back(codes);
    }
    originals[k] = column[3];
  }

  const Digits digits = stored ? Digits::STORED : Digits::REPORT;
  py::list results;
  std::vector<void*> result_data;
  for (std::size_t r = 0; r < calculator.results().size(); ++r) {
    py::array result = stored ? py::array(py::array_t<float>(static_cast<py::ssize_t>(rows)))
                              : py::array(py::array_t<double>(static_cast<py::ssize_t>(rows)));
    result_data.push_back(result.mutable_data());
    results.append(result);
  }
  // Written for every row by the calculation.
  const auto problem = std::make_unique_for_overwrite<std::uint8_t[]>(rows);
  const auto which = std::make_unique_for_overwrite<std::uint16_t[]>(rows);
  RowProblems problems{problem.get(), which.get(), {}};
  {
    py::gil_scoped_release unlocked;
    calculate_rows(calculator, input_columns, rows, digits, result_data, problems, threads);
  }

  // The status of each row: "" for one with results, else its problem.
  // Every slot holds the same empty text, written by the threads (only its
  // count of references needs the interpreter, and it is raised once).
  py::array status(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows)});
  auto** slots = static_cast<PyObject**>(status.mutable_data());
  const py::str empty("");
  {
    py::gil_scoped_release unlocked;
    share_rows(rows, threads, 1 << 16, [&](std::size_t, std::size_t begin, std::size_t end) {
      std::fill(slots + begin, slots + end, empty.ptr());
    });
  }
  Py_SET_REFCNT(empty.ptr(), Py_REFCNT(empty.ptr()) + static_cast<Py_ssize_t>(rows));
  std::map<std::pair<int, int>, py::str> said;  // the texts that quote no value
  py::ssize_t first = -1;
  bool first_is_fault = false;
  for (std::size_t row = 0; row < rows; ++row) {
    const auto kind = static_cast<Problem>(problem[row]);
    if (kind == Problem::NONE) continue;
    if (first < 0) {
      first = static_cast<py::ssize_t>(row);
      first_is_fault = kind == Problem::FAULT;
    }
    py::str text;
    const std::pair<int, int> key{problem[row], which[row]};
    if (kind == Problem::FAULT || kind == Problem::MISSING) {
      auto found = said.find(key);
      if (found == said.end()) {
        const std::string words =
            kind == Problem::FAULT ? problems.faults[which[row]].text()
                                   : problem_text(kind, calculator.inputs()[which[row]].name, "");
        found = said.emplace(key, py::str(words)).first;
      }
      text = found->second;
    } else {
      const std::size_t k = which[row];
      std::string quoted;
      if (!originals[k].is_none()) {
        const py::array objects = originals[k].cast<py::array>();
        const auto* at = static_cast<const std::byte*>(objects.data()) +
                         static_cast<std::ptrdiff_t>(row) * objects.strides(0);
        PyObject* object = nullptr;
        std::memcpy(&object, at, sizeof object);
        quoted = py::repr(py::handle(object));
      } else {
        quoted = quoted_number(input_columns[k], row);
      }
      text = py::str(problem_text(kind, calculator.inputs()[k].name, quoted));
    }
    PyObject* previous = slots[row];
    slots[row] = text.release().ptr();
    Py_XDECREF(previous);
  }
  return py::make_tuple(results, status, first, first_is_fault);
}

}  // namespace
}  // namespace tarnwick::python

PYBIND11_MODULE(_core, module) {
  using namespace tarnwick::python;
  module.doc() = "The compiled part of tarnwick: use the functions of the tarnwick package.";
  module.attr("__version__") = TARNWICK_VERSION;
  module.def("calculators", &describe_calculators);
  module.def("read_text", &read_text_of, py::arg("name"), py::arg("input"), py::arg("text"));
  module.def("calculate", &calculate, py::arg("name"), py::arg("columns"), py::arg("rows"),
             py::arg("stored"), py::arg("threads"));
  module.def("usable_processors", &usable_processors);
}
