#!/usr/bin/env bash
# Cross-builds Tarvel for arm64 (scripts/build-arm64.sh, into build-arm64/) and runs its tests
# under qemu-user. qemu timings mean nothing: this checks results only.
#   scripts/test-arm64.sh               # the whole product
#   scripts/test-arm64.sh --processor   # no plug-in formats, hosts or package
#   scripts/test-arm64.sh --renderer    # the engine's tests and the renderer's output
#   scripts/test-arm64.sh --engine      # the engine and its tests only: no JUCE
#   scripts/test-arm64.sh --processor --quick   # CI: without the 48 kHz burst table
# Each level adds to the one below it. The engine: its tests (the NEON kernels against the
# reference engine). The renderer: the aarch64 tarvel-render against this machine's, the same
# renders from both at most -100 dB apart (tarvel-render-difference; the native build, build/ or
# TARVEL_BUILD_DIR, provides this machine's renderer and is built when missing). The processor:
# the plug-in's processor tests (parameters, state, programs, settled start, no allocation or
# lock while playing), the settings file and menu, the renderer's tests. The whole product: the
# VST3 and LV2 bundles loaded by JUCE's hosts inside an aarch64 test program, which renders
# through them and compares with the engine, the CLAP module in our own CLAP host (against the
# renderer), the arm64 package, unpacked and checked, and lilv's
# arm64 lv2apply rendering through the LV2, against this machine's renderer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_ARM64_BUILD_DIR:-$root/build-arm64}"
native_build="${TARVEL_BUILD_DIR:-$root/build}"
jobs="${TARVEL_JOBS:-$(nproc)}"
# On multiarch's arm64 C library, as the build's emulator (cmake/Aarch64LinuxGnu.cmake).
emulator=(qemu-aarch64 -L /)

scope=product
# A folder may hold programs of a wider level that this run did not build: CTest names their
# tests *_NOT_BUILT. GoogleTest's "threadsafe" death tests start the test program again with
# execv, which this machine's kernel cannot run without qemu registered as its aarch64 loader
# (binfmt_misc, a change to the whole machine); the renderer's two such tests run natively only.
excluded='_NOT_BUILT$|^StopRequestDeathTest\.(OutsideTheRenderLoop|WhileRendering)'
for argument in "$@"; do
  case "$argument" in
    --engine) scope=engine ;;
    --renderer) scope=renderer ;;
    --processor) scope=processor ;;
    --product) scope=product ;;
    # The burst table at 48 kHz (64 cases) takes minutes under qemu; the table over every rate
    # and kernel set, NEON included, still runs.
    --quick) excluded+='|^Bursts/BurstRecovery\.' ;;
    *)
      echo "usage: scripts/test-arm64.sh [--engine | --renderer | --processor | --product] [--quick]" >&2
      exit 2
      ;;
  esac
done

engine_tests=(tarvel-dsp-tests)
renderer_targets=(tarvel-render)
processor_targets=(tarvel-plugin-tests tarvel-allocation-tests tarvel-settings-tests
  tarvel-render-tests tarvel-clap-audio-tests)
product_targets=(Tarvel_VST3 Tarvel_LV2 Tarvel_CLAP Tarvel_Standalone tarvel-host-tests
  tarvel-clap-host-tests)

case "$scope" in
  engine) "$root/scripts/build-arm64.sh" --engine qbk_dsp tarvel_dsp "${engine_tests[@]}" ;;
  renderer) "$root/scripts/build-arm64.sh" "${engine_tests[@]}" "${renderer_targets[@]}" ;;
  processor)
    "$root/scripts/build-arm64.sh" "${engine_tests[@]}" "${renderer_targets[@]}" \
      "${processor_targets[@]}"
    ;;
  product)
    "$root/scripts/build-arm64.sh" "${engine_tests[@]}" "${renderer_targets[@]}" \
      "${processor_targets[@]}" "${product_targets[@]}"
    ;;
esac

tests="$build/tests/tarvel-dsp-tests"
echo "tarvel-dsp-tests: $(readelf -h "$tests" | sed -n 's/^ *Machine: *//p'), run under" \
  "$(qemu-aarch64 --version | head -n 1) on $(uname -m)"
# The engine reports what it runs on from inside the emulated process.
"${emulator[@]}" "$tests" --gtest_filter='Platform.*' | grep '\[ platform \]'

# The build found this machine's lv2apply, which cannot load an aarch64 module: the aarch64 one
# renders through the LV2 at the end of this script instead.
[ "$scope" = product ] && excluded+='|^Settings/Lv2ApplyTest\.'
# A test that hangs fails the run after 15 minutes instead of stalling it (the longest, the
# equivalence test over every scenario, takes about 2 minutes under qemu).
ctest_options=(--output-on-failure -j "$jobs" --timeout 900 -E "$excluded")
case "$scope" in
  engine | renderer) (cd "$build" && ctest "${ctest_options[@]}" -L engine) ;;
  processor) (cd "$build" && ctest "${ctest_options[@]}" -LE '^(hosts|package)$') ;;
  product) (cd "$build" && ctest "${ctest_options[@]}") ;;
esac
[ "$scope" = engine ] && exit 0

# The same renders on both machines. Both renderers run the plug-in's processor; x86-64 picks its
# widest kernels, arm64 runs NEON, so the outputs may differ by rounding only.
if [ ! -f "$native_build/CMakeCache.txt" ]; then
  "$root/scripts/build.sh"
