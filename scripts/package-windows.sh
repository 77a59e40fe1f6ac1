#!/usr/bin/env bash
# Makes Vantrel's Windows installer and portable zip from the staged program folder, then tries
# the installer under Wine in a prefix of its own: a silent install, checks of the files, the
# Start-menu shortcut and the registry, the installed converter run once, a silent uninstall, and
# checks that all of it is gone again.
#
#   scripts/package-windows.sh [stage] [out folder]
#
# The stage (build-windows/stage by default) is the program folder as it is to be installed. The
# out folder (build-windows/package by default) receives Vantrel-<version>-windows-x64-setup.exe,
# Vantrel-<version>-windows-x64-portable.zip, logs/ and, while the script runs or after it failed,
# the Wine prefix wine-installer/.
#
# Another script may source this file: it then only defines the functions. Call
# package_windows_init with the same two arguments, then the functions in the order main calls
# them. Between install_silently and uninstall_silently the program is installed in
# $win_installed ($installed on the Linux side), so the caller can start it there:
# in_prefix wine "$win_installed\\vantrel.exe".
set -euo pipefail

package_windows_init() {
  source_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")
  stage=$(realpath -m "${1:-$source_dir/build-windows/stage}")
  out=$(realpath -m "${2:-$source_dir/build-windows/package}")
  version=$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
  installer=$out/Vantrel-$version-windows-x64-setup.exe
  portable=$out/Vantrel-$version-windows-x64-portable.zip
  wine_prefix=$out/wine-installer
  mkdir -p "$out/logs"
  log_dir=$out/logs
  # shellcheck source=scripts/step.sh
  source "$source_dir/scripts/step.sh"
}

# Runs a command in the installer's Wine prefix. No .NET or HTML engine (they would be offered
# for download), and no menu builder: it would copy the shortcut and the file types into the
# Linux desktop's menus outside the prefix.
in_prefix() {
  WINEPREFIX=$wine_prefix WINEDEBUG=-all LC_ALL=C.UTF-8 \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$@"
}

# --- The installer and the portable zip ----------------------------------------------------------

check_stage() {
  local file
  for file in vantrel.exe vantrel-convert.exe Samples/meadow.jxr; do
    [ -f "$stage/$file" ] || {
      echo "the stage $stage has no $file"
      return 1
    }
  done
  for file in vantrel.exe vantrel-convert.exe; do
    file -b "$stage/$file" | grep -q '^PE32+ executable' || {
      echo "$stage/$file is not a 64-bit Windows program: $(file -b "$stage/$file")"
      return 1
    }
  done
  [ -n "$version" ] || {
    echo "no version in $source_dir/CMakeLists.txt"
    return 1
  }
  find "$stage" -type f | wc -l
}

make_installer() {
  makensis -VERSION
  echo
  rm -f "$installer"
  makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$installer" \
    "$source_dir/resources/windows/vantrel.nsi"
  file -b "$installer"
}

# The stage under one top folder, so that unpacking it makes a single folder.
make_zip() {
  rm -f "$portable"
  python3 - "$stage" "$portable" "Vantrel-$version" <<'EOF'
import os, sys, zipfile
stage, out, top = sys.argv[1:]
with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for folder, subfolders, names in os.walk(stage):
        subfolders.sort()
        rel = os.path.relpath(folder, stage).replace(os.sep, "/")
        base = top if rel == "." else f"{top}/{rel}"
        z.write(folder, base + "/")
        for name in sorted(names):
            z.write(os.path.join(folder, name), f"{base}/{name}")
os.replace(out + ".part", out)
EOF
  unzip -tq "$portable"
  # Every file of the stage, and nothing else, under the top folder.
  diff <(cd "$stage" && find . -type f | sed "s|^\./|Vantrel-$version/|" | LC_ALL=C sort) \
    <(unzip -Z1 "$portable" | grep -v '/$' | LC_ALL=C sort)
}

# --- Trying the installer under Wine ---------------------------------------------------------------

