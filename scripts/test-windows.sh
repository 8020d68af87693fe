#!/usr/bin/env bash
# Builds Tarvel for Windows (scripts/build-windows.sh) and shows under Wine that it is the Linux
# build's equal, and that a Windows user gets it as a Windows user expects:
#   - the installer, silent: every file in its place, the Add/Remove Programs entry with the
#     version; the binaries stripped, each with its version resource; an upgrade from an older
#     version leaves one copy; the uninstaller removes every file it wrote and keeps the settings;
#   - the installed VST3, hosted by the Windows build of tarvel-vst3-probe (JUCE's VST3 hosting),
#     shows 8 parameters, latency 32, 9 programs and the 313-byte fresh state, restores a state
#     chunk and renders what the Linux VST3 renders in the Linux probe;
#   - the installed CLAP, in the Windows build of our own CLAP host (tarvel-clap-probe), renders
#     at its defaults the very bytes the Linux CLAP renders in the Linux build of it, and with
#     every parameter automated inside blocks the same within -140 dB;
#   - the engine's kernel sets, flush-to-zero and the embedded typeface on Windows;
#   - the installed tarvel-render.exe renders what the Linux renderer renders, reads and writes
#     FLAC (decoded: the Linux renderer's samples) and reads Ogg Vorbis, and refuses damaged files
#     and states with the Linux renderer's message and status;
#   - the editor opens in a window under Wine on Xvfb, and the installed Standalone starts without
#     an audio device, shows its window and its audio settings and quits (screenshots in
#     build-windows/wine-test/).
# It starts from a Wine prefix without Tarvel (an installation a previous run left is removed),
# so a second run gives the same verdict.
# Installs Wine and the X tools it uses; the Linux references come from build/ (TARVEL_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_WINDOWS_BUILD_DIR:-$root/build-windows}"
native="${TARVEL_BUILD_DIR:-$root/build}"
jobs="${TARVEL_JOBS:-$(nproc)}"
work="$build/wine-test"
# Another compiler's rounding is far below this; a wrong kernel or setting is far above it.
limit_db=-100
# compare's figure for files that are bit-identical.
identical_db=-400

source "$root/scripts/lib/packages.sh"
install_packages test-windows wine64 wine xvfb xauth imagemagick xdotool icoutils flac \
  vorbis-tools || exit 1

start=$SECONDS
"$root/scripts/build-windows.sh"
echo "windows build: $((SECONDS - start)) s"

source "$root/scripts/lib/ccache.sh"
cmake --build "$native" -j "$jobs" --target Tarvel_VST3 tarvel-render tarvel-vst3-probe \
  Tarvel_CLAP tarvel-clap-probe
echo "linux references built: $((SECONDS - start)) s"

artefacts=product/plugin/Tarvel_artefacts/Release
linux_vst3="$native/$artefacts/VST3/Tarvel.vst3"
windows_vst3="$build/$artefacts/VST3/Tarvel.vst3"
linux_probe="$native/tests/hosts/probe/tarvel-vst3-probe"
windows_probe="$build/tests/hosts/probe/tarvel-vst3-probe.exe"
linux_render="$native/tools/render/tarvel-render"
windows_render="$build/tools/render/tarvel-render.exe"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init > /dev/null 2>&1
  wineserver --wait
fi
# A program that crashes prints its backtrace instead of waiting in a dialog nobody sees.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f > /dev/null 2>&1
source "$root/scripts/lib/wine-installation.sh"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
build_number="$(sed -n 's/^set(TARVEL_BUILD_NUMBER \([0-9]*\))$/\1/p' "$root/CMakeLists.txt")"
setup="$build/packages/tarvel-$version-windows-x64-setup.exe"
staging="$build/packages/tarvel-$version-windows-x64"

failures=0
fail() {
  echo "FAILED $*"
  failures=$((failures + 1))
}
run_step() {
  "$@" || fail "$*"
}

rm -rf "$work"
mkdir -p "$work"
cd "$work"

