#!/usr/bin/env bash
# package-test.sh BUILD_DIR HOST_TESTS VERSION ARCH MACHINE [EMULATOR...]
# Packs the built tree with CPack (no compiling: the build is done when the tests run), unpacks
# the .deb with dpkg -x into a scratch root and checks it the way a user would meet it. ARCH is
# the package's Debian architecture, MACHINE the processor its binaries are for (the VST3
# bundle's folder); a cross build's programs run under EMULATOR.
set -euo pipefail
build="$1"
host_tests="$2"
version="$3"
arch="$4"
machine="$5"
run=("${@:6}")

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarvel-package-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# gzip instead of the package's xz: the same contents and control data, 30 s less on two cores.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/cpack" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb="$scratch/cpack/tarvel_${version}_${arch}.deb"
[ -f "$deb" ] || { fail "cpack made no $(basename "$deb")"; ls -R "$scratch/cpack" >&2; exit 1; }

# Control fields. A Depends with libc6 and libstdc++6 shows that dpkg-shlibdeps ran.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tarvel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[ "$(field Homepage)" = https://quenbrook.example ] || fail "Homepage is '$(field Homepage)'"
[[ "$(field Maintainer)" == *"<"*@*">" ]] || fail "Maintainer is '$(field Maintainer)'"
for library in libc6 libstdc++6 libfreetype6 libx11-6; do
  [[ "$(field Depends)" == *"$library"* ]] || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description"

root="$scratch/root"
dpkg -x "$deb" "$root"

# Every file a user should get, and nothing outside the folders the package may use.
expected=(
  usr/bin/tarvel
  usr/bin/tarvel-render
  "usr/lib/vst3/Tarvel.vst3/Contents/$machine-linux/Tarvel.so"
  usr/lib/lv2/Tarvel.lv2/manifest.ttl
  usr/lib/lv2/Tarvel.lv2/tarvel.ttl
  usr/lib/lv2/Tarvel.lv2/presets.ttl
  usr/lib/lv2/Tarvel.lv2/tarvel.so
  usr/lib/lv2/Tarvel.lv2/ui.ttl
  usr/lib/lv2/Tarvel.lv2/tarvel_ui.so
  usr/lib/clap/Tarvel.clap
  usr/share/applications/example.quenbrook.tarvel.desktop
  usr/share/icons/hicolor/256x256/apps/tarvel.png
  usr/share/metainfo/example.quenbrook.tarvel.metainfo.xml
  usr/share/man/man1/tarvel-render.1.gz
  usr/share/man/man1/tarvel.1.gz
  usr/share/doc/tarvel/copyright
  usr/share/doc/tarvel/changelog.gz
)
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
stray="$(find "$root" -type f -printf '%P\n' |
  grep -Ev '^usr/(bin/tarvel(-render)?|lib/vst3/Tarvel\.vst3/.*|lib/lv2/Tarvel\.lv2/((manifest|tarvel|presets|ui)\.ttl|tarvel(_ui)?\.so)|lib/clap/Tarvel\.clap|share/(applications|icons|metainfo|man/man1|doc/tarvel)/.*)$' || true)"
[ -z "$stray" ] || fail "files the package should not hold: $stray"
for program in usr/bin/tarvel usr/bin/tarvel-render; do
  [ -x "$root/$program" ] || fail "/$program is not executable"
done
if find "$root" \( -name '*.so' -o -name '*.clap' \) -perm /111 | grep -q .; then
  fail "plug-in modules should not be executable: $(find "$root" \( -name '*.so' -o -name '*.clap' \) -perm /111)"
fi

# The programs run from the unpacked tree, and the documents are what they claim to be.
render_version="$("${run[@]}" "$root/usr/bin/tarvel-render" --version)" || fail "tarvel-render --version failed"
[[ "$render_version" == "tarvel-render $version "* ]] ||
  fail "tarvel-render --version printed '$render_version'"
zcat "$root/usr/share/man/man1/tarvel-render.1.gz" | grep -q "^\.TH TARVEL-RENDER 1 .*Tarvel $version" ||
  fail "the man page is not tarvel-render(1) of $version"
zcat "$root/usr/share/doc/tarvel/changelog.gz" | head -1 | grep -q "^tarvel ($version) " ||
  fail "the changelog does not start at $version"
grep -q "^License: OFL-1.1$" "$root/usr/share/doc/tarvel/copyright" ||
  fail "the copyright file has no OFL-1.1 licence paragraph"
grep -q "^ SIL OPEN FONT LICENSE$" "$root/usr/share/doc/tarvel/copyright" ||
  fail "the copyright file lacks the font licence's text"
grep -q "^Exec=tarvel$" "$root/usr/share/applications/example.quenbrook.tarvel.desktop" ||
  fail "the desktop entry does not start tarvel"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
icon_size="$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/256x256/apps/tarvel.png" |
  awk '{print ($1 * 16777216 + $2 * 65536 + $3 * 256 + $4) "x" ($5 * 16777216 + $6 * 65536 + $7 * 256 + $8)}')"
[ "$icon_size" = 256x256 ] ||
  fail "the icon is not 256 x 256 pixels"

# The bundles from the unpacked tree, through JUCE's VST3 and LV2 hosting: found, loaded, their
# parameters listed and their audio equal to the engine's.
if [ -d /usr/lib/lv2/Tarvel.lv2 ]; then
  echo "note: /usr/lib/lv2/Tarvel.lv2 is installed; JUCE's LV2 host prefers it to the unpacked copy" >&2
fi
TARVEL_TEST_VST3_BUNDLE="$root/usr/lib/vst3/Tarvel.vst3" \
TARVEL_TEST_LV2_FOLDER="$root/usr/lib/lv2" \
  "${run[@]}" "$host_tests" --gtest_brief=1 \
  --gtest_filter='Formats/HostedPluginTest.ExposesTheEightParameters*:Formats/HostedPluginTest.ProcessedAudioEquals*' ||
  fail "the unpacked bundles do not load and play through JUCE's hosts"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes; layout, fields, programs and bundles checked"
