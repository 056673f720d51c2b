; SPDX-License-Identifier: GPL-3.0-or-later
; The setup program of Wiedhaak: installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Wiedhaak, with a Start-menu shortcut, "Openen met Wiedhaak" for .ged files, the
; folder on the user's own PATH (so that wiedhaak-cli runs from a new command prompt) and an uninstaller,
; which takes the folder off the PATH again. The user's settings under HKCU\Software\Varnolt stay when it is
; uninstalled.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.00 -DPUBLISHER=... -DSTAGE=folder -DOUTFILE=setup.exe wiedhaak-setup.nsi
; STAGE holds Wiedhaak.exe, wiedhaak-cli.exe, LEESMIJ.txt, LICENSE.txt (the GPL, shown before installing) and
; DERDEN.txt (the notices of the third-party parts the programs carry).

; A 64-bit installer for a 64-bit program.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wiedhaak"
!define PROGID "Wiedhaak.GedcomBestand"
!define DELEN_PROGID "WiedhaakDelen.GedcomBestand"

Name "Wiedhaak ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Wiedhaak"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Wiedhaak ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1043 "ProductName" "Wiedhaak"
VIAddVersionKey /LANG=1043 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1043 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1043 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1043 "FileDescription" "Installatie van Wiedhaak ${VERSION}"
VIAddVersionKey /LANG=1043 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${STAGE}\Wiedhaak.ico"
!define MUI_UNICON "${STAGE}\Wiedhaak.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Wiedhaak.exe"
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "Wiedhaak is vrije software onder de GNU General Public License, versie 3 of later:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Klik op Akkoord om de licentie te aanvaarden en Wiedhaak te installeren."
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Dutch"

; The user's own PATH lives in HKCU\Environment, as a list separated by semicolons.
!define ENVIRONMENT_KEY "Environment"

; In: $R0 a PATH, $R1 a folder. Out: $R2 the PATH without the folder (compared in any case, as Windows does),
; $R3 1 when it held it and 0 when not. Its other entries stay as they are, empty ones included.
!macro PathWithout un
Function ${un}PathWithout
    Push $R4
    Push $R5
    Push $R6
    Push $R7
    StrCpy $R2 ""
    StrCpy $R3 0
    StrCpy $R4 $R0
    StrCpy $R7 0  ; entries kept so far
    ${Do}
        ; The next entry: up to the next semicolon, or the end.
        StrCpy $R5 0
        ${Do}
            StrCpy $R6 $R4 1 $R5
            ${IfThen} $R6 == "" ${|} ${ExitDo} ${|}
            ${IfThen} $R6 == ";" ${|} ${ExitDo} ${|}
            IntOp $R5 $R5 + 1
        ${Loop}
        StrCpy $R6 $R4 $R5
        ${If} $R6 == $R1
        ${OrIf} $R6 == "$R1\"
            StrCpy $R3 1
        ${Else}
            ${If} $R7 > 0
                StrCpy $R2 "$R2;"
            ${EndIf}
            StrCpy $R2 "$R2$R6"
            IntOp $R7 $R7 + 1
        ${EndIf}
        ; Past the semicolon; at the end of the list, done.
        StrCpy $R6 $R4 1 $R5
        ${IfThen} $R6 == "" ${|} ${ExitDo} ${|}
        IntOp $R5 $R5 + 1
        StrCpy $R4 $R4 "" $R5
    ${Loop}
    Pop $R7
    Pop $R6
    Pop $R5
    Pop $R4
FunctionEnd
!macroend
!insertmacro PathWithout ""
!insertmacro PathWithout "un."

; Reads the user's PATH into $R0. Sets the error flag when there is one the setup cannot read whole (longer
; than its strings hold): it is then left as it is. $R0 is empty when the user has none.
!macro ReadUserPath un
Function ${un}ReadUserPath
    ClearErrors
    ReadRegStr $R0 HKCU "${ENVIRONMENT_KEY}" "Path"
    ${If} ${Errors}
        ; No value, or one too long to read: only a value that is not there may be written.
        StrCpy $R0 ""
        ClearErrors
        StrCpy $R5 0
        ${Do}
            EnumRegValue $R6 HKCU "${ENVIRONMENT_KEY}" $R5
            ${If} ${Errors}
            ${OrIf} $R6 == ""
                ClearErrors
                ${ExitDo}
            ${EndIf}
            ${If} $R6 == "Path"
                SetErrors
                ${ExitDo}
            ${EndIf}
            IntOp $R5 $R5 + 1
        ${Loop}
    ${Else}
        StrLen $R5 $R0
        IntOp $R5 $R5 + 2
        ${If} $R5 >= ${NSIS_MAX_STRLEN}
            SetErrors
        ${EndIf}
    ${EndIf}
FunctionEnd
!macroend
!insertmacro ReadUserPath ""
!insertmacro ReadUserPath "un."

