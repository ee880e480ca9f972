#!/usr/bin/env bash
# Runs a test program under Wine (through the project's wrapper, as CTest runs the others) on
# a screen of another DPI: in a scratch copy of the test prefix with that DPI and a server of
# its own, both gone afterwards.
# Arguments: the DPI, a scratch directory for the prefix, the program and its arguments.
set -euo pipefail
dpi=$1 scratch=$2
shift 2
: "${WINEPREFIX:?needs the Wine prefix}"
export WINEDEBUG=-all
# shellcheck source=../../scripts/lib/panel_helpers.sh
source "$(dirname "$0")/../../scripts/lib/panel_helpers.sh"

use_scratch_prefix_at_dpi "$dpi" "$scratch"
bash "$(dirname "$0")/../../cmake/wine-run.sh" "$@"
