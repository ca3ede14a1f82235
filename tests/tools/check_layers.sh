#!/usr/bin/env bash
# The layers' include rules: the window-free folders and the configuration
# never reach into the main window, and only the link factory (and the
# transports' own test) names the serial and telnet transports.
set -uo pipefail
ROOT="$1"
cd "$ROOT" || exit 2
status=0
window=$(grep -rlE '#include "console/(Main[A-Za-z]*|Forms)\.h"' \
           src/platform src/foundation src/config src/console/hostmode src/console/session src/console/peer)
if [ -n "$window" ]; then
  echo "These files include the main window's headers:"; echo "$window"; status=1
fi
transports=$(grep -rlE '#include "console/hostmode/Kvx(Serial|Telnet)\.h"' src tests |
             grep -vE '^src/console/hostmode/Kvx(Serial|Telnet|Link)\.cpp$|^tests/console/hostmode/KvxLink_test\.cpp$')
if [ -n "$transports" ]; then
  echo "These files name a transport instead of the link interface:"; echo "$transports"; status=1
fi
exit $status
