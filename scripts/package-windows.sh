#!/usr/bin/env bash
# Packs the Windows build (scripts/build-windows.sh runs this after building) into what a
# Windows user downloads, in build-windows/packages/ (TARVEL_WINDOWS_BUILD_DIR):
#   tarvel-<version>-windows-x64-setup.exe   the installer (NSIS; packaging/windows/tarvel.nsi)
#   tarvel-<version>-windows-x64.zip         the same files to unpack by hand
# The binaries are shipped stripped; their symbols stay in build-windows/symbols/<version>/
# (one .debug file per binary, which the shipped binary names) for reading crash reports.
# The version is the build's (the top-level CMakeLists.txt). TARVEL_PACKAGE_VERSION packs the
# same binaries under another version number, which is how scripts/test-windows.sh makes an
# "older" installer to upgrade from; a real release never sets it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEL_WINDOWS_BUILD_DIR:-$root/build-windows}"
artefacts="$build/product/plugin/Tarvel_artefacts/Release"
packages="$build/packages"
tools=x86_64-w64-mingw32

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}

build_version="$(cache_value CMAKE_PROJECT_VERSION)"
version="${TARVEL_PACKAGE_VERSION:-$build_version}"
build_number="$(sed -n 's/^set(TARVEL_BUILD_NUMBER \([0-9]*\))$/\1/p' "$root/CMakeLists.txt")"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || {
  echo "package-windows: '$version' is no version of the form 3.0.0" >&2
  exit 1
}
[ -n "$build_number" ] || { echo "package-windows: no build number in CMakeLists.txt" >&2; exit 1; }
name="tarvel-$version-windows-x64"
staging="$packages/$name"
symbols="$build/symbols/$version"

# Copies a binary stripped, keeping what was stripped in the symbols folder; the shipped file
# names its symbol file (and its checksum) so that a debugger finds the right one.
strip_into() {
  local binary="$1" destination="$2"
  local debug
  debug="$symbols/$(basename "$binary").debug"
  mkdir -p "$symbols" "$(dirname "$destination")"
  "$tools-objcopy" --only-keep-debug "$binary" "$debug"
  "$tools-objcopy" --strip-all --add-gnu-debuglink="$debug" "$binary" "$destination"
}