# The install folder, the shortcut and every registry key that the installer makes.
own_keys=(
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
  'HKCU\Software\Classes\Vantrel.JpegXr'
  'HKCU\Software\Classes\Applications\vantrel.exe'
)
extensions=(.jxr .wdp .hdp)

# A new prefix each time: the check that the uninstall leaves nothing behind compares with the
# prefix as it was before the install, so that must hold nothing of an earlier try.
make_prefix() {
  rm -rf "$wine_prefix"
  # shellcheck source=scripts/wine-prefix.sh
  source "$source_dir/scripts/wine-prefix.sh"
  in_prefix new_wine_prefix "$wine_prefix"
}

# The prefix's folders, as Windows and as Linux paths (outside a step: they are kept).
find_prefix_folders() {
  local local_appdata appdata
  local_appdata=$(in_prefix wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
  appdata=$(in_prefix wine cmd /c 'echo %APPDATA%' | tr -d '\r')
  win_installed="$local_appdata\\Programs\\Vantrel"
  installed=$(realpath -m "$(in_prefix winepath -u "$win_installed")")
  shortcut=$(realpath -m "$(in_prefix winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs")")
  shortcut+=/Vantrel.lnk
  user_folder=$(in_prefix wine cmd /c 'echo %USERPROFILE%' | tr -d '\r')
  user_folder=$(realpath -m "$(in_prefix winepath -u "$user_folder")")
}

# "TYPE|DATA" of a registry value, the default one when the name is empty; nothing when the key
# or value is missing.
reg_value() {
  local name=(/v "$2")
  [ -n "$2" ] || name=(/ve)
  in_prefix wine reg query "$1" "${name[@]}" 2>/dev/null | tr -d '\r' |
    awk -F '    ' '$1 == "" && NF >= 3 { print $3 "|" $4; exit }'
}

expect_value() {
  local got
  got=$(reg_value "$1" "$2")
  if [ "$got" = "$3" ]; then
    echo "ok     $1 [${2:-default}] = $3"
  else
    echo "WRONG  $1 [${2:-default}] is '$got', not '$3'"
    return 1
  fi
}

expect_no_key() {
  if in_prefix wine reg query "$1" >/dev/null 2>&1; then
    echo "WRONG  $1 is still there"
    return 1
  fi
  echo "ok     $1 is gone"
}

# Everything below HKCU\Software and every file of the user's folder, to compare before the
# install with after the uninstall. Its temporary files aside, and the settings the window
# wrote when it was started: they are the user's, and stay as an uninstaller leaves them.
snapshot() {
  in_prefix wine reg export 'HKCU\Software' "$out/logs/$1.reg" /y
  (cd "$user_folder" && find . \( -path ./Temp -o -path ./AppData/Roaming/Wrenfold \) -prune \
    -o -print | LC_ALL=C sort) >"$out/logs/$1.files"
}

# Another program's association for .jxr, which the installer must leave as it is; .wdp and .hdp
# have none, so their keys are the installer's own.
seed_other_program() {
  in_prefix wine reg add 'HKCU\Software\Classes\.jxr' /ve /d OtherApp.jxr /f
  in_prefix wine reg add 'HKCU\Software\Classes\.jxr\OpenWithProgids' /v OtherApp.jxr \
    /t REG_NONE /f
  snapshot before-install
}

install_silently() {
  in_prefix wine "$installer" /S
  in_prefix wineserver -w
}

check_installed() {
  local bad=0 file w=$win_installed
  local open="\"$w\\vantrel.exe\" \"%1\""
  # The stage's files, the same bytes, and the uninstaller beside them: nothing more.
  diff <(cd "$stage" && find . -type f | LC_ALL=C sort) \
    <(cd "$installed" && find . -type f ! -path ./uninstall.exe | LC_ALL=C sort) || bad=1
  while IFS= read -r file; do
    cmp "$stage/$file" "$installed/$file" || bad=1
  done < <(cd "$stage" && find . -type f)
  [ -f "$installed/uninstall.exe" ] || { echo "WRONG  no uninstall.exe" && bad=1; }
  echo "ok     $(find "$installed" -type f | wc -l) files in $installed"

  # The shortcut names the program (as text of 8 or 16 bits).
  if [ -f "$shortcut" ] && { grep -q -a -F 'vantrel.exe' "$shortcut" ||
    iconv -f UTF-16LE -t UTF-8 "$shortcut" 2>/dev/null | grep -q -a -F 'vantrel.exe'; }; then
    echo "ok     $shortcut"
  else
    echo "WRONG  no shortcut $shortcut to vantrel.exe" && bad=1
  fi

  local key=${own_keys[0]} size_kb
  size_kb=$(find "$stage" -type f -printf '%s\n' |
    awk '{ s += $1 } END { printf "0x%x", int((s + 1023) / 1024) }')
  expect_value "$key" DisplayName 'REG_SZ|Vantrel' || bad=1
  expect_value "$key" DisplayVersion "REG_SZ|$version" || bad=1
  expect_value "$key" Publisher 'REG_SZ|Wrenfold' || bad=1
  expect_value "$key" DisplayIcon "REG_SZ|$w\\vantrel.exe,0" || bad=1
  expect_value "$key" UninstallString "REG_SZ|\"$w\\uninstall.exe\"" || bad=1
  expect_value "$key" QuietUninstallString "REG_SZ|\"$w\\uninstall.exe\" /S" || bad=1
  expect_value "$key" InstallLocation "REG_SZ|$w" || bad=1
  expect_value "$key" NoModify 'REG_DWORD|0x1' || bad=1
  expect_value "$key" NoRepair 'REG_DWORD|0x1' || bad=1
  expect_value "$key" EstimatedSize "REG_DWORD|$size_kb" || bad=1

  key=${own_keys[1]}
  expect_value "$key" '' 'REG_SZ|JPEG XR image' || bad=1
  expect_value "$key" FriendlyTypeName 'REG_SZ|JPEG XR image' || bad=1
  expect_value "$key\\DefaultIcon" '' "REG_SZ|$w\\vantrel.exe,0" || bad=1
  expect_value "$key\\shell\\open\\command" '' "REG_SZ|$open" || bad=1

  key=${own_keys[2]}
  expect_value "$key" FriendlyAppName 'REG_SZ|Vantrel' || bad=1
  expect_value "$key\\shell\\open\\command" '' "REG_SZ|$open" || bad=1
  local ext
  for ext in "${extensions[@]}"; do
    expect_value "$key\\SupportedTypes" "$ext" 'REG_SZ|' || bad=1
    expect_value "HKCU\\Software\\Classes\\$ext\\OpenWithProgids" Vantrel.JpegXr 'REG_NONE|' ||
      bad=1
  done
  # Offered in "Open with", never made the default.
  expect_value 'HKCU\Software\Classes\.jxr' '' 'REG_SZ|OtherApp.jxr' || bad=1
  expect_value 'HKCU\Software\Classes\.jxr\OpenWithProgids' OtherApp.jxr 'REG_NONE|0000' || bad=1
  for ext in .wdp .hdp; do
    expect_value "HKCU\\Software\\Classes\\$ext" '' 'REG_SZ|(value not set)' || bad=1
  done
  return $bad
}

# The installed converter runs: it tells its version and converts a sample.
run_installed_converter() {
  local converter="$win_installed\\vantrel-convert.exe" result=$out/run-check said
  said=$(in_prefix wine "$converter" --version | tr -d '\r')
  echo "$said"
  [ "$said" = "vantrel-convert $version" ]
  rm -rf "$result"
  mkdir -p "$result"
  in_prefix wine "$converter" -q 85 -o "$(in_prefix winepath -w "$result/meadow.jpg")" \
    "$win_installed\\Samples\\meadow.jxr"
  said=$(file -b "$result/meadow.jpg")
  echo "$said"
  [[ $said == "JPEG image data"* ]]
  rm -rf "$result"
}

# The installed window, started as "Open with Vantrel" starts it (a picture as its argument) on a
# screen of its own: its window must appear (a screenshot is kept in logs/) and close when asked.
start_installed_window() {
  local display=:$((90 + RANDOM % 100)) xvfb window program
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
  xvfb=$!
  # shellcheck disable=SC2064
  trap "kill $xvfb" RETURN
  sleep 1
  DISPLAY=$display in_prefix wine "$win_installed\\vantrel.exe" \
    "$win_installed\\Samples\\meadow.jxr" &
  program=$!
  window=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name '^Vantrel$' | head -n 1)
  echo "window $window"
  sleep 2
  DISPLAY=$display import -window root "$out/logs/installed-window.png"
  # Without /F, taskkill asks the window to close, as its close box does.
  in_prefix wine taskkill /IM vantrel.exe
  timeout 60 tail --pid=$program -f /dev/null
}

