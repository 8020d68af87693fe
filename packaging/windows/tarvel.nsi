; Tarvel's Windows installer, made by scripts/package-windows.sh with Debian's makensis, which
; defines VERSION (3.0.0), FILE_VERSION (3.0.0.336), STAGING (the files as they are installed),
; OUTFILE, ICON, and HAVE_CLAP when the build made a CLAP module.
;
; Per-machine and 64-bit: the plug-ins go where every host looks (Common Files\VST3 and \CLAP),
; the programs, manual and licences into Program Files\Quenbrook\Tarvel. An installed version is
; removed by its own uninstaller before the new one is written, so an upgrade leaves one copy.
; The uninstaller removes what was installed and nothing else: the user's settings in
; %APPDATA%\Quenbrook stay.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include x64.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenbrook Tarvel"
!define VST3_BUNDLE "$COMMONFILES64\VST3\Tarvel.vst3"
!define CLAP_FOLDER "$COMMONFILES64\CLAP"
!define MENU_FOLDER "$SMPROGRAMS\Tarvel"
!define SETTINGS_NOTE "Your settings are kept (%APPDATA%\Quenbrook\settings.json, and the Standalone's audio settings in %APPDATA%\Tarvel)."

Name "Tarvel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quenbrook\Tarvel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Quenbrook Tarvel ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Quenbrook"
VIAddVersionKey /LANG=1033 "ProductName" "Tarvel"
VIAddVersionKey /LANG=1033 "FileDescription" "Tarvel ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) Quenbrook"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGING}/licence-page.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Manual\manual.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Tarvel ${VERSION} will be removed: the plug-ins, the programs, the manual and the Start-menu entries. ${SETTINGS_NOTE}"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Tarvel has been removed.$\r$\n$\r$\n${SETTINGS_NOTE} Delete that folder yourself if you do not want them."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Tarvel needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
      "Tarvel $0 is installed. It will be replaced by Tarvel ${VERSION}.$\r$\n${SETTINGS_NOTE}" \
      /SD IDOK IDOK replace
    Abort
    replace:
  ${EndIf}
FunctionEnd

; The installed version goes first, by its own uninstaller (which knows its files), run in place
; and waited for.
Section "-Remove the installed version"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    DetailPrint "Removing Tarvel $1 from $0"
    ExecWait '"$0\uninstall.exe" /S _?=$0' $2
    ${If} $2 != 0
      MessageBox MB_OK|MB_ICONSTOP "Tarvel $1 could not be removed (status $2); nothing was installed." /SD IDOK
      Abort
    ${EndIf}
    ; Run in place, the uninstaller cannot delete itself.
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
SectionEnd

Section "VST3 plug-in" SecVst3
  SetOutPath "${VST3_BUNDLE}"
  File /r "${STAGING}/VST3/Tarvel.vst3/*"
SectionEnd

!ifdef HAVE_CLAP
Section "CLAP plug-in" SecClap
  SetOutPath "${CLAP_FOLDER}"
  File "${STAGING}/CLAP/Tarvel.clap"
SectionEnd
!endif

Section "Standalone application" SecStandalone
  SetOutPath "$INSTDIR"
  File "${STAGING}/Program/Tarvel.exe"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Tarvel.lnk" "$INSTDIR\Tarvel.exe"
SectionEnd

Section "Offline renderer (tarvel-render.exe)" SecRenderer
  SetOutPath "$INSTDIR"
  File "${STAGING}/Program/tarvel-render.exe"
SectionEnd

; Always installed, and last: the manual, the licences, the uninstaller and its entry in
; Add/Remove Programs, whose size is what the sections above wrote.
Section "-Manual, licences, uninstaller"
  SetOutPath "$INSTDIR\Manual"
  File /r "${STAGING}/Manual/*"
  SetOutPath "$INSTDIR\Licences"
  File /r "${STAGING}/Licences/*"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Tarvel manual.lnk" "$INSTDIR\Manual\manual.html"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "${VST3_BUNDLE}" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  ${GetSize} "${CLAP_FOLDER}" "/M=Tarvel.clap /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarvel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quenbrook"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://quenbrook.example"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3} "The VST3 plug-in, for every host, in ${VST3_BUNDLE}."
!ifdef HAVE_CLAP
  !insertmacro MUI_DESCRIPTION_TEXT ${SecClap} "The CLAP plug-in, for hosts that load CLAP, in ${CLAP_FOLDER}."
!endif
  !insertmacro MUI_DESCRIPTION_TEXT ${SecStandalone} "Tarvel as a program of its own, with a Start-menu entry."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecRenderer} "The command-line renderer: runs Tarvel over WAV, AIFF, FLAC and Ogg Vorbis files."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Every path here is one the installer writes. The VST3 and CLAP folders are every host's and
; stay; our own folders go only when nothing else is in them, so other Quenbrook products stay.
Section "Uninstall"
  RMDir /r "${VST3_BUNDLE}"
  Delete "${CLAP_FOLDER}\Tarvel.clap"
  Delete "$INSTDIR\Tarvel.exe"
  Delete "$INSTDIR\tarvel-render.exe"
  RMDir /r "$INSTDIR\Manual"
  RMDir /r "$INSTDIR\Licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ${GetParent} "$INSTDIR" $0
  ${GetFileName} "$0" $1
  ${If} $1 == "Quenbrook"
    RMDir "$0"
  ${EndIf}
  Delete "${MENU_FOLDER}\Tarvel.lnk"
  Delete "${MENU_FOLDER}\Tarvel manual.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DetailPrint "${SETTINGS_NOTE}"
SectionEnd