# The manual and the renderer's page as HTML, with the pictures they show.
make_manual() {
  local folder="$1"
  mkdir -p "$folder"
  local page
  for page in manual renderer; do
    /usr/bin/python3 - "$root/docs/$page.md" "$folder/$page.html" "Tarvel $version: $page" << 'EOF'
import sys, markdown
source, target, title = sys.argv[1:]
body = markdown.markdown(open(source, encoding="utf-8").read(), extensions=["tables", "fenced_code"])
body = body.replace('href="renderer.md"', 'href="renderer.html"')
with open(target, "w", encoding="utf-8", newline="\r\n") as out:
    out.write(f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{title}</title>
<style>body {{ font-family: sans-serif; max-width: 60em; margin: 2em auto; line-height: 1.4 }}
img {{ max-width: 100% }} table {{ border-collapse: collapse }}
td, th {{ border: 1px solid #ccc; padding: 0.2em 0.5em }} code {{ background: #f4f4f4 }}</style>
</head><body>
{body}
</body></html>
""")
EOF
  done
  local picture
  for picture in $(grep -ho '([a-z-]*\.png)' "$root/docs/manual.md" "$root/docs/renderer.md" | tr -d '()' | sort -u); do
    [ -f "$root/docs/$picture" ] && cp "$root/docs/$picture" "$folder/"
  done
}

# Windows text files: CRLF line ends.
crlf() {
  sed 's/\r$//; s/$/\r/' "$@"
}

# Tarvel's licence and those of everything compiled into the binaries: the font, JUCE (with the
# VST3 interfaces), the libraries cross-built from Debian's sources, zlib and the MinGW-w64
# runtime. Each comes from its Debian package's copyright file.
make_licences() {
  local folder="$1"
  mkdir -p "$folder"
  crlf /usr/share/common-licenses/GPL-3 > "$folder/Tarvel (GPL-3).txt"
  crlf "$root/resources/source_sans_pro.LICENSE.txt" > "$folder/Source Sans Pro (OFL-1.1).txt"
  local package copyright
  for package in juce-modules-source libz-mingw-w64 mingw-w64-common gcc-mingw-w64-base; do
    copyright="/usr/share/doc/$package/copyright"
    [ -f "$copyright" ] && crlf "$copyright" > "$folder/$package.txt"
  done
  for copyright in "$build"/library-sources/*/*/debian/copyright; do
    package="$(basename "$(dirname "$(dirname "$(dirname "$copyright")")")")"
    crlf "$copyright" > "$folder/${package%%-[0-9]*}.txt"
  done
}

# The licence page the installer shows: ours, then the font's (the two a user must accept to
# use what is installed); the rest are in the Licences folder.
make_licence_page() {
  {
    echo "Tarvel $version, Copyright (C) Quenbrook."
    echo "Tarvel is free software under the GNU General Public License, version 3 (below)."
    echo "Its typeface, Source Sans Pro, is under the SIL Open Font License 1.1 (after it)."
    echo "The licences of the libraries compiled into Tarvel are in the Licences folder of"
    echo "the installation."
    echo
    cat /usr/share/common-licenses/GPL-3
    echo
    echo "------------------------------------------------------------------------------"
    echo
    cat "$root/resources/source_sans_pro.LICENSE.txt"
  } | crlf > "$1"
}

stage() {
  rm -rf "$staging"
  local vst3_module=Tarvel.vst3/Contents/x86_64-win/Tarvel.vst3
  (cd "$artefacts/VST3" && find Tarvel.vst3 -type d) | while read -r folder; do
    mkdir -p "$staging/VST3/$folder"
  done
  (cd "$artefacts/VST3" && find Tarvel.vst3 -type f ! -path "*/$vst3_module") | while read -r file; do
    cp "$artefacts/VST3/$file" "$staging/VST3/$file"
  done
  strip_into "$artefacts/VST3/$vst3_module" "$staging/VST3/$vst3_module"
  # The CLAP module, when this build made one (wherever its target puts it).
  local clap
  clap="$(find "$build/product" -name Tarvel.clap -type f 2> /dev/null | head -n 1)"
  if [ -n "$clap" ]; then
    strip_into "$clap" "$staging/CLAP/Tarvel.clap"
  fi
  strip_into "$artefacts/Standalone/Tarvel.exe" "$staging/Program/Tarvel.exe"
  strip_into "$build/tools/render/tarvel-render.exe" "$staging/Program/tarvel-render.exe"
  make_manual "$staging/Manual"
  make_licences "$staging/Licences"
  make_licence_page "$staging/licence-page.txt"
}

make_installer() {
  local setup="$packages/$name-setup.exe"
  local options=(-V2 -NOCD "-DVERSION=$version" "-DFILE_VERSION=$version.$build_number"
    "-DSTAGING=$staging" "-DOUTFILE=$setup" "-DICON=$build/windows-resources/tarvel.ico")
  [ -f "$staging/CLAP/Tarvel.clap" ] && options+=(-DHAVE_CLAP)
  makensis "${options[@]}" "$root/packaging/windows/tarvel.nsi" > "$build/makensis.log" ||
    {
      tail -n 30 "$build/makensis.log" >&2
      echo "package-windows: makensis failed; the log is $build/makensis.log" >&2
      exit 1
    }
  echo "$setup"
}

# The zip holds what the installer installs, laid out for copying by hand (INSTALL.txt).
make_zip() {
  local folder="$packages/zip/$name"
  rm -rf "$packages/zip" "$packages/$name.zip"
  mkdir -p "$folder"
  cp -r "$staging/VST3/Tarvel.vst3" "$staging/Program/"* "$staging/Manual" "$staging/Licences" \
    "$folder/"
  if [ -f "$staging/CLAP/Tarvel.clap" ]; then
    cp "$staging/CLAP/Tarvel.clap" "$folder/"
  fi
  sed "s/@VERSION@/$version/g" "$root/packaging/windows/INSTALL.txt" | crlf > "$folder/INSTALL.txt"
  (cd "$packages/zip" && zip -q -r -X "../$name.zip" "$name")
  rm -rf "$packages/zip"
  echo "$packages/$name.zip"
}

mkdir -p "$packages"
stage
make_installer
make_zip
