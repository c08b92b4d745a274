#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
vt_install_missing
vt_configure_and_build
cd "$VT_BUILD"
ctest --output-on-failure --parallel "$(nproc)"
