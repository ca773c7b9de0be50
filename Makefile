# The two commands a user needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=
# Where `make install` puts the program; DESTDIR (empty) is put before it, as packagers expect.
PREFIX ?= /usr/local
RELEASE ?= build-release
# cmake --build runs make once per directory; without this each prints Entering/Leaving lines.
MAKEFLAGS += --no-print-directory

.PHONY: setup configure build build-paseo run test test-sanitize bench fuzz fuzz-build format clean \
        release install uninstall deb web web-run

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and the libraries it links (the embedded backend among them); the tests and
# the other programs wait for `make build` or `make test`.
build-paseo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target paseo

run: build-paseo
	@if [ -x $(BUILD)/app/paseo ]; then $(BUILD)/app/paseo $(ARGS); else echo "paseo is not built yet"; exit 1; fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A call-back or task that writes through a reference to a caller's returned stack frame is
# reported where it writes, instead of corrupting whichever frame lives there now.
test-sanitize: setup
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPASEO_SANITIZE=ON > /dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ASAN_OPTIONS=detect_stack_use_after_return=1$${ASAN_OPTIONS:+:$$ASAN_OPTIONS} \
	  ctest --output-on-failure -j $(JOBS)

bench: setup
	@JOBS=$(JOBS) scripts/bench build-release

# The libFuzzer targets and the libraries they link, built with clang but not run (CI builds
# them so `make fuzz` keeps building).
fuzz-build: setup
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DPASEO_FUZZ=ON $(CMAKE_FLAGS) > /dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@scripts/fuzz build-fuzz

# An optimised build of the two programs, for installing and packaging.
release: setup
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null
	@cmake --build $(RELEASE) -j $(JOBS) --target paseo paseo_devserver_main paseo_package_docs

install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE) --prefix $(PREFIX)

# Removes what the last `make install` put in place (its list is in the release build).
uninstall:
	@if [ -f $(RELEASE)/install_manifest.txt ]; then \
	  sed 's|^|$(DESTDIR)|' $(RELEASE)/install_manifest.txt | xargs -d '\n' rm -fv; \
	  cd "$(DESTDIR)$(PREFIX)/share/paseo" 2>/dev/null && \
	    rmdir assets/layouts assets/ui assets/test assets 2>/dev/null && cd .. && rmdir paseo || true; \
	else echo "nothing installed from $(RELEASE)"; fi

# A Debian package of the release build: $(RELEASE)/paseo_VERSION_ARCH.deb.
deb: release
	@cd $(RELEASE) && cpack -G DEB > /dev/null && ls $$PWD/paseo_*.deb

# The browser build into build-web/web (Debian's emscripten; the libraries are built once per
# machine into ~/.cache/paseo-web, or $$PASEO_WEB_CACHE).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web: setup
	@JOBS=$(JOBS) scripts/web-build $(WEB_BUILD)

# Serves it with the development backend on every interface, for a phone on the same network.
web-run: web configure
	@cmake --build $(BUILD) -j $(JOBS) --target paseo_devserver_main
	@ip=$$(hostname -I 2>/dev/null | awk '{print $$1}'); ip=$${ip:-127.0.0.1}; \
	  echo "web-run: open http://$$ip:$(WEB_PORT)/ on a phone on this network"; \
	  $(BUILD)/devserver/paseo-devserver --host 0.0.0.0 --port $(WEB_PORT) \
	    --public-url http://$$ip:$(WEB_PORT)/ --web-root $(WEB_BUILD)/web $(ARGS)

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-release build-fuzz build-web
