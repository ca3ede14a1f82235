#!/usr/bin/env bash
# Tests and benchmarks see the console core's inside only through the probe
# (tests/support/CoreProbe.h).  `Drive(core)` is there to call a part's
# method where the core has no call for what a test stages; a write into a
# field of the core or of one of its parts, however deep, is not: a test
# that needs a state sets it through the core's calls, a part's method or
# the test modem.  `Inside(core)` is read-only only as deep as C++ makes it:
# a part's reference member stays writable through it, so writes through
# it are looked for as well.  This check fails on every such write it finds.
#
# usage: check_core_probe.sh ROOT   (scans ROOT/tests and ROOT/bench)
set -uo pipefail
ROOT="${1:?usage: check_core_probe.sh ROOT}"
cd "$ROOT" || exit 2
files=$(find tests bench -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | grep -v 'tests/support/CoreProbe.h')
[ -z "$files" ] && { echo "check_core_probe: no test files under $ROOT" >&2; exit 2; }
# shellcheck disable=SC2086
perl -ne '
  BEGIN { $bad = 0 }
  # Drive(...) or Inside(...), two levels of parentheses inside
  my $drive = qr/(?:Drive|Inside)\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)/;
  my $chain = qr/(?:\s*(?:\.|->)\s*[A-Za-z_]\w*(?:\[[^\]]*\])?)+/;
  my $line = $_;
  $line =~ s{//.*$}{};
  my $hit = 0;
  $hit = 1 if $line =~ /$drive$chain\s*(?:=(?!=)|\+=|-=|\*=|\/=|\|=|&=|\^=|<<|>>=|\+\+|--)/;
  $hit = 1 if $line =~ /(?:\+\+|--)\s*$drive$chain/;
  # The address of a field to write later (a read-only look may hand out
  # a pointer to const).
  $hit = 1 if $line =~ /(?<!&)&\s*Drive\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)$chain/;
  $hit = 1 if $line =~ /$drive$chain\s*\.\s*(?:clear|append|prepend|push_back|push_front|pop_back|pop_front|insert|emplace\w*|erase|remove\w*|removeFirst|removeLast|takeFirst|takeLast|takeAt|swap|resize|fill|replace|reset)\s*\(/;
  if ($hit) { print "$ARGV:$.: a field of the core written through the probe: $_"; $bad = 1 }
  close ARGV if eof;
  END { exit $bad }
' $files
status=$?
[ $status -eq 0 ] && echo "check_core_probe: no field of the core written by a test"
exit $status
