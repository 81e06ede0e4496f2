// The lean filter the batch face is measured against: the Relative Humidity
// formula in double precision, read with getline and strtod and written with
// snprintf, nothing checked. Built and run by bench/side_by_side.py.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  if (!std::getline(std::cin, line)) return 0;
  std::string out = line + ",relative_humidity_pct\n";
  char cell[64];
  const auto mixing_ratio = [](double fahrenheit) {
    const double kelvin = (fahrenheit - 32) * 5 / 9 + 273.15;
    const double e = std::exp(21.4 - 5351 / kelvin);
    return 622 * e / (1013.25 - e);
  };
  while (std::getline(std::cin, line)) {
    char* end = nullptr;
    const double t = std::strtod(line.c_str(), &end);
    const double d = std::strtod(end + 1, nullptr);
    const double rh = 100 * mixing_ratio(d) / mixing_ratio(t);
    const int n = std::snprintf(cell, sizeof cell, ",%.2f\n", rh);
    out.append(line).append(cell, static_cast<std::size_t>(n));
    if (out.size() > (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