echo "== only Windows' own DLLs"
# The CLAP module, once the build makes one.
windows_clap="$(find "$build/product" -name Tarvel.clap -type f | head -n 1)"
for binary in "$windows_vst3/Contents/x86_64-win/Tarvel.vst3" "$windows_render" \
  "$build/$artefacts/Standalone/Tarvel.exe" "$windows_probe" $windows_clap; do
  dlls="$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -f | tr '\n' ' ')"
  echo "$(basename "$binary"): $dlls"
  for dll in $dlls; do
    case "${dll,,}" in
      advapi32.dll | comdlg32.dll | dxgi.dll | gdi32.dll | imm32.dll | kernel32.dll | msvcrt.dll | \
        ole32.dll | oleaut32.dll | shell32.dll | shlwapi.dll | user32.dll | version.dll | \
        wininet.dll | winmm.dll | ws2_32.dll | wsock32.dll | opengl32.dll | rpcrt4.dll | \
        comctl32.dll | dwmapi.dll | crypt32.dll | setupapi.dll | winspool.drv) ;;
      *) fail "$(basename "$binary") needs $dll, which Windows does not have" ;;
    esac
  done
done

echo "== the engine, flush-to-zero, the typeface and the artwork on Windows (Wine)"
wine "$windows_probe" platform | tr -d '\r' | tee windows-platform.txt || fail "platform (Windows)"
echo "-- the same on Linux"
"$linux_probe" platform > linux-platform.txt || fail "platform (Linux)"
grep -E '^(kernel sets|typeface|artwork):' linux-platform.txt
for fact in typeface "artwork:.*pixel hash"; do
  linux_fact="$(grep -o "^$fact.*" linux-platform.txt | sed 's/decoded in [0-9.]* ms, //')"
  windows_fact="$(grep -o "^$fact.*" windows-platform.txt | sed 's/decoded in [0-9.]* ms, //')"
  if [ -n "$linux_fact" ] && [ "$linux_fact" = "$windows_fact" ]; then
    echo "ok     the same as on Linux: $windows_fact"
  else
    fail "Linux '$linux_fact', Windows '$windows_fact'"
  fi
done
echo "-- the audio path (Windows)"
run_step wine "$windows_probe" audio-path

echo "== the installer, silent (Wine)"
# A machine without Tarvel first: whatever an earlier run installed goes.
remove_installation
run_step run_silently "$(winepath -w "$setup")"
check_installed_files "$staging"
check_uninstall_entry "$version"
echo "-- version resources and symbols"
for binary in "$installed_vst3/Contents/x86_64-win/Tarvel.vst3" "$installed_clap" \
  "$installed_program/Tarvel.exe" "$installed_program/tarvel-render.exe"; do
  [ -f "$binary" ] || continue
  check_version_resource "$binary" "$version.$build_number"
  check_stripped "$binary" "$build/symbols/$version"
done
check_version_resource "$setup" "$version.$build_number"
check_version_resource "$installed_program/uninstall.exe" "$version.$build_number"
for binary in "$installed_program/Tarvel.exe" "$setup"; do
  if wrestool -l -t 14 "$binary" 2> /dev/null | grep -q 'type=group_icon'; then
    echo "ok     $(basename "$binary") has an icon"
  else
    fail "$(basename "$binary") has no icon"
  fi
done

echo "== the installed VST3 in a Windows host (Wine)"
run_step wine "$windows_probe" check 'C:\Program Files\Common Files\VST3\Tarvel.vst3' windows-vst3.wav
echo "-- the Linux VST3 in a Linux host"
run_step "$linux_probe" check "$linux_vst3" linux-vst3.wav
echo "-- Windows against Linux: bit-identical"
run_step "$linux_probe" compare linux-vst3.wav windows-vst3.wav "$identical_db"

echo "== the installed CLAP in our CLAP host (Wine)"
linux_clap_probe="$native/tests/hosts/probe/tarvel-clap-probe"
run_step wine "$build/tests/hosts/probe/tarvel-clap-probe.exe" render \
  'C:\Program Files\Common Files\CLAP\Tarvel.clap' windows-clap
echo "-- the Linux CLAP in the same host on Linux"
run_step "$linux_clap_probe" render "$native/$artefacts/CLAP/Tarvel.clap" linux-clap
echo "-- Windows against Linux: at the defaults, the same bytes"
if cmp -s linux-clap-defaults.raw windows-clap-defaults.raw; then
  echo "ok     the Windows CLAP renders bit-identically to the Linux one"
