# Wraps CMake: `make run` and `make test` are the only commands anyone needs.
JOBS ?= $(shell nproc)
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
# Warnings fail the build under `make test` (and so in CI), never under a player's first
# `make run`: a tree keeps the setting it was last given, `WERROR=OFF` switches it off.

DEB_BUILD ?= build-release

.PHONY: all setup build run test test-unit asan bench sheets sounds clean install uninstall fuzz deb package-check web bench-web

all: build

setup:
	@sh scripts/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	@[ -z "$(WERROR)" ] || grep -qx 'DV_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DDV_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@sh scripts/run.sh $(BUILD)/dashvane

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDV_SANITIZE=ON -DDV_BENCH=OFF

asan: setup $(ASAN_BUILD)/CMakeCache.txt
	@[ -z "$(WERROR)" ] || grep -qx 'DV_WERROR:BOOL=$(WERROR)' $(ASAN_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(ASAN_BUILD) -DDV_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest -j $(JOBS) --output-on-failure -LE long

# The sanitizer run comes first, so the last line is the summary of the normal run.
test asan: WERROR ?= ON
test: build asan
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

# The browser build into $(WEB_BUILD)/ (index.html, dashvane.js, dashvane.wasm) with
# Debian's Emscripten; its JavaScript optimiser finds Debian's acorn through NODE_PATH.
web: setup
	@sh scripts/web.sh $(WEB_BUILD) $(JOBS)

# Download size, time to the first frame and wasm time per race frame, in Chromium.
bench-web: web
	@node bench/bench_web.js $(WEB_BUILD)

# `make install PREFIX=/usr DESTDIR=/tmp/pkg` stages a package. CMake's manifest lists the
# paths without DESTDIR; a copy of it with DESTDIR applied is what `make uninstall` removes
# (the tests install too, into their own folder, and rewrite CMake's manifest).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed_files.txt

uninstall:
	@[ -f $(BUILD)/installed_files.txt ] || { echo "uninstall: nothing was installed from $(BUILD)"; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do [ ! -e "$$f" ] || { rm -f "$$f" && echo "removed $$f"; }; done < $(BUILD)/installed_files.txt
	@rm -f $(BUILD)/installed_files.txt

# Debian packages of the game and the leaderboard service (with their -dbgsym packages)
# from a Release build in $(DEB_BUILD), into $(DEB_BUILD)/packages.
deb: setup
	@sh scripts/deb.sh . $(DEB_BUILD) $(JOBS)

# The game's package installed, started and removed in a fresh Debian 12 tree, and the
# service's installed and purged (root, a few minutes; not part of `make test`).
package-check: deb
	@sh scripts/package_check.sh $(DEB_BUILD)/packages $(DEB_BUILD)/package-check.log

# Every parser of outside input under libFuzzer (clang, ASan, UBSan) for RUNS executions.
fuzz: setup
	@sh scripts/fuzz.sh

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

sheets: build
	$(BUILD)/export_sheets out/sheets

sounds: build
	$(BUILD)/export_sounds out/sounds

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEB_BUILD) $(WEB_BUILD)
