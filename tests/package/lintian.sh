#!/bin/sh
# Runs lintian with its temporary files in a directory of its own, removed afterwards: lintian
# leaves one behind in TMPDIR.
#   lintian.sh [LINTIAN ARGUMENT...]
set -u
scratch=$(mktemp -d) || exit 1
TMPDIR=$scratch lintian "$@"
status=$?
rm -rf "$scratch"
exit "$status"
