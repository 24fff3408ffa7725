# The three commands a player or developer needs. Each one installs what is missing,
# configures and builds what it needs, then runs.
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: play test bench fuzz build bootstrap clean

bootstrap:
	@scripts/bootstrap

build/release/build.ninja: | bootstrap
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DSTEELRAIL_TESTS=OFF

build: bootstrap build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target steelrail

play: build
	@scripts/play build/release/steelrail

# The tests build with the sanitizers, at -Og: it compiles as fast as no optimisation at all, keeps
# the code debuggable, and runs the suite's long drives about three times as fast.
test: bootstrap
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -Og" \
		-DSTEELRAIL_SANITIZE=ON -DSTEELRAIL_WERROR=ON -DSTEELRAIL_TESTS=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: bootstrap
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DSTEELRAIL_TESTS=OFF -DSTEELRAIL_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@scripts/bench build/bench

# Not part of `test`: each text reader's fuzz target runs FUZZ_SECONDS on its seed corpus.
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSTEELRAIL_TESTS=OFF -DSTEELRAIL_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	@scripts/fuzz build/fuzz $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf build
