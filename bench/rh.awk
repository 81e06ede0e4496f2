# The Relative Humidity formula in awk's double precision, for the side-by-side
# run: bench/side_by_side.py runs it with mawk -F, -f bench/rh.awk.
function mixing_ratio(f,    k, e) {
  k = (f - 32) * 5 / 9 + 273.15
  e = exp(21.4 - 5351 / k)
  return 622 * e / (1013.25 - e)
}
NR == 1 { print $0 ",relative_humidity_pct"; next }
{ printf "%s,%.2f\n", $0, 100 * mixing_ratio($2) / mixing_ratio($1) }
