#!/usr/bin/env bash
# The desktop's notification and screen saver calls on a real session bus: nothing fails and
# nothing waits without a bus or without the services, and with stand-ins for the services the
# calls carry what the freedesktop interfaces expect and the cookie comes back to be released.
set -euo pipefail
probe=${CUIVRELLE_DESKTOP_PROBE:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dbus-run-session >/dev/null || fail "dbus-run-session is missing (package dbus-daemon, scripts/setup)"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# No session bus at all.
out=$(env -u DBUS_SESSION_BUS_ADDRESS DISPLAY= timeout 10 "$probe" 2>/dev/null) || fail "the probe failed without a bus"
[ "$out" = "no cookie" ] || fail "without a bus: $out"

# A bus without the services.
out=$(timeout 20 dbus-run-session -- timeout 10 "$probe" 2>/dev/null) || fail "the probe failed without the services"
[ "$out" = "no cookie" ] || fail "without the services: $out"

# A bus with stand-ins for both services.
cat > "$work/session.sh" <<SCRIPT
"$probe" serve > "$work/served.txt" 2>/dev/null &
for _ in \$(seq 50); do grep -q "serving yes" "$work/served.txt" 2>/dev/null && break; sleep 0.1; done
timeout 10 "$probe" > "$work/called.txt" 2>/dev/null
sleep 0.5
kill %1
SCRIPT
timeout 30 dbus-run-session -- bash "$work/session.sh" || fail "the session with stand-ins failed"
[ "$(cat "$work/called.txt")" = "cookie 42" ] || fail "with the services: $(cat "$work/called.txt")"
grep -qxF "Notify susssasa{sv}i Cuivrelle | 0 | fr.orvaleine.Cuivrelle | Minuteur terminé | Bœuf bourguignon — Étape 5 : mijotage 3 h | [] | {desktop-entry=fr.orvaleine.Cuivrelle,sound-name=alarm-clock-elapsed,urgency=2} | -1" \
  "$work/served.txt" || fail "notification: $(grep Notify "$work/served.txt" || true)"
grep -qxF "Inhibit ss fr.orvaleine.Cuivrelle | Mode cuisine : Bœuf bourguignon" "$work/served.txt" ||
  fail "inhibition: $(grep Inhibit "$work/served.txt" || true)"
grep -qxF "UnInhibit u 42" "$work/served.txt" || fail "release: $(grep UnInhibit "$work/served.txt" || true)"
echo "desktop bus: ok"
