# Thin wrappers around CMake. `make run` and `make test` are all a new user needs.
BUILD          ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS           ?= $(shell nproc)
GENERATOR      := -G Ninja
# Our builds hold the code to no warnings; a plain cmake build (a packager's) does not.
STRICT         := -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

.PHONY: all deps configure build run test test-sanitize release clean web web-serve test-web

all: build

deps:
	@scripts/install-deps

# Optimised as a user runs it, without debug information, which doubles the libraries'
# compile time; a developer who debugs configures a build of their own (-DCMAKE_BUILD_TYPE=Debug).
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(GENERATOR) $(STRICT) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	$(BUILD)/bin/meihua

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitizers' build is also the fuzzers': clang, AddressSanitizer and
# UndefinedBehaviorSanitizer on every target, the libraries instrumented for libFuzzer too
# (fuzz/CMakeLists.txt), at -O1 with line tables only, enough for the sanitizers' stack traces.
# `make test-sanitize` builds it all and runs every test; `make fuzz` needs only its fuzz targets.
SANITIZERS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) $(STRICT) -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
	    -DCMAKE_CXX_FLAGS="$(SANITIZERS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)" \
	    -DMEIHUA_FUZZ=ON -DMEIHUA_BENCHMARKS=OFF

test-sanitize: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

# The whole tree as Release (-O3), with warnings as errors. CI leaves it to the package
# build, which compiles the tree optimised (-O2, Debian's hardening) with warnings as errors.
RELEASE_BUILD ?= build-release

$(RELEASE_BUILD)/build.ninja:
	cmake -S . -B $(RELEASE_BUILD) $(GENERATOR) $(STRICT) -DCMAKE_BUILD_TYPE=Release

release: deps $(RELEASE_BUILD)/build.ninja
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD)

# The page (web/): the Qt-free layers compiled with Debian's emscripten into $(BUILD)/web,
# configured on their own in $(WEB_BUILD) from the tables the native build generates. The
# service worker's cache is named after the files it keeps, so a new build replaces it.
WEB_BUILD ?= $(BUILD)/web-build
WEB_OUT   := $(abspath $(BUILD))/web
WEB_PORT  ?= 8800

web: configure
	cmake --build $(BUILD) --target meihua_catalogue_data meihua_hexagram_symbols meihua_han_tables
	emcmake cmake -S web -B $(WEB_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DMEIHUA_GENERATED=$(abspath $(BUILD))/generated -DMEIHUA_OUT=$(WEB_OUT) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)
	# The QR encoder is npm's qrcode-generator, at the version web/package-lock.json pins.
	[ -e web/node_modules/qrcode-generator/dist/qrcode.js ] || \
	    npm ci --prefix web --ignore-scripts --no-audit --no-fund
	cp web/page/index.html web/page/style.css web/page/manifest.webmanifest web/page/icon.svg \
	    $(WEB_OUT)/
	# The scripts go without their comments and spaces (web/minify.js renames nothing).
	for script in web/page/app.js web/node_modules/qrcode-generator/dist/qrcode.js; do \
	    NODE_PATH=/usr/share/nodejs node web/minify.js $$script $(WEB_OUT)/$$(basename $$script) || exit 1; \
	done
	version=$$(cat $(WEB_OUT)/index.html $(WEB_OUT)/app.js $(WEB_OUT)/style.css \
	    $(WEB_OUT)/meihua.js $(WEB_OUT)/meihua.wasm $(WEB_OUT)/qrcode.js | sha256sum | cut -c1-12) && \
	    sed "s/@VERSION@/$$version/" web/page/sw.js >$(WEB_OUT)/sw.js
	@cd $(WEB_OUT) && echo "web: $$(cat * | wc -c) bytes in $(WEB_OUT), $$(for f in *; do gzip -9 -c $$f; done | wc -c) gzipped"

