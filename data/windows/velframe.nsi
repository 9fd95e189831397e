; The VelFrame installer: per-machine into Program Files, the 64-bit program
; on 64-bit Windows and the 32-bit one elsewhere, a Start-menu shortcut, and
; an uninstaller listed under installed apps. scripts/build-windows.sh makes it:
;   makensis -DVERSION=... -DCOMPANY=... -DEXE64=... -DEXE32=... -DICON=... -DOUTFILE=... velframe.nsi
; ICON is the program's icon (velframe.ico of the build), shown by the
; installer and the uninstaller too.
; Without EXE32 it is an installer of the 64-bit program alone, itself a
; 64-bit program (the test build makes that one: it runs where 32-bit
; programs cannot).
Unicode true
!ifndef EXE32
    Target amd64-unicode
!endif
!include "x64.nsh"
!include "LogicLib.nsh"

!define PRODUCT "VelFrame"
!define SHORTCUT "Vel 動画フレーム"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelFrame"

Name "${SHORTCUT}"
OutFile "${OUTFILE}"
!ifdef ICON
    Icon "${ICON}"
    UninstallIcon "${ICON}"
!endif
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES\${PRODUCT}"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${SHORTCUT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright(c) ${COMPANY}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
!ifdef EXE32
    ${IfNot} ${RunningX64}
        Return
    ${EndIf}
!endif
    SetRegView 64
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
FunctionEnd

Section "VelFrame"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
!ifdef EXE32
    ${If} ${RunningX64}
        File "/oname=velframe.exe" "${EXE64}"
    ${Else}
        File "/oname=velframe.exe" "${EXE32}"
    ${EndIf}
!else
    File "/oname=velframe.exe" "${EXE64}"
!endif
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\velframe.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${SHORTCUT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velframe.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
!ifdef EXE32
    ${IfNot} ${RunningX64}
        Return
    ${EndIf}
!endif
    SetRegView 64
FunctionEnd

; Each user's settings (%APPDATA%\VelFrame) stay: they are the user's files.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
    Delete "$INSTDIR\velframe.exe"
    Delete "$INSTDIR\velframe.ini"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
