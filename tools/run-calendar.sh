#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calendar.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
vt_install_missing
vt_configure_and_build
exec "$VT_BUILD/src/shell/calendar" "$@"
