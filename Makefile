# Two commands set up, build and check the program on a fresh Debian 12
# machine: `make run` and `make test`. Plain `make` sets up the same and
# builds the program.
#
# `make package` builds the Debian package $(BUILD)/zorvik_<version>_<arch>.deb
# with only the build's packages (scripts/setup build): a build folder it
# makes has the tests and benchmarks off. The package's files carry the time
# SOURCE_DATE_EPOCH, the last commit's when unset, so that two builds of one
# commit give the same bytes.
#
# `make test` runs the tests of the normal build, then the same tests built
# with AddressSanitizer and UndefinedBehaviorSanitizer (any report fails),
# then the test programs built with ThreadSanitizer (any report fails; Qt
# itself is not instrumented, so tests/tsan.supp names the reports that
# come from Qt's own synchronisation), then each fuzz target for
# FUZZ_SECONDS on its seed corpus. The parts alone: `make test-build`,
# `make test-asan`, `make test-tsan`, `make test-fuzz`.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release
# Debug keeps Qt's own assertions on; -O1 keeps the sanitized runs quick.
ASAN_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	-DZORVIK_SANITIZE=ON -DZORVIK_BENCH=OFF
TSAN_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	-DZORVIK_TSAN=ON -DZORVIK_BENCH=OFF
FUZZ_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	-DCMAKE_CXX_COMPILER=clang++ -DZORVIK_FUZZ=ON -DZORVIK_BENCH=OFF
# ccache (when present) shares what it compiled between clones: paths under
# the source folder are taken as relative ones, and the sanitized builds'
# debug information does not tie an object to one folder.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
SANITIZER_ENV = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt is not instrumented: its own copies and frees are not checked (a race
# of our code with them goes unseen, one between two of our threads is
# still found), while the locks it takes through pthreads still order our
# threads' accesses. A test that forks a child that starts threads (a
# program run by QProcess) goes on.
TSAN_OPTIONS = halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 die_after_fork=0 \
	suppressions=$(CURDIR)/tests/tsan.supp

.PHONY: all setup setup-build configure run package test test-build test-asan test-tsan test-fuzz clean

all: configure
	cmake --build $(BUILD) --target zorvik

setup:
	@bash scripts/setup

setup-build:
	@bash scripts/setup build

# A build folder that `make package` made without the tests gets them.
configure: setup
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || grep -q '^BUILD_TESTING:BOOL=OFF$$' $(BUILD)/CMakeCache.txt; then \
		cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DZORVIK_BENCH=ON; fi

run: all
	@bash scripts/run $(BUILD)

# Builds every installed program (the target "programs") before CPack
# installs them into the package. SOURCE_DATE_EPOCH dates the package's
# files, and through QT_RCC_SOURCE_DATE_OVERRIDE the files compiled in as
# resources (rcc would take each file's own time); outside a git checkout (a
# source tarball) the date of the changelog's newest entry stands for the
# last commit's.
package: setup-build
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
		cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=OFF -DZORVIK_BENCH=OFF; fi
	export SOURCE_DATE_EPOCH=$${SOURCE_DATE_EPOCH:-$$(git -C $(CURDIR) log -1 --format=%ct 2>/dev/null \
		|| dpkg-parsechangelog -l $(CURDIR)/packaging/debian/changelog -STimestamp)}; \
	export QT_RCC_SOURCE_DATE_OVERRIDE=$${QT_RCC_SOURCE_DATE_OVERRIDE:-$$SOURCE_DATE_EPOCH}; \
	cmake --build $(BUILD) --target programs && cd $(BUILD) && cpack -G DEB

# One after the other, also under make -j: each part builds with both cores.
# Each stage's time is printed at the end, and the whole run's.
test: configure
	@times=""; whole=$$(date +%s); \
	for stage in test-build test-asan test-tsan test-fuzz; do \
		start=$$(date +%s); \
		$(MAKE) --no-print-directory $$stage || exit 1; \
		times="$$times$$(printf '  %-11s %5d s' $$stage $$(( $$(date +%s) - start )))\n"; \
	done; \
	printf 'make test: the stages took\n%b  %-11s %5d s\n' "$$times" all $$(( $$(date +%s) - whole ))

test-build: configure
	cmake --build $(BUILD)
	cd $(BUILD) && ctest --output-on-failure --timeout 900

test-asan: setup
	@if [ ! -f $(ASAN_BUILD)/CMakeCache.txt ]; then cmake -S . -B $(ASAN_BUILD) $(ASAN_FLAGS); fi
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure --timeout 900

test-tsan: setup
	@if [ ! -f $(TSAN_BUILD)/CMakeCache.txt ]; then cmake -S . -B $(TSAN_BUILD) $(TSAN_FLAGS); fi
	cmake --build $(TSAN_BUILD)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="$(TSAN_OPTIONS)" ctest --output-on-failure --timeout 900 -R '^test_'

test-fuzz: setup
	@if [ ! -f $(FUZZ_BUILD)/CMakeCache.txt ]; then cmake -S . -B $(FUZZ_BUILD) $(FUZZ_FLAGS); fi
	cmake --build $(FUZZ_BUILD) --target fuzzers
	cd $(FUZZ_BUILD) && $(SANITIZER_ENV) FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -L fuzz \
		|| { echo "make test-fuzz: the failing input is in $(FUZZ_BUILD)/tests/fuzz/artifacts/"; exit 1; }

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
