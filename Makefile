# The README's two commands: `make play` builds and starts the game, `make test` builds
# and runs every test, then all of them again under AddressSanitizer and UBSan.
PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux zlib1g-dev xterm xvfb x11-apps valgrind
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test programs deps clean

play: programs
	./build/slidepix

programs: deps
	cmake -S . -B build
	cmake --build build -j$(JOBS) --target slidepix slidehlp

test: deps
	cmake -S . -B build
	cmake --build build -j$(JOBS)
	ctest --test-dir build --output-on-failure -j$(JOBS)
	cmake -S . -B build-sanitize -DSLIDEPIX_SANITIZE=ON
	cmake --build build-sanitize -j$(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j$(JOBS)

# Installs the Debian packages the build needs that are missing: with apt-get as root,
# otherwise by printing the line to run.
deps:
	@command -v dpkg-query >/dev/null || exit 0; \
	missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	[ -z "$$missing" ] && exit 0; \
	if [ "$$(id -u)" = 0 ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	else \
	  echo "Some packages the build needs are missing. Install them with:"; \
	  echo "  sudo apt-get install$$missing"; \
	  exit 1; \
	fi

clean:
	rm -rf build build-sanitize