else
  fail "the Windows CLAP's render differs from the Linux one's"
fi
# Other settings' sections are designed through each system's maths library, whose last bits
# differ (as the renderer's do): a few samples differ far below the limit (-158 dB measured).
echo "-- Windows against Linux: every parameter changed inside blocks, within -140 dB"
run_step "$linux_clap_probe" compare linux-clap-automation.raw windows-clap-automation.raw -140

echo "== the installed tarvel-render.exe (Wine) against tarvel-render"
windows_render='C:\Program Files\Quenbrook\Tarvel\tarvel-render.exe'
settings=(--preset Master --set "LowFreq=700 CPS" --set LowBoost=5.5 --set HiBoost=3.5
  --set MidCut=2 --set Pow=-3.0 -q)
run_step "$linux_render" "${settings[@]}" --bits 32 linux-vst3.wav render-linux.wav
run_step wine "$windows_render" "${settings[@]}" --bits 32 linux-vst3.wav render-windows.wav
run_step "$linux_probe" compare render-linux.wav render-windows.wav "$limit_db"
echo "-- FLAC in, FLAC out; decoded, the Windows file holds the Linux file's samples"
run_step "$linux_render" --bits 24 -q linux-vst3.wav signal.flac
run_step "$linux_render" "${settings[@]}" signal.flac render-linux.flac
run_step wine "$windows_render" "${settings[@]}" signal.flac render-windows.flac
if flac -s -t render-windows.flac; then
  echo "ok     the Windows FLAC file passes flac's own test (frames and MD5)"
else
  fail "the Windows FLAC file does not pass flac -t"
fi
flac -s -d -f -o render-linux-flac.wav render-linux.flac || fail "decoding the Linux FLAC file"
flac -s -d -f -o render-windows-flac.wav render-windows.flac || fail "decoding the Windows FLAC file"
run_step "$linux_probe" compare render-linux-flac.wav render-windows-flac.wav "$identical_db"
echo "-- Ogg Vorbis in"
flac -s -d -f -o signal.wav signal.flac && oggenc -Q -q 6 -o signal.ogg signal.wav ||
  fail "making an Ogg Vorbis file"
run_step "$linux_render" "${settings[@]}" --bits 32 signal.ogg render-linux-ogg.wav
run_step wine "$windows_render" "${settings[@]}" --bits 32 signal.ogg render-windows-ogg.wav
run_step "$linux_probe" compare render-linux-ogg.wav render-windows-ogg.wav "$limit_db"
if wine "$windows_render" --help | tr -d '\r' | grep -q "IN: WAV, AIFF, FLAC or Ogg Vorbis"; then
  echo "ok     --help names FLAC and Ogg Vorbis among the formats"
else
  fail "--help does not name FLAC and Ogg Vorbis"
fi

# The same refusals as on Linux: status 2 and the same line (paths written the Linux way).
corpus="$root/fuzz/corpus"
cp "$corpus/audio-file/smpl-chunk-longer-than-file.wav" overlong.wav
cp "$corpus/audio-file/aiff-frame-wider-than-reader-buffer.aiff" wide.aiff
cp "$corpus/audio-file/aiff-frame-count-past-2-pow-31.aiff" negative.aiff
cp "$corpus/state/processing-instruction-in-open-element" damaged-state.bin
printf 'not a chunk at all\n' > text-state.bin
refusals=("overlong.wav out.wav" "wide.aiff out.wav" "negative.aiff out.wav"
  "--state damaged-state.bin linux-vst3.wav out.wav" "--state text-state.bin linux-vst3.wav out.wav")
for arguments in "${refusals[@]}"; do
  read -r -a args <<< "$arguments"
  linux_status=0
  linux_message="$("$linux_render" "${args[@]}" 2>&1)" || linux_status=$?
  windows_status=0
  windows_message="$(wine "$windows_render" "${args[@]}" 2>&1)" || windows_status=$?
  windows_message="$(printf '%s' "$windows_message" | tr -d '\r' | sed 's|Z:\\|/|g; s|\\|/|g')"
  if [ $linux_status -eq 2 ] && [ $windows_status -eq 2 ] && [ "$linux_message" = "$windows_message" ]; then
    echo "ok     refused with status 2 as on Linux: $windows_message"
  else
    fail "$arguments: Linux $linux_status '$linux_message', Windows $windows_status '$windows_message'"
  fi