# As the system's list of programs does it: the registered command, with /S. The uninstaller
# copies itself to the temporary folder, starts the copy and returns at once; the wait is for
# the copy, which ends the last program in the prefix.
uninstall_silently() {
  local command
  command=$(reg_value "${own_keys[0]}" QuietUninstallString)
  command=${command#REG_SZ|}
  echo "$command"
  [ "$command" = "\"$win_installed\\uninstall.exe\" /S" ]
  in_prefix wine "$win_installed\\uninstall.exe" /S
  in_prefix wineserver -w
}

check_removed() {
  local bad=0 key ext
  [ ! -e "$installed" ] || { echo "WRONG  $installed is still there:" && find "$installed" && bad=1; }
  [ ! -e "$shortcut" ] || { echo "WRONG  $shortcut is still there" && bad=1; }
  for key in "${own_keys[@]}" 'HKCU\Software\Classes\.wdp' 'HKCU\Software\Classes\.hdp'; do
    expect_no_key "$key" || bad=1
  done
  # The other program's association is whole; only our name left the list.
  expect_value 'HKCU\Software\Classes\.jxr' '' 'REG_SZ|OtherApp.jxr' || bad=1
  expect_value 'HKCU\Software\Classes\.jxr\OpenWithProgids' OtherApp.jxr 'REG_NONE|0000' || bad=1
  expect_value 'HKCU\Software\Classes\.jxr\OpenWithProgids' Vantrel.JpegXr '' || bad=1
  # Nothing else changed either.
  snapshot after-uninstall
  if cmp -s "$out/logs/before-install.reg" "$out/logs/after-uninstall.reg"; then
    echo "ok     HKCU\Software is as before the install"
  else
    echo "WRONG  HKCU\Software differs from before the install:"
    diff <(iconv -f UTF-16LE -t UTF-8 "$out/logs/before-install.reg") \
      <(iconv -f UTF-16LE -t UTF-8 "$out/logs/after-uninstall.reg") || true
    bad=1
  fi
  if diff "$out/logs/before-install.files" "$out/logs/after-uninstall.files"; then
    echo "ok     the user's folder is as before the install"
  else
    echo "WRONG  the user's folder differs from before the install (above)"
    bad=1
  fi
  # The uninstaller's copy of itself is the system's to clear away with the other temporary
  # files: listed, not counted as left behind.
  find "$user_folder/Temp" -mindepth 1 -maxdepth 1 -name '~nsu*' -printf 'temporary: %P\n'
  return $bad
}

main() {
  package_windows_init "$@"
  "$source_dir/scripts/install-deps.sh" --windows
  step stage check_stage
  step installer make_installer
  step zip make_zip
  step wine-prefix make_prefix
  find_prefix_folders
  step other-program seed_other_program
  step install install_silently
  step installed check_installed
  step installed-converter run_installed_converter
  step installed-window start_installed_window
  # Over an install, the setup first removes it with its own uninstaller.
  step install-again install_silently
  step installed-again check_installed
  step uninstall uninstall_silently
  step removed check_removed
  # The prefix is kept only when a step failed, to look into. Its server writes the registry
  # files when it ends.
  in_prefix wineserver -w
  rm -rf "$wine_prefix"
  stat -c '%s bytes  %n' "$installer" "$portable"
  echo "package-windows: passed in $SECONDS s"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
