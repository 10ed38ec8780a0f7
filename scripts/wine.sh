#!/usr/bin/env bash
# Runs the cross-built Windows program under Wine on a virtual display of its own, steered from
# outside by build/windows/prueba_wine/prueba_wine.exe: second starts, the background switch, close
# to the tray, the tray menu's quit and the title bar's theme. Needs no display and no person; works
# as root. Usage: scripts/wine.sh [cross build folder, build/windows by default]
set -euo pipefail
cd "$(dirname "$0")/.."
# The build lock that scripts/cache.sh may have handed down stays with the caller, not with the
# Wine server or Xvfb, which start here and could outlive a failed run.
exec 9>&-
CARPETA="${1:-build/windows}/prueba_wine"
TRABAJO="$PWD/build/wine"
export WINEPREFIX="$TRABAJO/prefijo" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko (their installer would wait for a person), and no menu entries on the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

inicio=$(date +%s%N)
segundos() { awk -v n="$(( $(date +%s%N) - $1 ))" 'BEGIN { printf "%.1f", n / 1e9 }'; }
fallar() { echo "wine: $*" >&2; exit 1; }

WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$WINE" ] && [ -x "$WINESERVER" ] || fallar "Wine is not installed (scripts/dependencias.sh installs wine64)"
command -v Xvfb >/dev/null || fallar "Xvfb is not installed (scripts/dependencias.sh installs xvfb)"
for f in Korvela.exe dwmapi.dll prueba_wine.exe; do
  [ -f "$CARPETA/$f" ] || fallar "$CARPETA/$f is missing: cross-build runner/windows first"
done
mkdir -p "$TRABAJO"

XVFB_PID=""
terminar() {
  timeout -k 2 15 "$WINESERVER" -k >/dev/null 2>&1 || true
  timeout -k 2 15 "$WINESERVER" -w >/dev/null 2>&1 || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
trap terminar EXIT

# Xvfb picks a free display number itself and writes it once it accepts connections.
: >"$TRABAJO/pantalla"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$TRABAJO/pantalla" >"$TRABAJO/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$TRABAJO/pantalla" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || { cat "$TRABAJO/xvfb.log" >&2; fallar "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$TRABAJO/pantalla" ] || fallar "Xvfb gave no display within 10 s"
export DISPLAY=":$(tr -dc 0-9 <"$TRABAJO/pantalla")"

# The prefix is made once and kept; a marker tells a finished one from one cut short.
if [ ! -f "$WINEPREFIX/.korvela-listo" ]; then
  rm -rf "$WINEPREFIX"
  t=$(date +%s%N)
  timeout -k 5 75 "$WINE" wineboot -i >"$TRABAJO/wineboot.log" 2>&1 \
    || { cat "$TRABAJO/wineboot.log" >&2; fallar "wineboot -i failed or took over 75 s"; }
  # Windows that no window manager manages: on a bare display each hide would wait two seconds for
  # one. (The stand-in dwmapi.dll beside the program goes before Wine's own without a setting.)
  cat >"$TRABAJO/ajustes.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
  timeout -k 5 20 "$WINE" reg import "$TRABAJO/ajustes.reg" >>"$TRABAJO/wineboot.log" 2>&1 \
    || { cat "$TRABAJO/wineboot.log" >&2; fallar "the Wine settings could not be written"; }
  # The desktop process that wineboot started read the settings before they were there.
  timeout -k 2 15 "$WINESERVER" -k >/dev/null 2>&1 || true
  timeout -k 2 15 "$WINESERVER" -w >/dev/null 2>&1 || true
  touch "$WINEPREFIX/.korvela-listo"
  echo "wine: prefix made in $(segundos "$t") s"
fi

t=$(date +%s%N)
estado=0
timeout -k 5 60 "$WINE" "$CARPETA/prueba_wine.exe" || estado=$?
case $estado in
  0) ;;
  124|137) fallar "the run under Wine did not end within 60 s" ;;
  *) fallar "the Windows program failed a check under Wine (exit code $estado)" ;;
esac
echo "wine: checks ran in $(segundos "$t") s; $(segundos "$inicio") s in all"
