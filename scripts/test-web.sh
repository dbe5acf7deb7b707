#!/usr/bin/env bash
# Runs one of the browser's tests (web/test/*.test.mjs) on the site in build/web, in headless
# Chromium. Exits 77, which ctest reports as skipped, with the reason when the browser build or
# Chromium cannot be had on this machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -f "$root/build/web-unavailable.txt" ]; then
  echo "skipped: $(cat "$root/build/web-unavailable.txt")"
  exit 77
fi
if [ ! -x /usr/bin/chromium ]; then
  echo "skipped: Debian's chromium is not installed (scripts/install-web-deps.sh)"
  exit 77
fi
if [ ! -f "$root/build/web/site.json" ]; then
  echo "skipped: no browser build in build/web (make test builds it; so does make web)"
  exit 77
fi
if [ ! -d "$root/web/node_modules/puppeteer-core" ]; then
  echo "skipped: puppeteer-core is not installed (scripts/install-web-deps.sh)"
  exit 77
fi
cd "$root/web"
exec node --test "$1"
