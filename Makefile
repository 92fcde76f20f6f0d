# Two commands matter on a fresh machine: `make demo` and `make test`.
BUILD      ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all zarb demo test bench clean

all: zarb

zarb:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARB_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target zarb extmin -j $(JOBS)
	@echo "zarb and extmin are in $(BUILD)/"

demo: zarb
	cd examples && ../$(BUILD)/zarb comparator.src
	cd examples && ../$(BUILD)/zarb minimized.src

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

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD)
