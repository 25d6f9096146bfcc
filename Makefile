# Two commands set up, build and check the program on a fresh Debian 12
# machine: `make run` and `make test`. Plain `make` only builds.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release

.PHONY: all setup configure run test clean

all: configure
	cmake --build $(BUILD) --target zorvik

setup:
	@bash scripts/setup

configure: setup
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS); fi

run: all
	@bash scripts/run $(BUILD)

test: configure
	cmake --build $(BUILD)
	cd $(BUILD) && ctest --output-on-failure --timeout 900

clean:
	rm -rf $(BUILD)
