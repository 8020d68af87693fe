# Sourced by scripts/test-windows.sh: installs, inspects and removes Tarvel in the Wine prefix
# ($WINEPREFIX) the way a studio's deployment script would on Windows. Usage:
#   source "$root/scripts/lib/wine-installation.sh"
# Every check prints "ok     ..." or calls fail (defined by the caller).

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenbrook Tarvel'
drive_c="$WINEPREFIX/drive_c"
installed_program="$drive_c/Program Files/Quenbrook/Tarvel"
installed_vst3="$drive_c/Program Files/Common Files/VST3/Tarvel.vst3"
installed_clap="$drive_c/Program Files/Common Files/CLAP/Tarvel.clap"
installed_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvel"
# What a Windows program sees as %APPDATA% for the prefix's user.
user_appdata="$drive_c/users/$(id -un)/AppData/Roaming"

# A registry value of the uninstall entry, empty when there is none.
uninstall_value() {
  { wine reg query "$uninstall_key" /v "$1" 2> /dev/null || true; } | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# Runs an installer or uninstaller silently and waits for it (an uninstaller copies itself away
# and returns at once, so the Wine server's end is the end of the work).
run_silently() {
  local status=0
  wine "$@" /S || status=$?
  wineserver --wait
  return $status
}

# Leaves the prefix without Tarvel: what the last run installed is removed by its uninstaller,
# and whatever a failed run left behind is deleted.
remove_installation() {
  if [ -f "$installed_program/uninstall.exe" ]; then
    run_silently 'C:\Program Files\Quenbrook\Tarvel\uninstall.exe' || true
  fi
  wine reg delete "$uninstall_key" /f > /dev/null 2>&1 || true
  rm -rf "$installed_program" "$installed_vst3" "$installed_clap" "$installed_menu" \
    "$user_appdata/Quenbrook" "$user_appdata/Tarvel" \
    "$drive_c/Program Files/Common Files/VST3/Other.vst3"
  wineserver --wait
}

# The files an installation holds, relative to the installed locations, one a line.
installed_files() {
  {
    if [ -d "$installed_vst3" ]; then
      (cd "$installed_vst3/.." && find Tarvel.vst3 -type f | sed 's|^|VST3/|')
    fi
    if [ -f "$installed_clap" ]; then
      echo CLAP/Tarvel.clap
    fi
    if [ -d "$installed_program" ]; then
      (cd "$installed_program" && find . -type f | sed 's|^\./|Program/|')
    fi
    if [ -d "$installed_menu" ]; then
      (cd "$installed_menu" && find . -type f | sed 's|^\./|Menu/|')
    fi
  } | sort
}

# What the installer should have written, from its staging folder (scripts/package-windows.sh).
expected_files() {
  local staging="$1"
  {
    (cd "$staging" && find VST3 CLAP -type f 2> /dev/null)
    (cd "$staging" && find Program Manual Licences -type f) |
      sed 's|^Program/|Program/|; s|^Manual/|Program/Manual/|; s|^Licences/|Program/Licences/|'
    echo Program/uninstall.exe
    echo "Menu/Tarvel manual.lnk"
    if [ -f "$staging/Program/Tarvel.exe" ]; then
      echo Menu/Tarvel.lnk
    fi
  } | sort
}

# Every file in place, nothing else, each the very file that was staged.
check_installed_files() {
  local staging="$1"
  local missing extra
  missing="$(comm -23 <(expected_files "$staging") <(installed_files))"
  extra="$(comm -13 <(expected_files "$staging") <(installed_files))"
  if [ -n "$missing" ] || [ -n "$extra" ]; then
    fail "installed files: missing [${missing//$'\n'/, }], not expected [${extra//$'\n'/, }]"
    return
  fi
  local different=0 file
  for file in "$installed_vst3"/Contents/x86_64-win/Tarvel.vst3 "$installed_program/Tarvel.exe" \
    "$installed_program/tarvel-render.exe"; do
    cmp -s "$file" "$staging/$(installed_to_staged "$file")" || {
      fail "$file differs from the staged file"
      different=1
    }
  done
  if [ $different -eq 0 ]; then
    echo "ok     $(installed_files | wc -l) files where they belong, and no others (VST3 bundle, Program Files\\Quenbrook\\Tarvel, Start menu)"
  fi
}

installed_to_staged() {
  case "$1" in
    "$installed_vst3"/*) echo "VST3/Tarvel.vst3/${1#"$installed_vst3"/}" ;;
    "$installed_program"/*) echo "Program/${1#"$installed_program"/}" ;;
  esac
}

# The Add/Remove Programs entry: name, version, publisher, size, icon and the uninstaller.
check_uninstall_entry() {
  local version="$1"
  local name shown_version publisher size icon quiet
  name="$(uninstall_value DisplayName)"
  shown_version="$(uninstall_value DisplayVersion)"
  publisher="$(uninstall_value Publisher)"
  size="$(uninstall_value EstimatedSize)"
  icon="$(uninstall_value DisplayIcon)"
  quiet="$(uninstall_value QuietUninstallString)"
  if [ "$name" = Tarvel ] && [ "$shown_version" = "$version" ] && [ "$publisher" = Quenbrook ] &&
    [ -n "$icon" ] && [ "$quiet" = '"C:\Program Files\Quenbrook\Tarvel\uninstall.exe" /S' ] &&
    [ -n "$size" ] && [ $((size)) -gt 1000 ]; then
    echo "ok     Add/Remove Programs: $name $shown_version by $publisher, $((size)) KB, icon $icon"
  else
    fail "uninstall entry: name '$name', version '$shown_version', publisher '$publisher'," \
      "size '$size', icon '$icon', quiet uninstall '$quiet'"
  fi
}

# The number of entries in Add/Remove Programs that are Tarvel.
tarvel_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2> /dev/null |
    tr -d '\r' | grep -c '^ *DisplayName *REG_SZ *Tarvel$' || true
}

# A string of a binary's version resource (VERSIONINFO), read with icoutils' wrestool.
version_string() {
  local binary="$1" key="$2"
  { wrestool -x --raw -t 16 "$binary" 2> /dev/null || true; } | strings -el |
    sed -n "/^$key\$/{n;p;q}"
}

check_version_resource() {
  local binary="$1" version="$2" company product file_version product_version
  company="$(version_string "$binary" CompanyName)"
  product="$(version_string "$binary" ProductName)"
  file_version="$(version_string "$binary" FileVersion)"
  product_version="$(version_string "$binary" ProductVersion)"
  if [ "$company" = Quenbrook ] && [ "$product" = Tarvel ] && [ "$file_version" = "$version" ] &&
    [ "$product_version" = "$version" ]; then
    echo "ok     $(basename "$binary"): $company $product $file_version," \
      "\"$(version_string "$binary" FileDescription)\", $(version_string "$binary" LegalCopyright)"
  else
    fail "$(basename "$binary") version resource: '$company' '$product' '$file_version' '$product_version'"
  fi
}

# Stripped: no symbol table left, and the name of the symbol file kept in the build folder.
check_stripped() {
  local binary="$1" symbols="$2"
  local debug_file
  debug_file="$symbols/$(basename "$binary").debug"
  if x86_64-w64-mingw32-objdump -t "$binary" 2>&1 | grep -q 'SYMBOL TABLE:' &&
    [ "$(x86_64-w64-mingw32-objdump -t "$binary" | grep -c '^\[')" -gt 0 ]; then
    fail "$(basename "$binary") still has its symbol table"
  elif ! x86_64-w64-mingw32-objdump -h "$binary" | grep -q gnu_debuglink || [ ! -s "$debug_file" ]; then
    fail "$(basename "$binary") does not name a symbol file, or $debug_file is missing"
  else
    echo "ok     $(basename "$binary") stripped: $(du -k "$binary" | cut -f1) KB shipped," \
      "symbols in $(basename "$debug_file") ($(du -k "$debug_file" | cut -f1) KB)"
  fi
}
