#!/usr/bin/env bash
# The manual page cannot fall behind the command line: every verb and every option that
# `rovorad help` lists must appear in docs/packaging/rovorad.1 (verbs as "rovorad VERB", options
# with the manual's escaped hyphens, "\-\-max\-k").
# Usage: man-page-check.sh ROVORAD MANPAGE
set -euo pipefail
rovorad=$1
manpage=$2
help=$("$rovorad" help)
page=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$manpage")
missing=0
# Verbs: the unindented lines after "Subcommands:".
for verb in $(sed -n '/^Subcommands:/,$p' <<<"$help" | grep -E '^[a-z]+$'); do
    [ "$verb" = help ] && continue
    grep -qE "rovorad $verb\b" <<<"$page" || { echo "$manpage: no \"rovorad $verb\""; missing=1; }
done
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    [ "$option" = --help ] && continue
    grep -qE -- "$option\b" <<<"$page" || { echo "$manpage: no $option"; missing=1; }
done
exit $missing