done

echo "== an upgrade from an older version (Wine)"
# The same binaries packed as version 2.9.0 stand for the older release.
old_version=2.9.0
old_setup="$build/packages/tarvel-$old_version-windows-x64-setup.exe"
TARVEL_PACKAGE_VERSION=$old_version "$root/scripts/package-windows.sh" > /dev/null ||
  fail "packing version $old_version"
# Nothing of that stand-in stays among the build's packages.
mv "$old_setup" "$work/"
old_setup="$work/$(basename "$old_setup")"
rm -rf "$build/packages/tarvel-$old_version-windows-x64" \
  "$build/packages/tarvel-$old_version-windows-x64.zip" "$build/symbols/$old_version"
remove_installation
run_step run_silently "$(winepath -w "$old_setup")"
[ "$(uninstall_value DisplayVersion)" = "$old_version" ] || fail "version $old_version not installed"
# The user's settings, which no installer or uninstaller may touch.
mkdir -p "$user_appdata/Quenbrook" "$user_appdata/Tarvel"
printf '{ "guiSize": 1.5 }\n' > "$user_appdata/Quenbrook/settings.json"
printf '<PROPERTIES/>\n' > "$user_appdata/Tarvel/Tarvel.settings"
# Another maker's plug-in beside ours, which the uninstaller must leave.
mkdir -p "$drive_c/Program Files/Common Files/VST3/Other.vst3"
printf 'not ours\n' > "$drive_c/Program Files/Common Files/VST3/Other.vst3/module"
run_step run_silently "$(winepath -w "$setup")"
entries="$(tarvel_entries)"
if [ "$entries" = 1 ] && [ "$(uninstall_value DisplayVersion)" = "$version" ]; then
  echo "ok     one Tarvel in Add/Remove Programs, version $version"
else
  fail "after the upgrade: $entries Tarvel entries, version '$(uninstall_value DisplayVersion)'"
fi
check_installed_files "$staging"
check_version_resource "$installed_program/uninstall.exe" "$version.$build_number"
if grep -q "<title>Tarvel $version: manual</title>" "$installed_program/Manual/manual.html"; then
  echo "ok     the manual is this version's"
else
  fail "the manual is not version $version's"
fi

echo "== the uninstaller, silent (Wine)"
run_step run_silently 'C:\Program Files\Quenbrook\Tarvel\uninstall.exe'
left="$(installed_files)"
[ -d "$drive_c/Program Files/Quenbrook" ] && left+=" Program Files\\Quenbrook"
if [ -z "$left" ]; then
  echo "ok     every installed file is gone, the Quenbrook folder in Program Files too"
else
  fail "the uninstaller left: ${left//$'\n'/, }"
fi
if [ "$(tarvel_entries)" = 0 ] && [ -z "$(uninstall_value DisplayName)" ]; then
  echo "ok     the Add/Remove Programs entry is gone"
else
  fail "the Add/Remove Programs entry is still there"
fi
if [ "$(cat "$user_appdata/Quenbrook/settings.json" 2> /dev/null)" = '{ "guiSize": 1.5 }' ] &&
  [ "$(cat "$user_appdata/Tarvel/Tarvel.settings" 2> /dev/null)" = '<PROPERTIES/>' ] &&
  [ -f "$drive_c/Program Files/Common Files/VST3/Other.vst3/module" ]; then
  echo "ok     the settings files and another maker's plug-in are still there"
else
  fail "the uninstaller removed a settings file or another maker's plug-in"
fi
remove_installation

