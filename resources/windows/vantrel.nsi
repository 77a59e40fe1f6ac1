; Vantrel's Windows installer: one user's install, no administrator rights asked.
;
;   makensis -DVERSION=1.0.0 -DSTAGE=<staged program folder> -DOUTFILE=<setup.exe> vantrel.nsi
;
; STAGE holds the program folder as it is to be installed (vantrel.exe, its DLLs, Samples...).
; Its file list is made at compile time by stage_files.py (python3), unless STAGE_FILES names a
; list made before. makensis works in this folder: give STAGE and OUTFILE as absolute paths.
; Everything the installer writes is under the user's own part of the system:
; the program folder, a Start-menu shortcut and keys below HKCU. The uninstaller takes away
; exactly that and leaves the user's settings, which the program keeps elsewhere.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | OUTFILE
  !error "give -DVERSION=x.y.z -DSTAGE=<folder> -DOUTFILE=<file>"
!endif
!ifdef STAGE_FILES
  !include "${STAGE_FILES}"
!else
  !tempfile STAGE_FILES
  !system 'python3 stage_files.py "${STAGE}" "${STAGE_FILES}"' = 0
  !include "${STAGE_FILES}"
  !delfile "${STAGE_FILES}"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include Integration.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
!define PROGID "Vantrel.JpegXr"
!define APPLICATION_KEY "Software\Classes\Applications\vantrel.exe"
!define OPEN_COMMAND '"$INSTDIR\vantrel.exe" "%1"'

Name "Vantrel"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vantrel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Vantrel ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "../vantrel.ico"
!define MUI_UNICON "../vantrel.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vantrel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Vantrel"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Vantrel"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Wrenfold"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Vantrel ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "MIT License, the Vantrel developers"

; The extension keys may hold other programs' entries: only our name goes into their list, and
; their default value (the program that opens the type) is left to the user.
!macro OfferForExtension EXT
  WriteRegNone HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
!macroend
!macro WithdrawFromExtension EXT
  DeleteRegValue HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\${EXT}\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\${EXT}"
!macroend

Section "Vantrel"
  SetShellVarContext current

  ; The installed version is taken away first by its own uninstaller, so that files this
  ; version no longer has do not stay behind. It refuses while the program runs.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ClearErrors
    ExecWait '"$0\uninstall.exe" /S _?=$0' $1
    ${If} ${Errors}
    ${OrIf} $1 != 0
      MessageBox MB_ICONSTOP "Vantrel in $0 could not be replaced. Close it and try again." \
        /SD IDOK
      Abort
    ${EndIf}
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}

  !insertmacro InstallStageFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Vantrel.lnk" "$INSTDIR\vantrel.exe" "" "$INSTDIR\vantrel.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vantrel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Wrenfold"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantrel.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${STAGE_SIZE_KB}

  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "JPEG XR image"
  WriteRegStr HKCU "Software\Classes\${PROGID}" "FriendlyTypeName" "JPEG XR image"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\vantrel.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '${OPEN_COMMAND}'
  WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "Vantrel"
  WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '${OPEN_COMMAND}'
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".jxr" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".wdp" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".hdp" ""
  !insertmacro OfferForExtension ".jxr"
  !insertmacro OfferForExtension ".wdp"
  !insertmacro OfferForExtension ".hdp"
  ${NotifyShell_AssocChanged}
SectionEnd

Section "Uninstall"
  SetShellVarContext current

  ; Windows keeps a running program's file: stop before anything is taken away.
  ClearErrors
  Delete "$INSTDIR\vantrel.exe"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "Vantrel is running. Close it and try again." /SD IDOK
    Abort
  ${EndIf}

  !insertmacro RemoveStageFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The install may have made the standard parents below too; empty, they go with it.
  RMDir "$LOCALAPPDATA\Programs"

  ; The shortcut and registration belong to the copy at InstallLocation: only a copy in another
  ; folder leaves them. Started from the temporary folder, this uninstaller's own file is gone
  ; by now, whatever form of the folder's path it was given; run in place (_?=, as the setup
  ; does before replacing an install), it is given the registered path itself.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIf} $0 == $INSTDIR
  ${OrIfNot} ${FileExists} "$0\uninstall.exe"
    Delete "$SMPROGRAMS\Vantrel.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegKey HKCU "${APPLICATION_KEY}"
    !insertmacro WithdrawFromExtension ".jxr"
    !insertmacro WithdrawFromExtension ".wdp"
    !insertmacro WithdrawFromExtension ".hdp"
    DeleteRegKey /ifempty HKCU "Software\Classes\Applications"
    DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
    ${NotifyShell_AssocChanged}
  ${EndIf}
SectionEnd
