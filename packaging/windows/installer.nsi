; The installer of the Windows program: for the user who runs it, without
; administrator rights, into %LOCALAPPDATA%\Programs, with a Start-menu entry
; named like the program and an uninstaller listed under Apps.
; makensis -INPUTCHARSET UTF8 -DSETTINGS=installer-settings.nsh installer.nsi
; (the build writes the settings: names, version, the program file, the icon).

Unicode true
Target amd64-unicode
!include "${SETTINGS}"
!include MUI2.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\chengji-chaxun"
!define SHORTCUT "$SMPROGRAMS\${PROGRAM_NAME}.lnk"
!define INSTALLED_PROGRAM "$INSTDIR\chengji-chaxun.exe"
; Given to the uninstaller by the copy of it that has checked the program is
; not running, and that waits for it to end (un.onInit).
!define PROCEED "/PROCEED"

Name "${PROGRAM_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\chengji-chaxun"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all
SetCompressor /SOLID lzma
BrandingText "${COMPANY}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=2052 "ProductName" "${PROGRAM_NAME}"
VIAddVersionKey /LANG=2052 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PROGRAM_NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\chengji-chaxun.exe"

; A running program file cannot be opened for writing: Windows (and Wine)
; keep a running program's file from being changed, though not from being
; renamed. askToCloseProgram asks the user to close it, and sets $R9 to
; "closed", or to "running" where the user cancelled or nobody can be asked
; (a silent run); closeRunningProgram then ends with status 2, having
; changed nothing.
!macro CLOSE_RUNNING_PROGRAM un ACTION
Function ${un}askToCloseProgram
  Push $0
  retry:
    StrCpy $R9 "closed"
    IfFileExists "${INSTALLED_PROGRAM}" 0 done
    ClearErrors
    FileOpen $0 "${INSTALLED_PROGRAM}" a
    IfErrors running
    FileClose $0
    Goto done
  running:
    StrCpy $R9 "running"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PROGRAM_NAME}正在运行，无法${ACTION}。$\r$\n$\r$\n请先关闭它，再点“重试”；点“取消”则退出${ACTION}。" \
      /SD IDCANCEL IDRETRY retry
  done:
  Pop $0
FunctionEnd

Function ${un}closeRunningProgram
  Call ${un}askToCloseProgram
  StrCmp $R9 "closed" +3
    SetErrorLevel 2
    Quit
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_PROGRAM "" "安装"
!insertmacro CLOSE_RUNNING_PROGRAM "un." "卸载"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  Call closeRunningProgram
FunctionEnd

Section
  ; again, for the folder chosen on the way
  Call closeRunningProgram
  SetOutPath "$INSTDIR"
  File "/oname=chengji-chaxun.exe" "${PROGRAM}"
  ; libsodium is linked into the program: its notice goes with it.
  File "/oname=${LIBSODIUM_NOTICE_NAME}" "${LIBSODIUM_NOTICE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\chengji-chaxun.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PROGRAM_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\chengji-chaxun.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; Started in its folder (_?=), the uninstaller returns its status, and
  ; leaves no copy of itself in the temporary folder.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller cannot delete its own file while it runs. So the one the
; user starts checks that the program is not running and ends with its
; status; a hidden command interpreter then starts the uninstaller's file
; again, to do the work, and once that has ended deletes the file and
; removes its folder if that is empty. Started in the installation folder
; (_?=), the file is deleted only if the uninstall was done. Started without
; _?=, Windows runs a copy from a folder in %TEMP%, and that copy goes
; whatever came of the uninstall: where the program runs, a silent
; uninstall, which finds it running too and changes nothing, outlives the
; copy. Nothing is left behind and no reboot is needed.
Function un.onInit
  ${un.GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "${PROCEED}" $R1
  IfErrors 0 proceed
  Call un.askToCloseProgram
  StrCpy $R2 ""
  IfSilent 0 +2
    StrCpy $R2 "/S "
  StrCpy $R4 "if not errorlevel 1 "
  StrCpy $R5 0
  StrCmp "$EXEDIR" "$INSTDIR" 0 copy
    StrCmp $R9 "closed" worker
    SetErrorLevel 2
    Quit
  copy:
    StrCpy $R4 ""
    StrCmp $R9 "closed" worker
    StrCpy $R2 "/S "
    StrCpy $R5 2
  worker:
  ; The folder follows _?= unquoted, so the characters that the command
  ; interpreter would read as its own are escaped.
  ${un.WordReplace} "$INSTDIR" "^" "^^" "+" $R3
  ${un.WordReplace} "$R3" "&" "^&" "+" $R3
  ${un.WordReplace} "$R3" "|" "^|" "+" $R3
  ${un.WordReplace} "$R3" "<" "^<" "+" $R3
  ${un.WordReplace} "$R3" ">" "^>" "+" $R3
  SetOutPath "$TEMP"
  ClearErrors
  ExecShell "" '"$SYSDIR\cmd.exe"' \
    '/d /q /s /c "start "" /wait "$EXEPATH" $R2${PROCEED} _?=$R3 & $R4(del /f /q "$EXEPATH" & rd "$EXEDIR")"' \
    SW_HIDE
  IfErrors 0 +3
    SetErrorLevel 1
    Quit
  SetErrorLevel $R5
  Quit
  proceed:
FunctionEnd

Section "Uninstall"
  ; Nothing may hold the folder as its current one.
  SetOutPath "$TEMP"
  ; The program may have been started since the check.
  Call un.closeRunningProgram
  ClearErrors
  Delete "${INSTALLED_PROGRAM}"
  IfErrors 0 program_deleted
    SetErrorLevel 2
    Quit
  program_deleted:
  Delete "$INSTDIR\${LIBSODIUM_NOTICE_NAME}"
  ; Where Windows runs a copy in %TEMP%, the uninstall.exe that started it
  ; may not have ended yet: while that file is still in use, try again for
  ; up to ten seconds. The running file itself is deleted once it has ended.
  StrCmp "$EXEPATH" "$INSTDIR\uninstall.exe" uninstaller_deleted
  StrCpy $0 0
  retry_uninstaller:
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    IfErrors 0 uninstaller_deleted
    IntOp $0 $0 + 1
    IntCmp $0 100 uninstaller_deleted
    Sleep 100
    Goto retry_uninstaller
  uninstaller_deleted:
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