Section "Wiedhaak"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    SetOverwrite on
    File "${STAGE}\Wiedhaak.exe"
    File "${STAGE}\wiedhaak-cli.exe"
    File "${STAGE}\WiedhaakDelen.exe"
    File "${STAGE}\LEESMIJ.txt"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\DERDEN.txt"
    WriteUninstaller "$INSTDIR\Verwijderen.exe"

    CreateShortCut "$SMPROGRAMS\Wiedhaak.lnk" "$INSTDIR\Wiedhaak.exe" "" "$INSTDIR\Wiedhaak.exe" 0
    CreateShortCut "$SMPROGRAMS\Wiedhaak Delen.lnk" "$INSTDIR\WiedhaakDelen.exe" "" "$INSTDIR\WiedhaakDelen.exe" 0

    ; .ged files: Wiedhaak among the programs to open them with; the default program only when there is none.
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "GEDCOM-bestand"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\Wiedhaak.exe",0'
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open" "" "Openen met Wiedhaak"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\Wiedhaak.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\.ged\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "Software\Classes\Applications\Wiedhaak.exe" "FriendlyAppName" "Wiedhaak"
    WriteRegStr HKCU "Software\Classes\Applications\Wiedhaak.exe\SupportedTypes" ".ged" ""
    WriteRegStr HKCU "Software\Classes\Applications\Wiedhaak.exe\shell\open\command" "" '"$INSTDIR\Wiedhaak.exe" "%1"'
    ; Wiedhaak Delen among the programs to open .ged files with, never their default.
    WriteRegStr HKCU "Software\Classes\${DELEN_PROGID}" "" "GEDCOM-bestand"
    WriteRegStr HKCU "Software\Classes\${DELEN_PROGID}\DefaultIcon" "" '"$INSTDIR\WiedhaakDelen.exe",0'
    WriteRegStr HKCU "Software\Classes\${DELEN_PROGID}\shell\open" "" "Openen met Wiedhaak Delen"
    WriteRegStr HKCU "Software\Classes\${DELEN_PROGID}\shell\open\command" "" '"$INSTDIR\WiedhaakDelen.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\.ged\OpenWithProgids" "${DELEN_PROGID}" ""
    WriteRegStr HKCU "Software\Classes\Applications\WiedhaakDelen.exe" "FriendlyAppName" "Wiedhaak Delen"
    WriteRegStr HKCU "Software\Classes\Applications\WiedhaakDelen.exe\SupportedTypes" ".ged" ""
    WriteRegStr HKCU "Software\Classes\Applications\WiedhaakDelen.exe\shell\open\command" "" '"$INSTDIR\WiedhaakDelen.exe" "%1"'
    ReadRegStr $0 HKCR ".ged" ""
    ${If} $0 == ""
    ${OrIf} $0 == "${PROGID}"
        WriteRegStr HKCU "Software\Classes\.ged" "" "${PROGID}"
    ${EndIf}
    ; Tells Explorer that the file types changed (SHCNE_ASSOCCHANGED).
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; The folder on the user's PATH, once, after what is there.
    Call ReadUserPath
    ${If} ${Errors}
        DetailPrint "Het PATH van de gebruiker is te lang om aan te vullen; wiedhaak-cli staat er niet in."
    ${Else}
        StrCpy $R1 "$INSTDIR"
        Call PathWithout
        ${If} $R3 == 0
            StrLen $R5 "$R0;$INSTDIR"
            ${If} $R5 >= ${NSIS_MAX_STRLEN}
                DetailPrint "Het PATH van de gebruiker is te lang om aan te vullen; wiedhaak-cli staat er niet in."
            ${Else}
                ${If} $R0 == ""
                    WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$INSTDIR"
                ${Else}
                    StrCpy $R6 $R0 1 -1
                    ${If} $R6 == ";"
                        WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$R0$INSTDIR"
                    ${Else}
                        WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$R0;$INSTDIR"
                    ${EndIf}
                ${EndIf}
                ; New command prompts see it.
                SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
            ${EndIf}
        ${EndIf}
    ${EndIf}

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Wiedhaak"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\Wiedhaak.exe",0'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Verwijderen.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Verwijderen.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$INSTDIR\Wiedhaak.exe"
    Delete "$INSTDIR\wiedhaak-cli.exe"
    Delete "$INSTDIR\WiedhaakDelen.exe"
    Delete "$INSTDIR\LEESMIJ.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\DERDEN.txt"
    Delete "$INSTDIR\Verwijderen.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Wiedhaak.lnk"
    Delete "$SMPROGRAMS\Wiedhaak Delen.lnk"

    ReadRegStr $0 HKCU "Software\Classes\.ged" ""
    ${If} $0 == "${PROGID}"
        DeleteRegValue HKCU "Software\Classes\.ged" ""
    ${EndIf}
    DeleteRegValue HKCU "Software\Classes\.ged\OpenWithProgids" "${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.ged\OpenWithProgids" "${DELEN_PROGID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.ged\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.ged"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegKey HKCU "Software\Classes\Applications\Wiedhaak.exe"
    DeleteRegKey HKCU "Software\Classes\${DELEN_PROGID}"
    DeleteRegKey HKCU "Software\Classes\Applications\WiedhaakDelen.exe"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; The folder off the user's PATH; the rest of it as it was.
    Call un.ReadUserPath
    ${IfNot} ${Errors}
        StrCpy $R1 "$INSTDIR"
        Call un.PathWithout
        ${If} $R3 == 1
            ${If} $R2 == ""
                DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "Path"
            ${Else}
                WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$R2"
            ${EndIf}
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${EndIf}
    ${EndIf}

    ; The settings under Software\Varnolt are the user's and stay.
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
