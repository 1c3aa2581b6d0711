#!/usr/bin/env bash
# Lighthouse audits of the web page as scripts/web.sh serves it (built
# afresh, compressed and with its cache headers), on mobile (a slow phone
# on a slow network, Lighthouse's default) and on desktop, in Debian's
# Chromium. Lighthouse comes from npm, pinned in bench/web/package-lock.json.
#
#   bench/web_lighthouse.sh [OUT_DIR [URL]]   (default: build-web/lighthouse)
#
# With a URL, the page already served there is audited instead (another
# build or server, to compare with).
#
# Writes OUT_DIR/{mobile,desktop}.report.{json,html} and prints, for each,
# the four category scores, the first contentful paint, the cumulative
# layout shift and every audit that does not pass. ARMORPEN_BENCH_TINY=1
# audits the desktop form only, to show that the bench still runs (as CI
# does).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/build-web/lighthouse}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if ! command -v npm >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends npm
fi
(cd bench/web && npm ci --no-audit --no-fund --loglevel=error)

address=${2:-}
if [[ -z $address ]]; then
  serve_log=$(mktemp)
  PORT=0 scripts/web.sh >"$serve_log" 2>&1 &
  serve_pid=$!
  trap 'kill "$serve_pid" 2>/dev/null || true; rm -f "$serve_log"' EXIT
  for _ in $(seq 1 600); do
    address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$serve_log" || true)
    [[ -n $address ]] && break
    kill -0 "$serve_pid" 2>/dev/null || { cat "$serve_log" >&2; exit 1; }
    sleep 0.5
  done
  [[ -n $address ]] || { echo "web_lighthouse: scripts/web.sh printed no address" >&2; exit 1; }
fi

export CHROME_PATH=${CHROMIUM:-$(command -v chromium || echo /usr/bin/chromium)}
# Chromium refuses to start as root with its sandbox on; a user keeps it.
chrome_flags="--headless=new --disable-background-networking --disable-component-update --disable-sync"
[[ $(id -u) == 0 ]] && chrome_flags+=" --no-sandbox"
forms=(mobile desktop)
[[ ${ARMORPEN_BENCH_TINY:-} == 1 ]] && forms=(desktop)
for form in "${forms[@]}"; do
  preset=()
  [[ $form == desktop ]] && preset=(--preset=desktop)
  node bench/web/node_modules/lighthouse/cli/index.js "$address" "${preset[@]}" --quiet \
    --chrome-flags="$chrome_flags" \
    --output=json --output=html --output-path="$out/$form"
done

node - "$out" "${forms[@]}" <<'SUMMARY'
const { readFileSync } = require('node:fs');
const [out, ...forms] = process.argv.slice(2);
for (const form of forms) {
  const report = JSON.parse(readFileSync(`${out}/${form}.report.json`, 'utf8'));
  const scores = Object.values(report.categories)
    .map((c) => `${c.title} ${c.score === null ? 'none' : Math.round(c.score * 100)}`).join(', ');
  const cls = report.audits['cumulative-layout-shift'];
  const fcp = report.audits['first-contentful-paint'];
  console.log(`${form}: ${scores}; first contentful paint ${fcp?.displayValue ?? 'not measured'}; ` +
    `cumulative layout shift ${cls?.displayValue ?? 'not measured'}`);
  for (const audit of Object.values(report.audits)) {
    const failing = audit.scoreDisplayMode === 'error' ||
      (audit.score !== null && audit.score < 1 && !['informative', 'manual', 'notApplicable'].includes(audit.scoreDisplayMode));
    if (failing) {
      const why = audit.scoreDisplayMode === 'error' ? `error: ${audit.errorMessage}` : `score ${audit.score}`;
      console.log(`  ${audit.id}: ${why}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
    }
  }
}
SUMMARY