# Serves the page on 127.0.0.1 only; open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops it).
web-serve: web
	cd $(WEB_OUT) && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# The page in a real browser (headless chromium) against meihua-cast.
test-web: build web
	tests/web_test.sh $(abspath $(BUILD))

.PHONY: package lintian
# The Debian packages meihua-cast and meihua, built as Debian builds them (dpkg-buildpackage,
# the rules in debian/) from a copy of the sources in $(PACKAGE_BUILD), where the .deb files,
# the .changes and the build log end up. Like our other builds it treats warnings as errors
# (MEIHUA_WARNINGS_AS_ERRORS; a packager's dpkg-buildpackage does not). DEB_BUILD_OPTIONS=nocheck
# skips the tests.
PACKAGE_BUILD ?= $(BUILD)/package

package: deps
	rm -rf $(PACKAGE_BUILD)
	mkdir -p $(PACKAGE_BUILD)/meihua
	{ git ls-files -z --cached --others --exclude-standard 2>/dev/null || \
	  find . -path './build*' -prune -o -path ./.git -prune -o -type f -print0; } | \
	    tar --null -T - -cf - | tar -C $(PACKAGE_BUILD)/meihua -xf -
	cd $(PACKAGE_BUILD)/meihua && MEIHUA_WARNINGS_AS_ERRORS=1 \
	    dpkg-buildpackage -us -uc -b -j$(JOBS) > ../build.log 2>&1 || \
	    { tail -n 60 ../build.log; exit 1; }
	ls $(PACKAGE_BUILD)/*.deb

# The packages checked as Debian checks them: no error and no warning.
lintian: package
	lintian -EvI --pedantic --fail-on error,warning $(PACKAGE_BUILD)/*.changes

# Fuzzing with libFuzzer, in the sanitizers' build: each target runs FUZZ_SECONDS over a copy
# of its corpus in fuzz/corpus, so the corpus kept here never changes; JOBS of them at once.
FUZZ_SECONDS ?= 60

.PHONY: fuzz
fuzz: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target text_number_fuzzer cast_fuzzer \
	    characters_fuzzer journal_import_fuzzer case_link_fuzzer
	fuzz/run $(SANITIZE_BUILD) $(FUZZ_SECONDS) $(JOBS)

# Benchmarks in a Release build; each figure is also read against two baselines of the run.
BENCH_BUILD ?= build-bench
BENCH_ARGS  ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

.PHONY: bench
$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) $(STRICT) -DCMAKE_BUILD_TYPE=Release

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target meihua-bench
	$(BENCH_BUILD)/bin/meihua-bench $(BENCH_ARGS)

# Start-up: time from exec to the window first shown, and resident memory then, beside a
# plain QDialog with as many controls; both under one Xvfb, alternating, medians of
# STARTUP_RUNS runs each, in each of STARTUP_LOCALES (the window loads its catalogues in all
# but zh_CN).
STARTUP_RUNS ?= 11
STARTUP_LOCALES ?= zh_CN.UTF-8 zh_TW.UTF-8 en_US.UTF-8

.PHONY: startup
startup: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target meihua meihua-startup-baseline
	for l in $(STARTUP_LOCALES); do \
	    LANG=$$l bench/startup/run $(BUILD)/bin/meihua $(BUILD)/bin/meihua-startup-baseline $(STARTUP_RUNS) || exit 1; \
	done

# The same on Qt's offscreen platform, with no display: exec to first shown and maximum
# resident memory, medians of 20 runs each, under zh_CN and en_US.
.PHONY: startup-offscreen
startup-offscreen: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target meihua meihua-startup-baseline meihua-startup-probe
	for l in zh_CN.UTF-8 en_US.UTF-8; do \
	    LANG=$$l bench/startup/offscreen $(BUILD)/bin/meihua $(BUILD)/bin/meihua-startup-baseline \
	        $(BUILD)/bin/meihua-startup-probe.so 20 || exit 1; \
	done
