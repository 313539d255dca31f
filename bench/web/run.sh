#!/usr/bin/env bash
# The web build's figures (run.js): fpsbench in its page against the native headless fpsbench, an idle
# showcase page's CPU, showcase's compressed size.
#
#   run.sh NATIVE_BIN_DIR WEB_DIR [RUNS]
set -euo pipefail
native_bin=$1
web_dir=$2
runs=${3:-5}
chromium=${TANDREL_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || { echo "no chromium on PATH (or TANDREL_CHROMIUM)"; exit 1; }
NODE_PATH=$(cd "$web_dir/node/node_modules" && pwd) \
    node "$(dirname "$0")/run.js" --web "$web_dir" --native "$native_bin" --chromium "$chromium" --runs "$runs"
