# The two commands a newcomer needs: `make play` and `make test`.
# Both install what is missing, configure and build first.

ifdef CI
PRESET ?= ci
else
PRESET ?= default
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
BUILD_DIR := build/$(PRESET)

.PHONY: all deps configure build play test test-asan bench format format-check tidy clean web serve

all: build

deps:
	@bash scripts/install-deps.sh

# Bullet and Recast/Detour are linked in from static builds of Debian's sources, made once into
# ~/.cache/rollbridge/native (scripts/build-native-deps.sh); the sanitizers' build keeps Debian's
# shared libraries (docs/architecture.md, Cost).
configure: deps
ifeq ($(PRESET),asan)
	@cmake --preset $(PRESET) >/dev/null
else
	@JOBS=$(JOBS) bash scripts/build-native-deps.sh --or-shared $(BUILD_DIR)/native-deps.cmake
	@cmake --preset $(PRESET) -C $(BUILD_DIR)/native-deps.cmake >/dev/null
endif

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	$(BUILD_DIR)/rollbridge $(ARGS)

# The browser's tests run too (docs/web.md); not under the sanitizers.
test: build
ifneq ($(PRESET),asan)
	@cmake --build --preset $(PRESET) --target rollbridge_content -j $(JOBS)
	@bash scripts/build-web.sh --if-possible $(BUILD_DIR)/content $(JOBS)
endif
	ctest --preset $(PRESET) -j $(JOBS) --timeout 900

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	@cmake --build --preset $(PRESET) --target benchmarks -j $(JOBS)
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b $(BENCH_ARGS) || exit 1; done

# The browser version: a static site in build/web (docs/web.md).
web: configure
	@cmake --build --preset $(PRESET) --target rollbridge_content -j $(JOBS)
	@bash scripts/build-web.sh $(BUILD_DIR)/content $(JOBS)

# Serves build/web; HOST=0.0.0.0 lets a phone on the same network open it.
HOST ?= 127.0.0.1
PORT ?= 8080
serve: web
	@node web/serve.mjs build/web $(HOST) $(PORT)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# clang-tidy over the engine's and the game's sources with the repo's .clang-tidy; any finding fails.
# clang-tidy cannot tell an accessor from an operation, so one kind is held here: a yes-or-no read
# without arguments is spelled like its value, isAlive(), never IsAlive() (docs/conventions.md).
tidy: configure
	@bash -o pipefail -c "git ls-files 'engine/*.cpp' 'src/*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD_DIR) --quiet 2>&1 | sed '/warnings* generated\.$$/d'"
	@if git grep -nE '\bbool ([A-Za-z0-9_]+::)?(Is|Has|Can)[A-Z][A-Za-z0-9]*\(\) const' -- 'engine/*.h' 'engine/*.cpp' 'src/*.h' 'src/*.cpp'; then \
	  echo "a yes-or-no accessor is spelled like its value (isAlive(), not IsAlive()): docs/conventions.md"; exit 1; fi

# Fails, naming the files, when a source is not as `make format` leaves it.
format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