echo "== the editor under Wine on Xvfb"
# The steps before ran without a display; a Wine server they left running would serve the editor
# too, and its window then came out half painted. The editor starts with a server of its own.
wineserver --wait
# The probe shows the editor in a window for a few seconds, during which the X screen is captured
# and cut to the editor's area; docs/editor.png is the Linux editor drawn by its own tests.
xvfb-run -a -s '-screen 0 1400x400x24' bash -c '
  wine "$1" editor "$2" 8 > windows-editor.log 2>&1 &
  pid=$!
  for _ in $(seq 1 240); do
    grep -q "editor window open" windows-editor.log 2> /dev/null && break
    kill -0 $pid 2> /dev/null || break
    sleep 0.5
  done
  # Wine pushes the first paint to the X server in pieces, slowly on a busy machine: capture a
  # few times while the window is open and keep the best.
  for shot in 1 2 3 4 5; do
    sleep 1
    import -window root "windows-screen-$shot.png"
  done
  wait $pid' _ "$windows_probe" "$windows_vst3" || fail "the editor under Wine"
tr -d '\r' < windows-editor.log
area="$(tr -d '\r' < windows-editor.log | sed -n 's/^editor area //p')"
best=""
for shot in 1 2 3 4 5; do
  [ -n "$area" ] && [ -f "windows-screen-$shot.png" ] || continue
  convert "windows-screen-$shot.png" -crop "$area" +repage "windows-editor-$shot.png"
  difference="$(compare -metric AE -fuzz 10% "$root/docs/editor.png" "windows-editor-$shot.png" null: 2>&1 || true)"
  difference="${difference%%[!0-9]*}"
  if [ -n "$difference" ] && { [ -z "$best" ] || [ "$difference" -lt "$best" ]; }; then
    best="$difference"
    cp "windows-screen-$shot.png" windows-screen.png
    cp "windows-editor-$shot.png" windows-editor.png
  fi
done
if [ -n "$best" ]; then
  echo "editor under Wine against docs/editor.png: $best of 344320 pixels differ by more than 10%"
  # A missing control, another font or a half-painted window differs in thousands of pixels.
  [ "$best" -le 1000 ] || fail "the editor under Wine does not look like docs/editor.png"
else
  fail "no editor area to compare"
fi
echo "screenshots: $work/windows-screen.png, $work/windows-editor.png (Wine)"

echo "== windows where DXGI makes no factory (Wine without a display)"
# JUCE's windows take their repaint timing from DXGI and read through a null factory where
# DXGI cannot make one; base/windows/DxgiFactoryFallback.cpp stands in for dxgi.dll's
# CreateDXGIFactory in every binary, so none may import it.
for binary in "$windows_vst3/Contents/x86_64-win/Tarvel.vst3" "$build/$artefacts/Standalone/Tarvel.exe" \
  "$windows_probe" $windows_clap; do
  if x86_64-w64-mingw32-objdump -p "$binary" | grep -q 'CreateDXGIFactory$'; then
    fail "$(basename "$binary") imports dxgi.dll's CreateDXGIFactory"
  fi
done
wineserver --wait
status=0
env -u DISPLAY wine "$windows_probe" editor "$windows_vst3" 2 > editor-without-dxgi.log 2>&1 || status=$?
tr -d '\r' < editor-without-dxgi.log | grep -E '^(ok|FAILED)' || true
if [ $status -eq 0 ] && ! grep -qi "page fault" editor-without-dxgi.log; then
  echo "ok     the editor opens and closes without DXGI (status 0, no fault)"
else
  fail "the editor without DXGI: status $status, $(grep -i -m1 'page fault' editor-without-dxgi.log)"
fi
wineserver --wait

echo "== the Standalone under Wine without an audio device (Xvfb)"
# Wine's null audio driver: the machine has no sound card, and many studio PCs have none set up
# when the program first starts.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d "" /f > /dev/null 2>&1
wineserver --wait
xvfb-run -a -s '-screen 0 1400x900x24' \
  "$root/scripts/lib/wine-standalone.sh" "$staging/Program/Tarvel.exe" "$work" ||
  fail "the Standalone under Wine"
if grep -qi "page fault\|unhandled exception" standalone.log; then
  fail "the Standalone crashed: $(grep -i -m1 "page fault\|unhandled exception" standalone.log)"
fi
echo "screenshots: $work/standalone-window.png, $work/standalone-audio-settings.png (Wine)"

echo "windows build and tests: $((SECONDS - start)) s"
if [ $failures -ne 0 ]; then
  echo "test-windows: $failures check(s) failed"
  exit 1
fi
echo "test-windows: all checks passed"