else
  cmake --build "$native_build" -j "$jobs" --target tarvel-render tarvel-render-difference
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarvel-arm64-render.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# One render per line: a name, then the options, separated by ';'.
cases=(
  "master;--preset;Master"
  "controls-96k-double;--rate;96000;--double;--block;64;--set;LowFreq=300 CPS;--set;LowBoost=6;--set;MidFreq=3000 CPS;--set;MidCut=4;--set;HiBoost=8;--set;Pow=-3.0"
  "sizzle-192k;--rate;192000;--block;1000;--preset;Sizzle"
  "eq-off-44k;--rate;44100;--set;EQIn=Off;--set;Pow=2.0"
)
failed=0
for entry in "${cases[@]}"; do
  IFS=';' read -r -a options <<< "$entry"
  name="${options[0]}"
  options=("${options[@]:1}")
  "$native_build/tools/render/tarvel-render" --quiet --test-signal --bits 32 "${options[@]}" \
    "$scratch/$name-$(uname -m).wav"
  # Bounded: a render that never ends fails the run instead of stalling it.
  timeout 900 "${emulator[@]}" "$build/tools/render/tarvel-render" --quiet --test-signal \
    --bits 32 "${options[@]}" "$scratch/$name-aarch64.wav"
  echo -n "tarvel-render $name, aarch64 against $(uname -m): "
  "$native_build/tests/render/tarvel-render-difference" "$scratch/$name-$(uname -m).wav" \
    "$scratch/$name-aarch64.wav" -100 || failed=1
done
[ "$scope" = product ] || exit "$failed"

# The aarch64 LV2 in an aarch64 host: lilv's lv2apply for arm64 under qemu renders a file through
# it, against this machine's tarvel-render on the same settings (its output keeping the latency,
# as lv2apply's does). lilv-utils has no multiarch form that installs beside the amd64 one, so its
# arm64 package and the arm64 libraries it needs are unpacked into a folder of their own.
lv2apply_root="$build/lv2apply-arm64"
lv2apply_packages=(lilv-utils liblilv-0-0 libserd-0-0 libsord-0-0 libsratom-0-0 libsndfile1
  libflac12 libogg0 libvorbis0a libvorbisenc2 libopus0 libmpg123-0 libmp3lame0)
if [ ! -x "$lv2apply_root/usr/bin/lv2apply" ]; then
  downloads="$(mktemp -d "${TMPDIR:-/tmp}/tarvel-lv2apply-arm64.XXXXXX")"
  # apt's download user must be able to write there.
  chmod 777 "$downloads"
  (cd "$downloads" && apt-get download -q "${lv2apply_packages[@]/%/:arm64}")
  rm -rf "$lv2apply_root"
  for deb in "$downloads"/*.deb; do dpkg-deb -x "$deb" "$lv2apply_root"; done
  rm -rf "$downloads"
fi
lv2_path="$build/product/plugin/Tarvel_artefacts/Release/LV2"
lv2apply=("${emulator[@]}" -E "LD_LIBRARY_PATH=$lv2apply_root/usr/lib/aarch64-linux-gnu"
  -E "LV2_PATH=$lv2_path" "$lv2apply_root/usr/bin/lv2apply")
# One render per line: a name, the test signal's rate, then pairs of a port symbol and its value
# for lv2apply with the same setting as tarvel-render takes it, separated by ';'.
lv2_cases=(
  "every-control-48k;48000;EQIn;1;On;LowFreq;3;700 CPS;LowBoost;6.5;6.5;MidFreq;7;3000 CPS;MidCut;4;4;HiFreq;3;4 KCS;HiBoost;5.5;5.5;Pow;-3;-3"
  "controls-96k;96000;LowFreq;1;300 CPS;LowBoost;3;3;MidCut;2.5;2.5;HiBoost;7;7;Pow;2;2"
)
for entry in "${lv2_cases[@]}"; do
  IFS=';' read -r -a fields <<< "$entry"
  name="${fields[0]}"
  input="$scratch/lv2-$name-input.wav"
  # Any wide-band signal will do as the input: the renderer's test signal with the equaliser off.
  "$native_build/tools/render/tarvel-render" --quiet --test-signal --bits 32 --rate "${fields[1]}" \
    --set EQIn=Off "$input"
  ports=()
  settings=()
  for ((i = 2; i < ${#fields[@]}; i += 3)); do
    ports+=(-c "${fields[i]}" "${fields[i + 1]}")
    settings+=(--set "${fields[i]}=${fields[i + 2]}")
  done
  "$native_build/tools/render/tarvel-render" --quiet --bits 32 --keep-latency "${settings[@]}" \
    "$input" "$scratch/lv2-$name-$(uname -m).wav"
  timeout 900 "${lv2apply[@]}" -i "$input" -o "$scratch/lv2-$name-aarch64.wav" "${ports[@]}" \
    https://quenbrook.example/plugins/tarvel
  echo -n "lv2apply (aarch64) $name against tarvel-render ($(uname -m)): "
  "$native_build/tests/render/tarvel-render-difference" "$scratch/lv2-$name-$(uname -m).wav" \
    "$scratch/lv2-$name-aarch64.wav" -100 || failed=1
done
exit "$failed"
