#!/usr/bin/env bash
# The README's tables are a map to read at a glance: no cell of them holds
# more than 400 characters.  What a folder's row cannot say in that room
# belongs in the top comment of the file its row says to start reading at.
#
# usage: check_readme_cells.sh ROOT   (checks ROOT/README.md)
set -uo pipefail
ROOT="${1:?usage: check_readme_cells.sh ROOT}"
README="$ROOT/README.md"
[ -r "$README" ] || { echo "check_readme_cells: cannot read $README" >&2; exit 2; }
perl -CSD -ne '
  BEGIN { $bad = 0; $rows = 0 }
  next unless /^\|/;
  ++$rows;
  chomp;
  s/^\|//; s/\|\s*$//;
  for my $cell (split /(?<!\\)\|/) {
    $cell =~ s/^\s+|\s+$//g;
    my $n = length $cell;
    if ($n > 400) {
      printf "README.md:%d: a cell of %d characters (at most 400): %s...\n", $., $n, substr($cell, 0, 60);
      $bad = 1;
    }
  }
  END {
    if ($rows == 0) { print "check_readme_cells: no table rows in README.md\n"; exit 2 }
    exit $bad
  }
' "$README"
status=$?
[ $status -eq 0 ] && echo "check_readme_cells: every cell of the README's tables within 400 characters"
exit $status
