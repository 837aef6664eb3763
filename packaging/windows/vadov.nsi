; The Windows installer of Vadov: 64-bit, for all users, under Program Files\Vadov.
; scripts/build-windows calls makensis with VERSION, STAGE (the folder of what is installed),
; OUTFILE, and the lists of files it installs and removes (files.nsh, unfiles.nsh).
Unicode true
; A 64-bit installer itself, as the programs are (and as Wine without 32-bit support runs).
Target amd64-unicode
!include MUI2.nsh
!include x64.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vadov"
!define PUBLISHER "Tesmira"

Name "Vadov ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vadov"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Vadov ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=3082 "ProductName" "Vadov"
VIAddVersionKey /LANG=3082 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=3082 "FileDescription" "Instalador de Vadov"
VIAddVersionKey /LANG=3082 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "LegalCopyright" "2026 ${PUBLISHER}, GPL-3+"

!define MUI_ICON "${STAGE}\vadov.ico"
!define MUI_UNICON "${STAGE}\vadov.ico"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licencias\LEAME-LICENCIAS.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

!ifdef REPORT_WINDOW
; The report window: its Start Menu entry, and an "Abrir con" entry for results files (.tbl)
; that leaves whatever program opens them as it was.
!define REPORT_APP "Software\Classes\Applications\vadov-informe-ventana.exe"
!macro ReportWindowEntries
  CreateShortCut "$SMPROGRAMS\Vadov\Informes de Vadov.lnk" "$INSTDIR\vadov-informe-ventana.exe" \
    "" "$INSTDIR\vadov.ico" 0 SW_SHOWNORMAL "" \
    "Abrir ficheros de resultados de Vadov, ver, imprimir y exportar sus registros"
  WriteRegStr HKLM "${REPORT_APP}" "FriendlyAppName" "Informes de Vadov"
  WriteRegStr HKLM "${REPORT_APP}\SupportedTypes" ".tbl" ""
  WriteRegStr HKLM "${REPORT_APP}\shell\open\command" "" '"$INSTDIR\vadov-informe-ventana.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.tbl\OpenWithList\vadov-informe-ventana.exe" "" ""
!macroend
!macro RemoveReportWindowEntries
  Delete "$SMPROGRAMS\Vadov\Informes de Vadov.lnk"
  DeleteRegKey HKLM "${REPORT_APP}"
  DeleteRegKey HKLM "Software\Classes\.tbl\OpenWithList\vadov-informe-ventana.exe"
  DeleteRegKey /ifempty HKLM "Software\Classes\.tbl\OpenWithList"
  DeleteRegKey /ifempty HKLM "Software\Classes\.tbl"
!macroend
!endif

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Vadov necesita una versión de Windows de 64 bits."
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Vadov"
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  CreateDirectory "$SMPROGRAMS\Vadov"
  CreateShortCut "$SMPROGRAMS\Vadov\Vadov.lnk" "$INSTDIR\vadov.exe" "" "$INSTDIR\vadov.ico" 0 \
    SW_SHOWNORMAL "" "Test cronometrado de atención con una cuadrícula de números"
  CreateShortCut "$SMPROGRAMS\Vadov\Vadov básico.lnk" "$INSTDIR\vadov-basic.exe" "" \
    "$INSTDIR\vadov.ico" 0 SW_SHOWNORMAL "" \
    "Edición básica del test cronometrado de atención con una cuadrícula de números"
  CreateShortCut "$SMPROGRAMS\Vadov\Manual de vadov-informe.lnk" \
    "$INSTDIR\vadov-informe.html"
  CreateShortCut "$SMPROGRAMS\Vadov\Desinstalar Vadov.lnk" "$INSTDIR\desinstalar.exe"
!ifdef REPORT_WINDOW
  !insertmacro ReportWindowEntries
!endif

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vadov"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vadov.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Vadov\Vadov.lnk"
  Delete "$SMPROGRAMS\Vadov\Vadov básico.lnk"
  Delete "$SMPROGRAMS\Vadov\Manual de vadov-informe.lnk"
  Delete "$SMPROGRAMS\Vadov\Desinstalar Vadov.lnk"
!ifdef REPORT_WINDOW
  !insertmacro RemoveReportWindowEntries
!endif
  RMDir "$SMPROGRAMS\Vadov"
  !include "${UNFILES}"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
