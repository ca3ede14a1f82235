#!/usr/bin/env bash
# The probe check against a table of lines: each write into the core's
# fields through Drive(...) must fail it, each method call and read must
# pass.  usage: check_core_probe_test.sh CHECK_SCRIPT
set -uo pipefail
CHECK="${1:?usage: check_core_probe_test.sh CHECK_SCRIPT}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/tests" "$tmp/bench"
fails=0
run() {  # expected-status line
  printf '%s\n' "$2" > "$tmp/tests/case_test.cpp"
  bash "$CHECK" "$tmp" > /dev/null 2>&1
  local got=$?
  if [ "$got" != "$1" ]; then echo "FAIL (expected $1, got $got): $2"; fails=1; fi
}
# Writes: the check fails.
run 1 '  Drive(core).lobOutHm = true;'
run 1 '  Drive(Core()).Settings.intComLan = lan ? 1 : 0;'
run 1 '  Drive(*core_).session.bolCreatePacer = false;'
run 1 '  Drive(core).Settings.kvxPr.intTxd += 5;'
run 1 '  Drive(c).hm.queues.strlTxCmd << QStringLiteral("%V");'
run 1 '  Drive(core).hm.queues.strlTxCmd.clear();'
run 1 '  Drive(Core()).session.astrSavRxLine.append("x");'
run 1 '  Drive(core).hm.proto.HmData.astrAns[0] = 1;'
run 1 '  ++Drive(core).con.intCntConTimeOutTimer;'
run 1 '  Drive(core).con.intCntConTimeOutTimer--;'
run 1 '  bool* flag = &Drive(core).hm.poll.bolPollOn;'
run 1 '  Drive(frmMain->Core()).shutdown.OnEnd = [] {};'
run 1 '  Drive( core ) . con . mainProStep = psIdle;'
# A part's reference member is not made const by the read-only look.
run 1 '  Inside(core).session.dmMain = dmNormal;'
# Calls and reads: the check passes.
run 0 '  Drive(core).hm.DoModemRx(QByteArray("\xAA", 1));'
run 0 '  Drive(Core()).session.OpenComLan();'
run 0 '  EXPECT_EQ(Inside(core).hm.queues.strlTxCmd, expected);'
run 0 '  EXPECT_TRUE(Drive(core).switches.TakeErrBinRx()) << "taken";'
run 0 '  EXPECT_EQ(Drive(core).closeGate.CloseRequested(), TCloseDecision::cdWait);'
run 0 '  // Drive(core).lobOutHm = true; in a comment'
run 0 '  if (Inside(core).con.ConData().ctDir == ctNil) return;'
run 0 '  const bool* flag = &Inside(core).hm.poll.bolPollOn;'
run 0 '  while (ready && Inside(core).hm.poll.PollLoopRunning()) step();'
# The core's own steps and the parts' own calls that stand in for the
# core's former forwards are calls, not writes.
run 0 '  Steps(Core()).timMainTimer();'
run 0 '  Drive(core).closeGate.QueryEndSession();'
run 0 '  Drive(Core()).programLog.Close();'
run 0 '  EXPECT_TRUE(Inside(core).waveQueue.Waves().isEmpty());'
run 0 '  HoldScanDown(Drive(core).remoteScan);'
# Benchmarks are checked too.
rm -f "$tmp/tests/case_test.cpp"
printf '%s\n' '  Drive(core).Settings.strMyCall = "X";' > "$tmp/bench/b_bench.cpp"
bash "$CHECK" "$tmp" > /dev/null 2>&1
[ $? = 1 ] || { echo "FAIL: a write in a benchmark passed"; fails=1; }
[ $fails = 0 ] && echo "check_core_probe_test: all cases as expected"
exit $fails
