# Makes a Wine prefix for the Windows scripts. Sourced; `new_wine_prefix FOLDER` makes it with
# the WINEDLLOVERRIDES of the caller's environment.
new_wine_prefix() {
  local prefix=$1 link
  WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -i
  # Wine links the user's Desktop, Documents... to the Linux home folder: the programs and tests
  # get folders of their own inside the prefix instead.
  for link in "$prefix/drive_c/users/$(id -un)"/*; do
    if [ -L "$link" ]; then
      rm "$link"
      mkdir "$link"
    fi
  done
  # The window asks for Arial, which Wine does not have; Liberation Sans has its metrics.
  WINEPREFIX="$prefix" WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\Fonts\Replacements' \
    /v Arial /t REG_SZ /d "Liberation Sans" /f
  WINEPREFIX="$prefix" wineserver -w
}
