; SPDX-License-Identifier: GPL-3.0-or-later
; The setup program of Wiedhaak: installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Wiedhaak, with a Start-menu shortcut, "Openen met Wiedhaak" for .ged files and an
; uninstaller. The user's settings under HKCU\Software\Varnolt stay when it is uninstalled.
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

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wiedhaak"
!define PROGID "Wiedhaak.GedcomBestand"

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

Section "Wiedhaak"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    SetOverwrite on
    File "${STAGE}\Wiedhaak.exe"
    File "${STAGE}\wiedhaak-cli.exe"
    File "${STAGE}\LEESMIJ.txt"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\DERDEN.txt"
    WriteUninstaller "$INSTDIR\Verwijderen.exe"

    CreateShortCut "$SMPROGRAMS\Wiedhaak.lnk" "$INSTDIR\Wiedhaak.exe" "" "$INSTDIR\Wiedhaak.exe" 0

    ; .ged files: Wiedhaak among the programs to open them with; the default program only when there is none.
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "GEDCOM-bestand"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\Wiedhaak.exe",0'
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open" "" "Openen met Wiedhaak"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\Wiedhaak.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\.ged\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "Software\Classes\Applications\Wiedhaak.exe" "FriendlyAppName" "Wiedhaak"
    WriteRegStr HKCU "Software\Classes\Applications\Wiedhaak.exe\SupportedTypes" ".ged" ""
    WriteRegStr HKCU "Software\Classes\Applications\Wiedhaak.exe\shell\open\command" "" '"$INSTDIR\Wiedhaak.exe" "%1"'
    ReadRegStr $0 HKCR ".ged" ""
    ${If} $0 == ""
    ${OrIf} $0 == "${PROGID}"
        WriteRegStr HKCU "Software\Classes\.ged" "" "${PROGID}"
    ${EndIf}
    ; Tells Explorer that the file types changed (SHCNE_ASSOCCHANGED).
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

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
    Delete "$INSTDIR\LEESMIJ.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\DERDEN.txt"
    Delete "$INSTDIR\Verwijderen.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Wiedhaak.lnk"

    ReadRegStr $0 HKCU "Software\Classes\.ged" ""
    ${If} $0 == "${PROGID}"
        DeleteRegValue HKCU "Software\Classes\.ged" ""
    ${EndIf}
    DeleteRegValue HKCU "Software\Classes\.ged\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.ged\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.ged"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegKey HKCU "Software\Classes\Applications\Wiedhaak.exe"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; The settings under Software\Varnolt are the user's and stay.
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
