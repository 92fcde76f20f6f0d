# Two commands matter on a fresh machine: `make demo` and `make test`.
BUILD      ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# make fuzz: seconds of fuzzing per target, the build directories, and the
# sanitizer build that checks what the fuzzer finds (built here unless given).
FUZZ_SECONDS ?= 90
FUZZ_BUILD   ?= build-fuzz
FUZZ_CHECK   ?= $(FUZZ_BUILD)/check/zarb
WEB_BUILD    ?= build-web

# make install: where the programs, man pages, docs and examples go.
PREFIX     ?= /usr/local

.PHONY: all zarb demo install test bench fuzz web web-test clean

all: zarb

zarb:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARB_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target zarb extmin -j $(JOBS)
	@echo "zarb and extmin are in $(BUILD)/"

# The demo shows the equations only; the build's own output goes to a log.
demo:
	@mkdir -p $(BUILD)
	@$(MAKE) --no-print-directory zarb >$(BUILD)/demo-build.log 2>&1 || { cat $(BUILD)/demo-build.log; exit 1; }
	@cd examples && ../$(BUILD)/zarb comparator.src
	@cd examples && ../$(BUILD)/zarb minimized.src

install: zarb
	cmake --install $(BUILD) --prefix $(PREFIX)

# The test build treats warnings as errors and runs everything under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test:
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DZARB_WERROR=ON -DZARB_SANITIZE=ON -DZARB_TESTS=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DZARB_TESTS=OFF -DZARB_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/bench_logic
	$(BENCH_BUILD)/bench/bench_minimize
	bench/speed/run $(BENCH_BUILD)/zarb

# Fuzzes both targets for FUZZ_SECONDS each with AFL++ and checks every kept
# input with the sanitizers (fuzz/README.md); fails on any finding.
fuzz:
	@command -v afl-fuzz >/dev/null || { echo "make fuzz needs AFL++: apt-get install afl++" >&2; exit 2; }
	CXX=afl-clang-fast++ cmake -S . -B $(FUZZ_BUILD)/fast -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DZARB_TESTS=OFF -DZARB_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD)/fast --target zarb -j $(JOBS)
ifeq ($(FUZZ_CHECK),$(FUZZ_BUILD)/check/zarb)
	cmake -S . -B $(FUZZ_BUILD)/check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DZARB_TESTS=OFF -DZARB_SANITIZE=ON >/dev/null
	cmake --build $(FUZZ_BUILD)/check --target zarb -j $(JOBS)
endif
	fuzz/run $(FUZZ_BUILD)/fast/zarb $(FUZZ_CHECK) $(FUZZ_SECONDS) $(FUZZ_BUILD)/work

# The browser playground: zarb and extmin as WebAssembly and the static site
# around them in $(WEB_BUILD)/site (web/build.sh; needs emscripten and npm).
web:
	JOBS=$(JOBS) web/build.sh $(WEB_BUILD)

# The playground in headless Chromium, every run compared with the native
# build; skipped, saying why, without emscripten, Chromium or Selenium.
web-test: zarb
	JOBS=$(JOBS) web/test/run $(WEB_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
