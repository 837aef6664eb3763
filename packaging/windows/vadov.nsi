; The Windows installer of Vadov: 64-bit, for all users, under Program Files\Vadov or where the
; installed copy is. Installing over an installed copy uninstalls that one first, wherever it
; is, so that one copy remains; neither installing nor uninstalling goes ahead while one of its
; programs runs. /ESCRITORIO selects the desktop shortcut (for silent installs, /S).
; scripts/build-windows calls makensis with VERSION, STAGE (the folder of what is installed),
; OUTFILE, and the lists of files it installs and removes (files.nsh, unfiles.nsh).
Unicode true
; A 64-bit installer itself, as the programs are (and as Wine without 32-bit support runs).
Target amd64-unicode
!include MUI2.nsh
!include x64.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vadov"
!define PUBLISHER "Tesmira"

Name "Vadov ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vadov"
; An installed copy's folder is proposed in its place (the installer is a 64-bit program, so
; this reads the 64-bit view of the registry, where the entry is written).
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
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
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Ejecutar Vadov"
!define MUI_FINISHPAGE_RUN_FUNCTION RunVadov
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

; The programs start in the user's own Documents folder, where a standard user may save (not in
; the installation folder). The shortcuts are for all users, so the folder is named by the
; variable that each user's shell expands when the shortcut starts.
!define WORK_FOLDER "%USERPROFILE%\Documents"

Var oldDir

; RefuseWhileRunning: while a program of the copy in the folder $R0 runs, asks for it to be
; closed, and quits when the user (or a silent run) gives up. A running program's file cannot
; be opened for writing, which tells it whatever version put it there.
!macro RefuseWhileRunning un what
Function ${un}RefuseWhileRunning
  retry:
  StrCpy $R2 ""
  !insertmacro _VadovInUse "$R0\vadov.exe"
  !insertmacro _VadovInUse "$R0\vadov-basic.exe"
  !insertmacro _VadovInUse "$R0\vadov-informe.exe"
  !insertmacro _VadovInUse "$R0\vadov-informe-graficos.exe"
  ${If} $R2 != ""
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Vadov está abierto ($R0). Ciérrelo (y vadov-informe, si está en marcha) y vuelva a intentarlo para ${what}." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 3
    Quit
  ${EndIf}
FunctionEnd
!macroend
!macro _VadovInUse file
  ${If} ${FileExists} "${file}"
    ClearErrors
    FileOpen $R3 "${file}" a
    ${If} ${Errors}
      StrCpy $R2 "${file}"
    ${Else}
      FileClose $R3
    ${EndIf}
  ${EndIf}
!macroend
!insertmacro RefuseWhileRunning "" "instalar esta versión"
!insertmacro RefuseWhileRunning "un." "desinstalarlo"

Section "Vadov" SecMain
  SectionIn RO
  ; The copy installed before, here or in another folder, goes first, by its own uninstaller
  ; (run in place, so that it is done when this goes on), which removes its files, shortcuts
  ; and entry.
  ${If} $oldDir != ""
  ${AndIf} ${FileExists} "$oldDir\desinstalar.exe"
    DetailPrint "Desinstalando la copia de $oldDir"
    ExecWait '"$oldDir\desinstalar.exe" /S _?=$oldDir'
    Delete "$oldDir\desinstalar.exe"
    RMDir "$oldDir"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  CreateDirectory "$SMPROGRAMS\Vadov"
  StrCpy $OUTDIR "${WORK_FOLDER}"
  CreateShortCut "$SMPROGRAMS\Vadov\Vadov.lnk" "$INSTDIR\vadov.exe" "" "$INSTDIR\vadov.ico" 0 \
    SW_SHOWNORMAL "" "Test cronometrado de atención con una cuadrícula de números"
  CreateShortCut "$SMPROGRAMS\Vadov\Vadov básico.lnk" "$INSTDIR\vadov-basic.exe" "" \
    "$INSTDIR\vadov.ico" 0 SW_SHOWNORMAL "" \
    "Edición básica del test cronometrado de atención con una cuadrícula de números"
  CreateShortCut "$SMPROGRAMS\Vadov\Manual de vadov-informe.lnk" \
    "$INSTDIR\vadov-informe.html"
  CreateShortCut "$SMPROGRAMS\Vadov\Desinstalar Vadov.lnk" "$INSTDIR\desinstalar.exe"
  SetOutPath "$INSTDIR"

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

Section /o "Icono en el escritorio" SecDesktop
  StrCpy $OUTDIR "${WORK_FOLDER}"
  CreateShortCut "$DESKTOP\Vadov.lnk" "$INSTDIR\vadov.exe" "" "$INSTDIR\vadov.ico" 0 \
    SW_SHOWNORMAL "" "Test cronometrado de atención con una cuadrícula de números"
  SetOutPath "$INSTDIR"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} \
    "Vadov y Vadov básico, vadov-informe, su manual y las entradas del menú Inicio."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} \
    "Un acceso directo a Vadov en el escritorio de todos los usuarios."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Vadov necesita una versión de Windows de 64 bits."
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ESCRITORIO" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
  ReadRegStr $oldDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $oldDir != ""
    StrCpy $R0 $oldDir
    Call RefuseWhileRunning
  ${EndIf}
FunctionEnd

; A folder chosen that holds a running copy of its own (one not in the registry).
Function DirectoryLeave
  StrCpy $R0 $INSTDIR
  Call RefuseWhileRunning
FunctionEnd

; "Ejecutar Vadov": started in the Documents folder of the user who installs.
Function RunVadov
  SetShellVarContext current
  SetOutPath "$DOCUMENTS"
  SetShellVarContext all
  Exec '"$INSTDIR\vadov.exe"'
  SetOutPath "$INSTDIR"
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  StrCpy $R0 $INSTDIR
  Call un.RefuseWhileRunning
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Vadov\Vadov.lnk"
  Delete "$SMPROGRAMS\Vadov\Vadov básico.lnk"
  Delete "$SMPROGRAMS\Vadov\Manual de vadov-informe.lnk"
  Delete "$SMPROGRAMS\Vadov\Desinstalar Vadov.lnk"
  RMDir "$SMPROGRAMS\Vadov"
  Delete "$DESKTOP\Vadov.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
