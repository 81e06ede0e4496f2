# Two entry points: `make run` builds and starts tarnwick, `make check` builds and runs every test.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: run build check check-sanitize memcheck layers format format-check tidy package clean

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/$(PRESET)/tarnwick

check: build
	ctest --preset $(PRESET) -j $(JOBS)

check-sanitize:
	$(MAKE) check PRESET=sanitize

# The tests under valgrind memcheck.
memcheck: build
	tools/memcheck.sh build/$(PRESET)

# Each file includes only from the layers it may use (tools/layers.txt), by
# its include lines; the `layers` test checks what the compiler read.
layers:
	tools/check_layers.py

# Every tracked C++ file as .clang-format lays it out: `format` rewrites them,
# `format-check` fails on the first that differs.
CXX_SOURCES = git ls-files -z '*.cpp' '*.cc' '*.h' '*.hpp'
format:
	$(CXX_SOURCES) | xargs -0 clang-format -i
format-check:
	$(CXX_SOURCES) | xargs -0 clang-format --dry-run -Werror

# clang-tidy's checks of .clang-tidy over every source in src, by the
# build's compile commands; any finding fails.
tidy: build
	run-clang-tidy -p build/$(PRESET) -j $(JOBS) -quiet \
	  '$(CURDIR)/src/.*\.cpp$$' >build/$(PRESET)/tidy.log 2>&1 || \
	  { grep -E 'warning:|error:' build/$(PRESET)/tidy.log; exit 1; }

# The Debian package, build/$(PRESET)/tarnwick_<version>_<arch>.deb.
package: build
	cmake --build --preset $(PRESET) --target package

clean:
	rm -rf build
