<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Alerts</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CellRules</name>
    <message>
        <source>No Time</source>
        <translation>Keine Zeit</translation>
    </message>
</context>
<context>
    <name>CommandGuard</name>
    <message>
        <source>This Database does not permit records being added.</source>
        <translation>Diese Datenbank erlaubt nicht, Datensätze hinzuzufügen.</translation>
    </message>
    <message>
        <source>This Database does not permit records being edited.</source>
        <translation>Diese Datenbank erlaubt nicht, Datensätze zu bearbeiten.</translation>
    </message>
    <message>
        <source>This Database does not permit records being deleted.</source>
        <translation>Diese Datenbank erlaubt nicht, Datensätze zu löschen.</translation>
    </message>
    <message>
        <source>Access Temporarily Denied</source>
        <translation>Zugriff vorübergehend verweigert</translation>
    </message>
    <message>
        <source>View Only Support still in Development..</source>
        <translation>Die Nur-Lesen-Unterstützung ist noch in Entwicklung.</translation>
    </message>
    <message>
        <source>Access Denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>This database file is damaged: a copy would lose what cannot be read, so Save As and export are off. Keep the file as it is and repair it with a copy you trust.</source>
        <translation>Diese Datenbankdatei ist beschädigt: Eine Kopie verlöre, was nicht gelesen werden kann, daher sind „Speichern unter“ und der Export abgeschaltet. Bewahren Sie die Datei unverändert auf und stellen Sie sie aus einer Kopie wieder her, der Sie vertrauen.</translation>
    </message>
</context>
<context>
    <name>Corvane3LaunchWindow</name>
    <message>
        <source>No device is chosen. Choose one in the Device list, then Sync.</source>
        <translation>Es ist kein Gerät gewählt. Wählen Sie eines in der Geräteliste und dann „Synchronisieren“.</translation>
    </message>
    <message>
        <source>No handheld device is set up yet. Set one up with Sync &gt; iPhone/iPad/iPod touch Users… or Sync &gt; Android Users…, then choose it in the Device list.</source>
        <translation>Es ist noch kein Handheld eingerichtet. Richten Sie eines mit Synchronisieren &gt; iPhone/iPad/iPod-touch-Benutzer… oder Synchronisieren &gt; Android-Benutzer… ein und wählen Sie es dann in der Geräteliste.</translation>
    </message>
    <message>
        <source>Palm OS devices receive their files at their next HotSync.</source>
        <translation>Palm-OS-Geräte erhalten ihre Dateien beim nächsten HotSync.</translation>
    </message>
    <message>
        <source>Only iPhone/iPad/iPod touch and Android devices are synced from Corvane Desktop.</source>
        <translation>Corvane Desktop synchronisiert nur iPhone/iPad/iPod touch und Android-Geräte.</translation>
    </message>
</context>
<context>
    <name>DatabaseCopy</name>
    <message>
        <source>The file could not be read (code %1).</source>
        <translation>Die Datei konnte nicht gelesen werden (Code %1).</translation>
    </message>
    <message>
        <source>The file is damaged: %1</source>
        <translation>Die Datei ist beschädigt: %1</translation>
    </message>
</context>
<context>
    <name>DatabasePropertiesWindow</name>
    <message>
        <source>“%1” asks for its password before its properties are changed.</source>
        <translation>„%1“ verlangt sein Passwort, bevor seine Eigenschaften geändert werden.</translation>
    </message>
    <message>
        <source>Access Denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>This Database does not permit its properties being changed.</source>
        <translation>Diese Datenbank erlaubt nicht, ihre Eigenschaften zu ändern.</translation>
    </message>
</context>
<context>
    <name>DatabaseTableModel</name>
    <message>
        <source>[enciphered]</source>
        <translation>[verschlüsselt]</translation>
    </message>
</context>
<context>
    <name>DiffText</name>
    <message>
        <source>Record %1</source>
        <translation>Datensatz %1</translation>
    </message>
</context>
<context>
    <name>DocumentDatabase</name>
    <message>
        <source>This cannot be done here.</source>
        <translation>Das ist hier nicht möglich.</translation>
    </message>
    <message>
        <source>This database file is damaged, so it was opened read-only; it is never saved over.</source>
        <translation>Diese Datenbankdatei ist beschädigt und wurde daher schreibgeschützt geöffnet; sie wird nie überschrieben.</translation>
    </message>
    <message>
        <source>The records of this database are enciphered whole; records are imported only with the encryption password, so that none is stored in clear beside them.</source>
        <translation>Die Datensätze dieser Datenbank sind vollständig verschlüsselt; Datensätze werden nur mit dem Verschlüsselungspasswort importiert, damit keiner unverschlüsselt neben ihnen gespeichert wird.</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Die Datei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The text holds characters that a database cannot store.</source>
        <translation>Der Text enthält Zeichen, die eine Datenbank nicht speichern kann.</translation>
    </message>
    <message>
        <source>The file check found it damaged: %1</source>
        <translation>Die Dateiprüfung hat sie als beschädigt erkannt: %1</translation>
    </message>
</context>
<context>
    <name>DocumentOpener</name>
    <message>
        <source>The file cannot be opened for reading.</source>
        <translation>Die Datei kann nicht zum Lesen geöffnet werden.</translation>
    </message>
    <message>
        <source>The selected file is not a Corvane database file.</source>
        <translation>Die gewählte Datei ist keine Corvane-Datenbankdatei.</translation>
    </message>
    <message>
        <source>The file cannot be read (error %1).</source>
        <translation>Die Datei kann nicht gelesen werden (Fehler %1).</translation>
    </message>
    <message>
        <source>This Database does not permit being opened directly.</source>
        <translation>Diese Datenbank erlaubt nicht, direkt geöffnet zu werden.</translation>
    </message>
    <message>
        <source>You must enter the correct password to continue.</source>
        <translation>Sie müssen das richtige Passwort eingeben, um fortzufahren.</translation>
    </message>
</context>
<context>
    <name>DocumentTransfer</name>
    <message>
        <source>Some records could not be read.</source>
        <translation>Einige Datensätze konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file cannot be opened for reading.</source>
        <translation>Die Datei kann nicht zum Lesen geöffnet werden.</translation>
    </message>
    <message>
        <source>The text could not be imported (%1).</source>
        <translation>Der Text konnte nicht importiert werden (%1).</translation>
    </message>
    <message>
        <source>The text could not be imported.</source>
        <translation>Der Text konnte nicht importiert werden.</translation>
    </message>
</context>
<context>
    <name>FieldReferenceBox</name>
    <message>
        <source>%1 (field %2)</source>
        <translation>%1 (Feld %2)</translation>
    </message>
    <message>
        <source>Link field</source>
        <translation>Link-Feld</translation>
    </message>
    <message>
        <source>Text, Note, DB Popup or Conditional field</source>
        <translation>Feld vom Typ Text, Note, DB Popup oder Conditional</translation>
    </message>
    <message>
        <source>Linked field</source>
        <translation>Linked-Feld</translation>
    </message>
</context>
<context>
    <name>FindCommands</name>
    <message>
        <source>This Database does not have a quick search field defined.  Please define a quick search field before using this search box, or consider using the Find button to search any or all fields.</source>
        <translation>Für diese Datenbank ist kein Schnellsuchfeld festgelegt. Legen Sie ein Schnellsuchfeld fest, bevor Sie dieses Suchfeld benutzen, oder suchen Sie mit der Schaltfläche „Suchen“ in einem oder allen Feldern.</translation>
    </message>
</context>
<context>
    <name>ImportPreviewDialog</name>
    <message>
        <source>comma</source>
        <translation>Komma</translation>
    </message>
    <message>
        <source>tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>semicolon</source>
        <translation>Semikolon</translation>
    </message>
</context>
<context>
    <name>ImportReportAlert</name>
    <message>
        <source>1 record was imported</source>
        <translation>1 Datensatz wurde importiert</translation>
    </message>
    <message>
        <source>, but the text held values that could not be kept as written:</source>
        <translation>, aber der Text enthielt Werte, die nicht wie geschrieben übernommen werden konnten:</translation>
    </message>
    <message>
        <source>
… and %1 more (Show Details).</source>
        <translation>
… und %1 weitere (Details zeigen).</translation>
    </message>
    <message>
        <source>Not every value was imported as written</source>
        <translation>Nicht alle Werte wurden wie geschrieben importiert</translation>
    </message>
    <message numerus="yes">
        <source>%n records were imported</source>
        <translation>
            <numerusform>%n Datensatz wurde importiert</numerusform>
            <numerusform>%n Datensätze wurden importiert</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>This database</source>
        <translation>Diese Datenbank</translation>
    </message>
    <message>
        <source>%1 asks for its password before it is opened.</source>
        <translation>%1 verlangt das Passwort, bevor sie geöffnet wird.</translation>
    </message>
    <message>
        <source>%1 asks for its password before records are added.</source>
        <translation>%1 verlangt das Passwort, bevor Datensätze hinzugefügt werden.</translation>
    </message>
    <message>
        <source>%1 asks for its password before records are edited.</source>
        <translation>%1 verlangt das Passwort, bevor Datensätze bearbeitet werden.</translation>
    </message>
    <message>
        <source>%1 asks for its password before records are deleted.</source>
        <translation>%1 verlangt das Passwort, bevor Datensätze gelöscht werden.</translation>
    </message>
    <message>
        <source>%1 holds enciphered records. Enter its encryption password to show and change them, or open it locked: enciphered values are then marked and cannot be changed.</source>
        <translation>%1 enthält verschlüsselte Datensätze. Geben Sie das Verschlüsselungspasswort ein, um sie zu zeigen und zu ändern, oder öffnen Sie die Datenbank gesperrt: Verschlüsselte Werte sind dann gekennzeichnet und können nicht geändert werden.</translation>
    </message>
</context>
<context>
    <name>PropertiesFieldTypes</name>
    <message>
        <source>today when created</source>
        <translation>heute beim Anlegen</translation>
    </message>
    <message>
        <source>today when saved</source>
        <translation>heute beim Speichern</translation>
    </message>
    <message>
        <source>today when opened</source>
        <translation>heute beim Öffnen</translation>
    </message>
    <message>
        <source>now when created</source>
        <translation>jetzt beim Anlegen</translation>
    </message>
    <message>
        <source>now when saved</source>
        <translation>jetzt beim Speichern</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>default: previous %1</source>
        <translation>Vorgabe: %1 des vorigen Datensatzes</translation>
    </message>
    <message>
        <source>default: %1</source>
        <translation>Vorgabe: %1</translation>
    </message>
</context>
<context>
    <name>PropertiesFieldsPage</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RecordFormPopupMenus</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Next Week</source>
        <translation>Nächste Woche</translation>
    </message>
    <message>
        <source>No Date</source>
        <translation>Kein Datum</translation>
    </message>
    <message>
        <source>No Value</source>
        <translation>Kein Wert</translation>
    </message>
    <message>
        <source>Edit Popup List..</source>
        <translation>Auswahlliste bearbeiten…</translation>
    </message>
</context>
<context>
    <name>RecordFormRow</name>
    <message>
        <source>This field is enciphered in this record.</source>
        <translation>Dieses Feld ist in diesem Datensatz verschlüsselt.</translation>
    </message>
    <message>
        <source>Open the record this one is linked to</source>
        <translation>Den Datensatz öffnen, mit dem dieser verknüpft ist</translation>
    </message>
    <message>
        <source>Open the linked records</source>
        <translation>Die verknüpften Datensätze öffnen</translation>
    </message>
    <message>
        <source>%1 choices</source>
        <translation>Auswahl für %1</translation>
    </message>
</context>
<context>
    <name>SortPanel</name>
    <message>
        <source>No field</source>
        <translation>Kein Feld</translation>
    </message>
</context>
<context>
    <name>SyncSessionWindow</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
</context>
<context>
    <name>TablePrinter</name>
    <message>
        <source>%1   Page %2</source>
        <translation>%1   Seite %2</translation>
    </message>
</context>
<context>
    <name>TransferCommands</name>
    <message>
        <source>Tab-delimited text (*.tab *.TAB *.TXT *.txt)</source>
        <translation>Text mit Tabulatoren getrennt (*.tab *.TAB *.TXT *.txt)</translation>
    </message>
    <message>
        <source>Comma-delimited text (*.csv *.CSV *.TXT *.txt)</source>
        <translation>Text mit Kommas getrennt (*.csv *.CSV *.TXT *.txt)</translation>
    </message>
    <message>
        <source>Text (*.TXT *.txt)</source>
        <translation>Text (*.TXT *.txt)</translation>
    </message>
</context>
<context>
    <name>UnmappableQuestion</name>
    <message>
        <source>1 character that Windows-1252 cannot hold, on </source>
        <translation>1 Zeichen, das Windows-1252 nicht darstellen kann, in </translation>
    </message>
    <message>
        <source>line %1 (%2)</source>
        <translation>Zeile %1 (%2)</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weiteren</translation>
    </message>
    <message>
        <source>“%1” holds %2.

Replace each of them with “%3” and import, or stop the import?</source>
        <translation>„%1“ enthält %2.

Jedes davon durch „%3“ ersetzen und importieren, oder den Import abbrechen?</translation>
    </message>
    <message>
        <source>Characters the handheld cannot show</source>
        <translation>Zeichen, die das Handheld nicht anzeigen kann</translation>
    </message>
    <message>
        <source>Replace with “%1”</source>
        <translation>Durch „%1“ ersetzen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>%n characters that Windows-1252 cannot hold, on </source>
        <translation>
            <numerusform>%n Zeichen, das Windows-1252 nicht darstellen kann, in </numerusform>
            <numerusform>%n Zeichen, die Windows-1252 nicht darstellen kann, in </numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WidgetAlerts</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WindowTitles</name>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>not saved</source>
        <translation>nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>corvane::app::ConflictReviewWindow</name>
    <message>
        <source>Take All of &amp;This Copy</source>
        <translation>Alles aus &amp;dieser Kopie übernehmen</translation>
    </message>
    <message>
        <source>Take All of the &amp;Other Copy</source>
        <translation>Alles aus der a&amp;nderen Kopie übernehmen</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Conflicts in %1</source>
        <translation>Konflikte in %1</translation>
    </message>
    <message>
        <source>&amp;Records changed in both copies:</source>
        <translation>In beiden Kopien geänderte Daten&amp;sätze:</translation>
    </message>
    <message>
        <source>Records changed in both copies</source>
        <translation>In beiden Kopien geänderte Datensätze</translation>
    </message>
    <message>
        <source>&amp;Fields of the selected record:</source>
        <translation>&amp;Felder des gewählten Datensatzes:</translation>
    </message>
    <message>
        <source>Both versions, field by field</source>
        <translation>Beide Versionen, Feld für Feld</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Every field as the open document holds it (%1)</source>
        <translation>Jedes Feld so, wie es das geöffnete Dokument enthält (%1)</translation>
    </message>
    <message>
        <source>Every field as the other copy holds it (%1)</source>
        <translation>Jedes Feld so, wie es die andere Kopie enthält (%1)</translation>
    </message>
    <message>
        <source>What applying does</source>
        <translation>Was „Anwenden“ bewirkt</translation>
    </message>
    <message>
        <source>The two copies differ in this field</source>
        <translation>Die beiden Kopien unterscheiden sich in diesem Feld</translation>
    </message>
    <message>
        <source>No records were changed in both copies within the same minute.</source>
        <translation>In beiden Kopien wurden keine Datensätze in derselben Minute geändert.</translation>
    </message>
    <message>
        <source>Apply takes the version of %1.</source>
        <translation>„Anwenden“ übernimmt die Version „%1“.</translation>
    </message>
    <message>
        <source>Apply keeps the version of %1.</source>
        <translation>„Anwenden“ behält die Version „%1“.</translation>
    </message>
    <message>
        <source>Apply takes 1 field from %1.</source>
        <translation>„Anwenden“ übernimmt 1 Feld aus „%1“.</translation>
    </message>
    <message>
        <source>Apply takes %1 fields from %2.</source>
        <translation>„Anwenden“ übernimmt %1 Felder aus „%2“.</translation>
    </message>
    <message>
        <source>The record is stamped now, so the next sync carries it to the other copy.</source>
        <translation>Der Datensatz erhält jetzt einen neuen Zeitstempel, damit die nächste Synchronisierung ihn in die andere Kopie überträgt.</translation>
    </message>
    <message>
        <source>Settle Conflict</source>
        <translation>Konflikt lösen</translation>
    </message>
    <message>
        <source>The conflict was not settled.</source>
        <translation>Der Konflikt wurde nicht gelöst.</translation>
    </message>
</context>
<context>
    <name>corvane::app::ConnectWindow</name>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Connect to iPhone/iPad/iPod touch</source>
        <translation>Mit iPhone/iPad/iPod touch verbinden</translation>
    </message>
    <message>
        <source>Enter the address that Corvane&apos;s Wayfold screen on your iPhone/iPad/iPod touch shows, for example http://192.168.1.20:8080:</source>
        <translation>Geben Sie die Adresse ein, die der Wayfold-Bildschirm von Corvane auf Ihrem iPhone/iPad/iPod touch zeigt, zum Beispiel http://192.168.1.20:8080:</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <source>Connecting to %1…</source>
        <translation>Verbindung mit %1 wird hergestellt…</translation>
    </message>
    <message>
        <source>Could not connect to the iPhone/iPad/iPod touch</source>
        <translation>Keine Verbindung mit dem iPhone/iPad/iPod touch möglich</translation>
    </message>
    <message>
        <source>The device did not respond at the address given.</source>
        <translation>Das Gerät hat unter der angegebenen Adresse nicht geantwortet.</translation>
    </message>
    <message>
        <source>No partnership with %1</source>
        <translation>Keine Partnerschaft mit %1</translation>
    </message>
    <message>
        <source>Device ID does not have an active partnership.  Please create one now</source>
        <translation>Für diese Geräte-ID besteht keine aktive Partnerschaft. Bitte richten Sie jetzt eine ein.</translation>
    </message>
</context>
<context>
    <name>corvane::app::Corvane3Application</name>
    <message>
        <source>Could not open the file.</source>
        <translation>Die Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>There is no file at %1.</source>
        <translation>Unter %1 gibt es keine Datei.</translation>
    </message>
    <message>
        <source>Not a Corvane database file.</source>
        <translation>Keine Corvane-Datenbankdatei.</translation>
    </message>
    <message>
        <source>The selected file is not a Corvane database file.</source>
        <translation>Die gewählte Datei ist keine Corvane-Datenbankdatei.</translation>
    </message>
    <message>
        <source>Access Denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Password Value Incorrect</source>
        <translation>Passwort falsch</translation>
    </message>
    <message>
        <source>The file check found 1 problem:
</source>
        <translation>Die Dateiprüfung hat 1 Problem gefunden:
</translation>
    </message>
    <message numerus="yes">
        <source>The file check found %n problems:
</source>
        <translation>
            <numerusform>Die Dateiprüfung hat %n Problem gefunden:
</numerusform>
            <numerusform>Die Dateiprüfung hat %n Probleme gefunden:
</numerusform>
        </translation>
    </message>
    <message>
        <source>… and %1 more (see the details).
</source>
        <translation>… und %1 weitere (siehe Details).
</translation>
    </message>
    <message>
        <source>
The database was opened read-only: its records cannot be changed, and it is never saved over. Save As and export are off too, because a copy would lose what cannot be read.</source>
        <translation>
Die Datenbank wurde schreibgeschützt geöffnet: Ihre Datensätze können nicht geändert werden, und sie wird nie überschrieben. Auch „Speichern unter“ und der Export sind abgeschaltet, weil eine Kopie verlöre, was nicht gelesen werden kann.</translation>
    </message>
    <message>
        <source>This database file is damaged.</source>
        <translation>Diese Datenbankdatei ist beschädigt.</translation>
    </message>
    <message>
        <source>Open a Corvane database</source>
        <translation>Corvane-Datenbank öffnen</translation>
    </message>
    <message>
        <source>Corvane databases (*.pdb *.PDB);;All files (*)</source>
        <translation>Corvane-Datenbanken (*.pdb *.PDB);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Documentation File Missing.</source>
        <translation>Dokumentationsdatei fehlt.</translation>
    </message>
    <message>
        <source>Please check the Vesk Software website for the latest documentation for this program.</source>
        <translation>Die aktuelle Dokumentation dieses Programms finden Sie auf der Website von Vesk Software.</translation>
    </message>
    <message>
        <source>About Corvane Desktop</source>
        <translation>Über Corvane Desktop</translation>
    </message>
    <message>
        <source>&lt;b&gt;Corvane Desktop %1&lt;/b&gt;&lt;p&gt;The desktop companion of Corvane: open, browse and edit handheld databases.&lt;/p&gt;</source>
        <translation>&lt;b&gt;Corvane Desktop %1&lt;/b&gt;&lt;p&gt;Der Desktop-Begleiter von Corvane: Handheld-Datenbanken öffnen, durchsehen und bearbeiten.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation>Keine zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Menü leeren</translation>
    </message>
    <message>
        <source>A synchronization is in progress.</source>
        <translation>Eine Synchronisierung läuft.</translation>
    </message>
    <message>
        <source>Quitting now cancels it: the database being transferred keeps its last complete copy and the remaining databases are not synchronized.  Quit anyway?</source>
        <translation>Beenden bricht sie ab: Die gerade übertragene Datenbank behält ihre letzte vollständige Kopie, und die übrigen Datenbanken werden nicht synchronisiert. Trotzdem beenden?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>1 document</source>
        <translation>1 Dokument</translation>
    </message>
    <message numerus="yes">
        <source>%n documents</source>
        <translation>
            <numerusform>%n Dokument</numerusform>
            <numerusform>%n Dokumente</numerusform>
        </translation>
    </message>
    <message>
        <source>You have %1 with unsaved changes. Do you want to review these changes before quitting?</source>
        <translation>Sie haben %1 mit ungesicherten Änderungen. Möchten Sie diese Änderungen vor dem Beenden prüfen?</translation>
    </message>
    <message>
        <source>If you do not review your documents, all your changes will be lost.</source>
        <translation>Wenn Sie Ihre Dokumente nicht prüfen, gehen alle Ihre Änderungen verloren.</translation>
    </message>
    <message>
        <source>Review Changes?</source>
        <translation>Änderungen prüfen?</translation>
    </message>
    <message>
        <source>Discard Changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Pr&amp;eferences…</source>
        <translation>&amp;Einstellungen…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Neue Datenbank</translation>
    </message>
</context>
<context>
    <name>corvane::app::Corvane3DatabaseWindow</name>
    <message>
        <source>&amp;New Record</source>
        <translation>&amp;Neuer Datensatz</translation>
    </message>
    <message>
        <source>New record</source>
        <translation>Neuer Datensatz</translation>
    </message>
    <message>
        <source>Add a record (Ctrl+N)</source>
        <translation>Einen Datensatz hinzufügen (Strg+N)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Datensatz löschen</translation>
    </message>
    <message>
        <source>Delete the selected record (Del)</source>
        <translation>Den gewählten Datensatz löschen (Entf)</translation>
    </message>
    <message>
        <source>&amp;View:</source>
        <translation>&amp;Ansicht:</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>S&amp;ort…</source>
        <translation>S&amp;ortieren…</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>F&amp;ind…</source>
        <translation>S&amp;uchen…</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Quick Search</source>
        <translation>Schnellsuche</translation>
    </message>
    <message>
        <source>Quick search</source>
        <translation>Schnellsuche</translation>
    </message>
    <message>
        <source>Record count</source>
        <translation>Anzahl der Datensätze</translation>
    </message>
    <message>
        <source>File location</source>
        <translation>Speicherort</translation>
    </message>
    <message>
        <source>Edit Cell</source>
        <translation>Zelle bearbeiten</translation>
    </message>
    <message>
        <source>The file was removed from the disk; Save writes it again.</source>
        <translation>Die Datei wurde vom Datenträger entfernt; „Speichern“ schreibt sie neu.</translation>
    </message>
    <message>
        <source>The value was not stored.</source>
        <translation>Der Wert wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Show &amp;Launch Window</source>
        <translation>&amp;Startfenster zeigen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>&amp;Install to Handheld…</source>
        <translation>Auf Handheld &amp;installieren…</translation>
    </message>
    <message>
        <source>I&amp;mport</source>
        <translation>I&amp;mportieren</translation>
    </message>
    <message>
        <source>Comma-Delimited File…</source>
        <translation>Datei mit Kommas als Trennzeichen…</translation>
    </message>
    <message>
        <source>Tab-Delimited File…</source>
        <translation>Datei mit Tabulatoren als Trennzeichen…</translation>
    </message>
    <message>
        <source>File with the Preferred Delimiter…</source>
        <translation>Datei mit dem bevorzugten Trennzeichen…</translation>
    </message>
    <message>
        <source>&amp;New Database from</source>
        <translation>&amp;Neue Datenbank aus</translation>
    </message>
    <message>
        <source>E&amp;xport</source>
        <translation>E&amp;xportieren</translation>
    </message>
    <message>
        <source>Print Pre&amp;view…</source>
        <translation>Druck&amp;vorschau…</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Drucken…</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Edit Cell</source>
        <translation>Zelle &amp;bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Suchen…</translation>
    </message>
    <message>
        <source>Find &amp;Again</source>
        <translation>&amp;Nochmals suchen</translation>
    </message>
    <message>
        <source>&amp;Quick Search</source>
        <translation>S&amp;chnellsuche</translation>
    </message>
    <message>
        <source>&amp;Records</source>
        <translation>Daten&amp;sätze</translation>
    </message>
    <message>
        <source>&amp;Open Record…</source>
        <translation>Datensatz ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Show &amp;All Records</source>
        <translation>Alle Datensätze &amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;Delete Record</source>
        <translation>Datensatz &amp;löschen</translation>
    </message>
    <message>
        <source>Database &amp;Properties…</source>
        <translation>Datenbank&amp;eigenschaften…</translation>
    </message>
    <message>
        <source>&amp;Sort…</source>
        <translation>&amp;Sortieren…</translation>
    </message>
    <message>
        <source>Re&amp;calculate All Records</source>
        <translation>Alle Datensätze neu &amp;berechnen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Minimize</source>
        <translation>&amp;Minimieren</translation>
    </message>
    <message>
        <source>&amp;Launch Window</source>
        <translation>&amp;Startfenster</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Corvane Desktop &amp;Help</source>
        <translation>&amp;Hilfe zu Corvane Desktop</translation>
    </message>
    <message>
        <source>&amp;About Corvane Desktop</source>
        <translation>Ü&amp;ber Corvane Desktop</translation>
    </message>
    <message>
        <source>1 record</source>
        <translation>1 Datensatz</translation>
    </message>
    <message numerus="yes">
        <source>%n records</source>
        <translation>
            <numerusform>%n Datensatz</numerusform>
            <numerusform>%n Datensätze</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of 1 record shown</source>
        <translation>%1 von 1 Datensatz gezeigt</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n records shown</source>
        <translation>
            <numerusform>%1 von %n Datensatz gezeigt</numerusform>
            <numerusform>%1 von %n Datensätzen gezeigt</numerusform>
        </translation>
    </message>
    <message>
        <source>Damaged file: read-only</source>
        <translation>Beschädigte Datei: schreibgeschützt</translation>
    </message>
    <message>
        <source>The database named &quot;%1&quot; has unsaved changes.  Do you wish to save the database?</source>
        <translation>Die Datenbank „%1“ hat ungesicherte Änderungen. Möchten Sie die Datenbank speichern?</translation>
    </message>
    <message>
        <source>If you do not save before closing, all changes will be lost.</source>
        <translation>Wenn Sie vor dem Schließen nicht speichern, gehen alle Änderungen verloren.</translation>
    </message>
    <message>
        <source>Save Database</source>
        <translation>Datenbank speichern</translation>
    </message>
    <message>
        <source>Discard Changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The database file was removed.</source>
        <translation>Die Datenbankdatei wurde entfernt.</translation>
    </message>
    <message>
        <source>New &amp;Database</source>
        <translation>Neue D&amp;atenbank</translation>
    </message>
    <message>
        <source>&amp;History…</source>
        <translation>Ver&amp;lauf…</translation>
    </message>
    <message>
        <source>Review Con&amp;flicts with Another Copy…</source>
        <translation>&amp;Konflikte mit einer anderen Kopie prüfen…</translation>
    </message>
    <message>
        <source>Not saved yet</source>
        <translation>Noch nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>corvane::app::Corvane3LaunchWindow</name>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>S&amp;ync</source>
        <translation>S&amp;ynchronisieren</translation>
    </message>
    <message>
        <source>&amp;Users…</source>
        <translation>Ben&amp;utzer…</translation>
    </message>
    <message>
        <source>Corvane Desktop</source>
        <translation>Corvane Desktop</translation>
    </message>
    <message>
        <source>Choose a database to open</source>
        <translation>Wählen Sie eine Datenbank zum Öffnen</translation>
    </message>
    <message>
        <source>&amp;Device:</source>
        <translation>&amp;Gerät:</translation>
    </message>
    <message>
        <source>Handheld device</source>
        <translation>Handheld</translation>
    </message>
    <message>
        <source>Sync the selected device</source>
        <translation>Das gewählte Gerät synchronisieren</translation>
    </message>
    <message>
        <source>The users of the selected kind of device</source>
        <translation>Die Benutzer der gewählten Geräteart</translation>
    </message>
    <message>
        <source>Database files</source>
        <translation>Datenbankdateien</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>Du&amp;rchsuchen…</translation>
    </message>
    <message>
        <source>Browse for a database file</source>
        <translation>Nach einer Datenbankdatei suchen</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>&amp;Einstellungen…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Open the selected database</source>
        <translation>Die gewählte Datenbank öffnen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;New Database from</source>
        <translation>&amp;Neue Datenbank aus</translation>
    </message>
    <message>
        <source>Comma-Delimited File…</source>
        <translation>Datei mit Kommas als Trennzeichen…</translation>
    </message>
    <message>
        <source>Tab-Delimited File…</source>
        <translation>Datei mit Tabulatoren als Trennzeichen…</translation>
    </message>
    <message>
        <source>Re&amp;scan</source>
        <translation>Neu ein&amp;lesen</translation>
    </message>
    <message>
        <source>&amp;Sync</source>
        <translation>&amp;Synchronisieren</translation>
    </message>
    <message>
        <source>&amp;Sync Selected Device</source>
        <translation>Gewähltes Gerät &amp;synchronisieren</translation>
    </message>
    <message>
        <source>&amp;iPhone/iPad/iPod touch Users…</source>
        <translation>&amp;iPhone/iPad/iPod-touch-Benutzer…</translation>
    </message>
    <message>
        <source>&amp;Android Users…</source>
        <translation>&amp;Android-Benutzer…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Corvane Desktop &amp;Help</source>
        <translation>&amp;Hilfe zu Corvane Desktop</translation>
    </message>
    <message>
        <source>&amp;About Corvane Desktop</source>
        <translation>Ü&amp;ber Corvane Desktop</translation>
    </message>
    <message>
        <source>No handheld devices are set up yet. Use Browse to open any database file, or drop one onto this window.</source>
        <translation>Es sind noch keine Handhelds eingerichtet. Öffnen Sie mit „Durchsuchen“ eine beliebige Datenbankdatei oder ziehen Sie eine auf dieses Fenster.</translation>
    </message>
    <message>
        <source>The folder of this device does not exist yet: %1</source>
        <translation>Der Ordner dieses Geräts existiert noch nicht: %1</translation>
    </message>
    <message>
        <source>There are no database files in %1.</source>
        <translation>In %1 gibt es keine Datenbankdateien.</translation>
    </message>
    <message>
        <source>Nothing to Sync</source>
        <translation>Nichts zu synchronisieren</translation>
    </message>
    <message>
        <source>&amp;New Database</source>
        <translation>&amp;Neue Datenbank</translation>
    </message>
    <message>
        <source>An empty database: add its fields in the Database Properties window</source>
        <translation>Eine leere Datenbank: Fügen Sie ihre Felder im Fenster „Datenbankeigenschaften“ hinzu</translation>
    </message>
    <message>
        <source>New &amp;Database</source>
        <translation>Neue D&amp;atenbank</translation>
    </message>
    <message>
        <source>&amp;Preview Selected Device…</source>
        <translation>&amp;Vorschau für gewähltes Gerät…</translation>
    </message>
    <message>
        <source>Nothing to Preview</source>
        <translation>Keine Vorschau möglich</translation>
    </message>
</context>
<context>
    <name>corvane::app::DatabaseListModel</name>
    <message>
        <source>database name</source>
        <translation>Datenbankname</translation>
    </message>
    <message>
        <source>number of records</source>
        <translation>Anzahl der Datensätze</translation>
    </message>
    <message>
        <source>date modified</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>path and file name</source>
        <translation>Pfad und Dateiname</translation>
    </message>
    <message>
        <source>Database Name</source>
        <translation>Datenbankname</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Geändert am</translation>
    </message>
    <message>
        <source>Path and File Name</source>
        <translation>Pfad und Dateiname</translation>
    </message>
</context>
<context>
    <name>corvane::app::DatabasePropertiesWindow</name>
    <message>
        <source>Database Properties – %1</source>
        <translation>Datenbankeigenschaften – %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 rückgängig machen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
    <message>
        <source>&amp;Fields</source>
        <translation>&amp;Felder</translation>
    </message>
    <message>
        <source>&amp;Views</source>
        <translation>&amp;Ansichten</translation>
    </message>
    <message>
        <source>&amp;Protection</source>
        <translation>&amp;Schutz</translation>
    </message>
</context>
<context>
    <name>corvane::app::DatabaseTable</name>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>This value cannot be changed.</source>
        <translation>Dieser Wert kann nicht geändert werden.</translation>
    </message>
</context>
<context>
    <name>corvane::app::DateTimeControl</name>
    <message>
        <source>Has a value</source>
        <translation>Hat einen Wert</translation>
    </message>
    <message>
        <source>Whether the field has a value</source>
        <translation>Ob das Feld einen Wert hat</translation>
    </message>
    <message>
        <source>No Date</source>
        <translation>Kein Datum</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>No Time</source>
        <translation>Keine Zeit</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
</context>
<context>
    <name>corvane::app::FieldDialog</name>
    <message>
        <source>Add Field</source>
        <translation>Feld hinzufügen</translation>
    </message>
    <message>
        <source>Change Type of “%1”</source>
        <translation>Typ von „%1“ ändern</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>New type:</source>
        <translation>Neuer Typ:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
</context>
<context>
    <name>corvane::app::FieldReferenceBox</name>
    <message>
        <source>a database in this folder, or its name</source>
        <translation>eine Datenbank in diesem Ordner oder ihr Name</translation>
    </message>
    <message>
        <source>field </source>
        <translation>Feld </translation>
    </message>
    <message>
        <source>Through Link field:</source>
        <translation>Über das Link-Feld:</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Datenbank:</translation>
    </message>
    <message>
        <source>Field:</source>
        <translation>Feld:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Child database:</source>
        <translation>Untergeordnete Datenbank:</translation>
    </message>
    <message>
        <source>Parent database:</source>
        <translation>Übergeordnete Datenbank:</translation>
    </message>
    <message>
        <source>Its Link field:</source>
        <translation>Deren Link-Feld:</translation>
    </message>
    <message>
        <source>Values of field:</source>
        <translation>Werte des Felds:</translation>
    </message>
    <message>
        <source>Its Linked field:</source>
        <translation>Deren Linked-Feld:</translation>
    </message>
    <message>
        <source>Size in bytes:</source>
        <translation>Größe in Bytes:</translation>
    </message>
    <message>
        <source>Most characters:</source>
        <translation>Höchstzahl der Zeichen:</translation>
    </message>
    <message>
        <source>This database has no Link field to go through; add one first.</source>
        <translation>Diese Datenbank hat kein Link-Feld, über das es gehen könnte; fügen Sie zuerst eines hinzu.</translation>
    </message>
    <message>
        <source>No child database yet: its records link to nothing until one is set.</source>
        <translation>Noch keine untergeordnete Datenbank: Die Datensätze verweisen auf nichts, bis eine festgelegt ist.</translation>
    </message>
    <message>
        <source>Its Link field names no child database yet; set that first.</source>
        <translation>Das Link-Feld nennt noch keine untergeordnete Datenbank; legen Sie diese zuerst fest.</translation>
    </message>
    <message>
        <source>Choose the database.</source>
        <translation>Wählen Sie die Datenbank.</translation>
    </message>
    <message>
        <source>A database name cannot hold some of these characters.</source>
        <translation>Ein Datenbankname kann einige dieser Zeichen nicht enthalten.</translation>
    </message>
    <message>
        <source>“%1” has no %2.</source>
        <translation>„%1“ hat kein %2.</translation>
    </message>
    <message>
        <source>“%1” is not in this folder; the handheld may hold it. Give the number of its field.</source>
        <translation>„%1“ ist nicht in diesem Ordner; vielleicht liegt sie auf dem Handheld. Geben Sie die Nummer ihres Felds an.</translation>
    </message>
    <message>
        <source>“%1” holds a character that a database name cannot hold.</source>
        <translation>„%1“ enthält ein Zeichen, das ein Datenbankname nicht enthalten kann.</translation>
    </message>
</context>
<context>
    <name>corvane::app::FileCommands</name>
    <message>
        <source>Could not save the file.</source>
        <translation>Die Datei konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>Gespeichert.</translation>
    </message>
    <message>
        <source>Save database as</source>
        <translation>Datenbank speichern unter</translation>
    </message>
    <message>
        <source>Corvane databases (*.pdb *.PDB)</source>
        <translation>Corvane-Datenbanken (*.pdb *.PDB)</translation>
    </message>
    <message>
        <source>Change the database name to:</source>
        <translation>Den Datenbanknamen ändern in:</translation>
    </message>
    <message>
        <source>New database name</source>
        <translation>Neuer Datenbankname</translation>
    </message>
    <message>
        <source>The database file changed on disk.</source>
        <translation>Die Datenbankdatei wurde auf dem Datenträger geändert.</translation>
    </message>
    <message>
        <source>Another program (a synchronisation, perhaps) changed “%1” while it has unsaved changes here. Reload it from disk and lose those changes, or keep them (saving will replace the file on disk)?</source>
        <translation>Ein anderes Programm (vielleicht eine Synchronisierung) hat „%1“ geändert, während die Datei hier ungesicherte Änderungen hat. Vom Datenträger neu laden und diese Änderungen verlieren, oder sie behalten (Speichern ersetzt dann die Datei auf dem Datenträger)?</translation>
    </message>
    <message>
        <source>Keep My Changes</source>
        <translation>Meine Änderungen behalten</translation>
    </message>
    <message>
        <source>Reload from Disk</source>
        <translation>Vom Datenträger neu laden</translation>
    </message>
    <message>
        <source>The file changed on disk and was read again.</source>
        <translation>Die Datei wurde auf dem Datenträger geändert und neu eingelesen.</translation>
    </message>
    <message>
        <source>The changed file could not be read.</source>
        <translation>Die geänderte Datei konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Another program changed “%1” and it can no longer be read (%2). The records shown here are kept and the window is marked unsaved: Save writes them back to the file.</source>
        <translation>Ein anderes Programm hat „%1“ geändert, und die Datei kann nicht mehr gelesen werden (%2). Die hier gezeigten Datensätze bleiben erhalten, und das Fenster ist als ungesichert markiert: „Speichern“ schreibt sie zurück in die Datei.</translation>
    </message>
</context>
<context>
    <name>corvane::app::FilterDialog</name>
    <message>
        <source>Field:</source>
        <translation>Feld:</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>enthält</translation>
    </message>
    <message>
        <source>Capitals and small letters count the same. Left empty, it keeps the records whose value is empty.</source>
        <translation>Groß- und Kleinbuchstaben gelten als gleich. Leer gelassen, bleiben die Datensätze übrig, deren Wert leer ist.</translation>
    </message>
    <message>
        <source>is between</source>
        <translation>liegt zwischen</translation>
    </message>
    <message>
        <source>and</source>
        <translation>und</translation>
    </message>
    <message>
        <source>Both ends are included.</source>
        <translation>Beide Grenzen gehören dazu.</translation>
    </message>
    <message>
        <source>is in</source>
        <translation>liegt in</translation>
    </message>
    <message>
        <source>e.g. %1</source>
        <translation>z. B. %1</translation>
    </message>
    <message>
        <source>n = </source>
        <translation>n = </translation>
    </message>
    <message>
        <source>is</source>
        <translation>ist</translation>
    </message>
    <message>
        <source>Test:</source>
        <translation>Prüfung:</translation>
    </message>
    <message>
        <source>NOT – keep the records that fail the test</source>
        <translation>NICHT – die Datensätze behalten, die die Prüfung nicht bestehen</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>UND</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>ODER</translation>
    </message>
    <message>
        <source>(the first filter joins nothing)</source>
        <translation>(der erste Filter wird mit nichts verknüpft)</translation>
    </message>
    <message>
        <source>the filters before it</source>
        <translation>den Filtern davor</translation>
    </message>
    <message>
        <source>Joined to:</source>
        <translation>Verknüpft mit:</translation>
    </message>
    <message>
        <source>“(” before this filter</source>
        <translation>„(“ vor diesem Filter</translation>
    </message>
    <message>
        <source>“)” after it</source>
        <translation>„)“ danach</translation>
    </message>
    <message>
        <source>Parentheses:</source>
        <translation>Klammern:</translation>
    </message>
    <message>
        <source>“%1” is enciphered; a filter cannot test it. Choose another field.</source>
        <translation>„%1“ ist verschlüsselt; ein Filter kann es nicht prüfen. Wählen Sie ein anderes Feld.</translation>
    </message>
    <message>
        <source>checked</source>
        <translation>angekreuzt</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>nicht angekreuzt</translation>
    </message>
    <message>
        <source>No Value</source>
        <translation>Kein Wert</translation>
    </message>
    <message>
        <source>This database has no field a filter can test.</source>
        <translation>Diese Datenbank hat kein Feld, das ein Filter prüfen kann.</translation>
    </message>
    <message>
        <source>“%1” holds a character that a database cannot store.</source>
        <translation>„%1“ enthält ein Zeichen, das eine Datenbank nicht speichern kann.</translation>
    </message>
    <message>
        <source>today</source>
        <translation>heute</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>morgen</translation>
    </message>
    <message>
        <source>this week (from Sunday)</source>
        <translation>diese Woche (ab Sonntag)</translation>
    </message>
    <message>
        <source>this month</source>
        <translation>diesen Monat</translation>
    </message>
    <message>
        <source>this year</source>
        <translation>dieses Jahr</translation>
    </message>
    <message>
        <source>last week</source>
        <translation>letzte Woche</translation>
    </message>
    <message>
        <source>last month</source>
        <translation>letzten Monat</translation>
    </message>
    <message>
        <source>last year</source>
        <translation>letztes Jahr</translation>
    </message>
    <message>
        <source>the past 7 days</source>
        <translation>die vergangenen 7 Tage</translation>
    </message>
    <message>
        <source>the past month</source>
        <translation>der vergangene Monat</translation>
    </message>
    <message>
        <source>the past year</source>
        <translation>das vergangene Jahr</translation>
    </message>
    <message>
        <source>the next 7 days</source>
        <translation>die nächsten 7 Tage</translation>
    </message>
    <message>
        <source>the next month</source>
        <translation>der nächste Monat</translation>
    </message>
    <message>
        <source>the next year</source>
        <translation>das nächste Jahr</translation>
    </message>
    <message>
        <source>the past n days</source>
        <translation>die vergangenen n Tage</translation>
    </message>
    <message>
        <source>the past n months</source>
        <translation>die vergangenen n Monate</translation>
    </message>
    <message>
        <source>the past n years</source>
        <translation>die vergangenen n Jahre</translation>
    </message>
    <message>
        <source>the next n days</source>
        <translation>die nächsten n Tage</translation>
    </message>
    <message>
        <source>the next n months</source>
        <translation>die nächsten n Monate</translation>
    </message>
    <message>
        <source>the next n years</source>
        <translation>die nächsten n Jahre</translation>
    </message>
</context>
<context>
    <name>corvane::app::FindCommands</name>
    <message>
        <source>Quick Search</source>
        <translation>Schnellsuche</translation>
    </message>
    <message>
        <source>No quick search field</source>
        <translation>Kein Schnellsuchfeld</translation>
    </message>
    <message>
        <source>Shows only the records whose quick search field holds the text</source>
        <translation>Zeigt nur die Datensätze, deren Schnellsuchfeld den Text enthält</translation>
    </message>
    <message>
        <source>This database has no quick search field. Choose one on the Views page of Database Properties, or use Find… to search any field.</source>
        <translation>Diese Datenbank hat kein Schnellsuchfeld. Wählen Sie eines auf der Seite „Ansichten“ der Datenbankeigenschaften, oder suchen Sie mit „Suchen…“ in einem beliebigen Feld.</translation>
    </message>
    <message>
        <source>No Quick Search Field</source>
        <translation>Kein Schnellsuchfeld</translation>
    </message>
    <message>
        <source>No Matches Found</source>
        <translation>Keine Treffer gefunden</translation>
    </message>
    <message>
        <source>No Matches Found.  Please adjust your search terms as required.</source>
        <translation>Keine Treffer gefunden. Bitte passen Sie Ihre Suchbegriffe an.</translation>
    </message>
</context>
<context>
    <name>corvane::app::FindPanel</name>
    <message>
        <source>Search &amp;all fields</source>
        <translation>&amp;Alle Felder durchsuchen</translation>
    </message>
    <message>
        <source>&amp;Case sensitive</source>
        <translation>&amp;Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Field &amp;begins with the text</source>
        <translation>Feld &amp;beginnt mit dem Text</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find text</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Suchen nach:</translation>
    </message>
    <message>
        <source>Field to search</source>
        <translation>Zu durchsuchendes Feld</translation>
    </message>
    <message>
        <source>&amp;In field:</source>
        <translation>&amp;In Feld:</translation>
    </message>
    <message>
        <source>Find Again</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Field %1</source>
        <translation>Feld %1</translation>
    </message>
</context>
<context>
    <name>corvane::app::HelpWindow</name>
    <message>
        <source>User guide</source>
        <translation>Benutzerhandbuch</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Home</source>
        <translation>&amp;Startseite</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Corvane Desktop Help</source>
        <translation>Hilfe zu Corvane Desktop</translation>
    </message>
</context>
<context>
    <name>corvane::app::HistoryCommands</name>
    <message>
        <source>Review Conflicts with Another Copy</source>
        <translation>Konflikte mit einer anderen Kopie prüfen</translation>
    </message>
    <message>
        <source>Databases (*.pdb *.PDB)</source>
        <translation>Datenbanken (*.pdb *.PDB)</translation>
    </message>
    <message>
        <source>This copy</source>
        <translation>Diese Kopie</translation>
    </message>
    <message>
        <source>Other copy</source>
        <translation>Andere Kopie</translation>
    </message>
    <message>
        <source>The other copy cannot be read.</source>
        <translation>Die andere Kopie kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>These are not two copies of one database.</source>
        <translation>Das sind nicht zwei Kopien derselben Datenbank.</translation>
    </message>
    <message>
        <source>Their fields have different types; a merge keeps the newer copy whole.</source>
        <translation>Ihre Felder haben unterschiedliche Typen; beim Zusammenführen bleibt die neuere Kopie ganz erhalten.</translation>
    </message>
    <message>
        <source>The other file holds a different database.</source>
        <translation>Die andere Datei enthält eine andere Datenbank.</translation>
    </message>
    <message>
        <source>No conflicts</source>
        <translation>Keine Konflikte</translation>
    </message>
    <message>
        <source>No record was changed in both copies within the same minute.</source>
        <translation>Kein Datensatz wurde in beiden Kopien in derselben Minute geändert.</translation>
    </message>
</context>
<context>
    <name>corvane::app::HistoryWindow</name>
    <message>
        <source>Desktop copy</source>
        <translation>Desktop-Kopie</translation>
    </message>
    <message>
        <source>Handheld copy</source>
        <translation>Handheld-Kopie</translation>
    </message>
    <message>
        <source>Before a merge</source>
        <translation>Vor dem Zusammenführen</translation>
    </message>
    <message>
        <source>Restore &amp;Chosen Records…</source>
        <translation>&amp;Gewählte Datensätze wiederherstellen…</translation>
    </message>
    <message>
        <source>Restore &amp;Whole Backup…</source>
        <translation>Ganze Sicherung &amp;wiederherstellen…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>Verlauf von %1</translation>
    </message>
    <message>
        <source>&amp;Backups:</source>
        <translation>&amp;Sicherungen:</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sicherungen</translation>
    </message>
    <message>
        <source>Taken</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>Beschädigt</translation>
    </message>
    <message>
        <source>&amp;Differences from the open document:</source>
        <translation>&amp;Unterschiede zum geöffneten Dokument:</translation>
    </message>
    <message>
        <source>Differences from the open document</source>
        <translation>Unterschiede zum geöffneten Dokument</translation>
    </message>
    <message>
        <source>Record or field</source>
        <translation>Datensatz oder Feld</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>In the backup</source>
        <translation>In der Sicherung</translation>
    </message>
    <message>
        <source>Restoring</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>About the backup</source>
        <translation>Angaben zur Sicherung</translation>
    </message>
    <message>
        <source>No backups of this database were found. A sync keeps dated backups of both copies in the user&apos;s Backup folder; a merge from the command line keeps one next to the file.</source>
        <translation>Es wurden keine Sicherungen dieser Datenbank gefunden. Eine Synchronisierung bewahrt datierte Sicherungen beider Kopien im Ordner „Backup“ des Benutzers auf; ein Zusammenführen über die Befehlszeile legt eine neben der Datei ab.</translation>
    </message>
    <message>
        <source>This backup cannot be read: %1</source>
        <translation>Diese Sicherung kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Present</source>
        <translation>Vorhanden</translation>
    </message>
    <message>
        <source>Not there</source>
        <translation>Nicht vorhanden</translation>
    </message>
    <message>
        <source>Deletes it</source>
        <translation>Löscht ihn</translation>
    </message>
    <message>
        <source>Record %1 of the backup</source>
        <translation>Datensatz %1 der Sicherung</translation>
    </message>
    <message>
        <source>Deleted since</source>
        <translation>Seitdem gelöscht</translation>
    </message>
    <message>
        <source>Adds it back</source>
        <translation>Fügt ihn wieder hinzu</translation>
    </message>
    <message>
        <source>Changed since</source>
        <translation>Seitdem geändert</translation>
    </message>
    <message>
        <source>Replaces it</source>
        <translation>Ersetzt ihn</translation>
    </message>
    <message>
        <source>(its flags or alarm)</source>
        <translation>(seine Kennzeichen oder sein Alarm)</translation>
    </message>
    <message>
        <source>The records of this backup are the same as the open document&apos;s.</source>
        <translation>Die Datensätze dieser Sicherung sind dieselben wie die des geöffneten Dokuments.</translation>
    </message>
    <message>
        <source>1 record differs from the backup of %1.</source>
        <translation>1 Datensatz weicht von der Sicherung vom %1 ab.</translation>
    </message>
    <message>
        <source>%1 records differ from the backup of %2.</source>
        <translation>%1 Datensätze weichen von der Sicherung vom %2 ab.</translation>
    </message>
    <message>
        <source>Tick the records to restore, or restore the whole backup.</source>
        <translation>Kreuzen Sie die wiederherzustellenden Datensätze an, oder stellen Sie die ganze Sicherung wieder her.</translation>
    </message>
    <message>
        <source>The backup cannot be restored.</source>
        <translation>Die Sicherung kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Nothing to restore</source>
        <translation>Nichts wiederherzustellen</translation>
    </message>
    <message>
        <source>Restore the whole backup of %1?</source>
        <translation>Die ganze Sicherung vom %1 wiederherstellen?</translation>
    </message>
    <message>
        <source>Restore the chosen records from the backup of %1?</source>
        <translation>Die gewählten Datensätze aus der Sicherung vom %1 wiederherstellen?</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Restore Backup</source>
        <translation>Sicherung wiederherstellen</translation>
    </message>
    <message>
        <source>Restore Records</source>
        <translation>Datensätze wiederherstellen</translation>
    </message>
    <message>
        <source>The backup was not restored.</source>
        <translation>Die Sicherung wurde nicht wiederhergestellt.</translation>
    </message>
</context>
<context>
    <name>corvane::app::ImportNewDatabasePanel</name>
    <message>
        <source>First line has field names</source>
        <translation>Erste Zeile enthält Feldnamen</translation>
    </message>
    <message>
        <source>New Database from Delimited Text</source>
        <translation>Neue Datenbank aus Text mit Trennzeichen</translation>
    </message>
    <message>
        <source>Database name</source>
        <translation>Datenbankname</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>Textdatei</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>Du&amp;rchsuchen…</translation>
    </message>
    <message>
        <source>Database &amp;name:</source>
        <translation>Datenbank&amp;name:</translation>
    </message>
    <message>
        <source>Text &amp;file:</source>
        <translation>Text&amp;datei:</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren…</translation>
    </message>
    <message>
        <source>A new database is made from a %1-delimited text file: one field for each column, named by the first line when it holds field names.</source>
        <translation>Aus einer Textdatei mit %1 als Trennzeichen wird eine neue Datenbank erstellt: ein Feld je Spalte, benannt nach der ersten Zeile, wenn diese Feldnamen enthält.</translation>
    </message>
    <message>
        <source>Choose the text file</source>
        <translation>Textdatei wählen</translation>
    </message>
    <message>
        <source>Delimited text (*.csv *.CSV *.TXT *.txt);;All files (*)</source>
        <translation>Text mit Trennzeichen (*.csv *.CSV *.TXT *.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Choose a text file.</source>
        <translation>Wählen Sie eine Textdatei.</translation>
    </message>
    <message>
        <source>The file to import does not exist.</source>
        <translation>Die zu importierende Datei existiert nicht.</translation>
    </message>
    <message>
        <source>Making a new database from</source>
        <translation>Neue Datenbank wird erstellt aus</translation>
    </message>
    <message>
        <source>Importing…</source>
        <translation>Importieren…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Could not import the file.</source>
        <translation>Die Datei konnte nicht importiert werden.</translation>
    </message>
    <message>
        <source>Save the new database</source>
        <translation>Neue Datenbank speichern</translation>
    </message>
    <message>
        <source>Corvane databases (*.pdb *.PDB)</source>
        <translation>Corvane-Datenbanken (*.pdb *.PDB)</translation>
    </message>
    <message>
        <source>Could not save the file.</source>
        <translation>Die Datei konnte nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>corvane::app::ImportPreviewDialog</name>
    <message>
        <source>First line has field names</source>
        <translation>Erste Zeile enthält Feldnamen</translation>
    </message>
    <message>
        <source>Import Preview</source>
        <translation>Importvorschau</translation>
    </message>
    <message>
        <source>%1 “%2”, %3-delimited. The first records as they will be read:</source>
        <translation>%1 „%2“, Trennzeichen %3. Die ersten Datensätze, wie sie gelesen werden:</translation>
    </message>
    <message>
        <source>&amp;Encoding:</source>
        <translation>&amp;Kodierung:</translation>
    </message>
    <message>
        <source>Western (Windows-1252)</source>
        <translation>Westeuropäisch (Windows-1252)</translation>
    </message>
    <message>
        <source>Unicode (UTF-8)</source>
        <translation>Unicode (UTF-8)</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>Kodierung</translation>
    </message>
    <message>
        <source>Preview of the records</source>
        <translation>Vorschau der Datensätze</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>(not imported)</source>
        <translation>(nicht importiert)</translation>
    </message>
    <message>
        <source>Field %1</source>
        <translation>Feld %1</translation>
    </message>
    <message>
        <source>The text holds no records.</source>
        <translation>Der Text enthält keine Datensätze.</translation>
    </message>
    <message>
        <source>Showing the first 1 record.</source>
        <translation>Der erste Datensatz wird gezeigt.</translation>
    </message>
    <message numerus="yes">
        <source>Showing the first %n records.</source>
        <translation>
            <numerusform>Der erste %n Datensatz wird gezeigt.</numerusform>
            <numerusform>Die ersten %n Datensätze werden gezeigt.</numerusform>
        </translation>
    </message>
    <message>
        <source> The database has %1 fields: the last 1 column will not be imported.</source>
        <translation> Die Datenbank hat %1 Felder: Die letzte Spalte wird nicht importiert.</translation>
    </message>
    <message numerus="yes">
        <source> The database has %1 fields: the last %n columns will not be imported.</source>
        <translation>
            <numerusform> Die Datenbank hat %1 Felder: Die letzte %n Spalte wird nicht importiert.</numerusform>
            <numerusform> Die Datenbank hat %1 Felder: Die letzten %n Spalten werden nicht importiert.</numerusform>
        </translation>
    </message>
    <message>
        <source> Characters that Windows-1252 cannot hold are shown as “?”; you will be asked what to do with them.</source>
        <translation> Zeichen, die Windows-1252 nicht darstellen kann, erscheinen als „?“; Sie werden gefragt, was mit ihnen geschehen soll.</translation>
    </message>
</context>
<context>
    <name>corvane::app::InstallWindow</name>
    <message>
        <source>Install to Handheld Users</source>
        <translation>Für Handheld-Benutzer installieren</translation>
    </message>
    <message>
        <source>Handheld users</source>
        <translation>Handheld-Benutzer</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Install “%1” (%2) on the next sync of:</source>
        <translation>„%1“ (%2) bei der nächsten Synchronisierung installieren für:</translation>
    </message>
    <message>
        <source>The copy already waiting in the install folder of %1 could not be replaced; nothing more was installed.</source>
        <translation>Die Kopie, die bereits im Installationsordner von %1 wartet, konnte nicht ersetzt werden; es wurde nichts weiter installiert.</translation>
    </message>
    <message>
        <source>The file could not be copied for: %1</source>
        <translation>Die Datei konnte nicht kopiert werden für: %1</translation>
    </message>
</context>
<context>
    <name>corvane::app::LinkCommands</name>
    <message>
        <source>Link</source>
        <translation>Verknüpfung</translation>
    </message>
    <message>
        <source>The record this one is linked to is not in &quot;%1&quot;.</source>
        <translation>Der Datensatz, mit dem dieser verknüpft ist, ist nicht in „%1“.</translation>
    </message>
    <message>
        <source>Linked records</source>
        <translation>Verknüpfte Datensätze</translation>
    </message>
    <message>
        <source>Linked to “%1”</source>
        <translation>Verknüpft mit „%1“</translation>
    </message>
</context>
<context>
    <name>corvane::app::LogViewer</name>
    <message>
        <source>Delete Log…</source>
        <translation>Protokoll löschen…</translation>
    </message>
    <message>
        <source>Sync log</source>
        <translation>Synchronisierungsprotokoll</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
</context>
<context>
    <name>corvane::app::PartnershipWizard</name>
    <message>
        <source>Instructions</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Partnership</source>
        <translation>Partnerschaft</translation>
    </message>
    <message>
        <source>First Sync</source>
        <translation>Erste Synchronisierung</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>New iPhone/iPad/iPod touch Partnership</source>
        <translation>Neue iPhone/iPad/iPod-touch-Partnerschaft</translation>
    </message>
    <message>
        <source>New Android Partnership</source>
        <translation>Neue Android-Partnerschaft</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source> &amp;nbsp;›&amp;nbsp; </source>
        <translation> &amp;nbsp;›&amp;nbsp; </translation>
    </message>
    <message>
        <source>

Device: %1</source>
        <translation>

Gerät: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>corvane::app::PasswordDialog</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Open Locked</source>
        <translation>Gesperrt öffnen</translation>
    </message>
    <message>
        <source>Password Value Incorrect</source>
        <translation>Passwort falsch</translation>
    </message>
    <message>
        <source>You must enter the correct password to continue.</source>
        <translation>Sie müssen das richtige Passwort eingeben, um fortzufahren.</translation>
    </message>
    <message>
        <source>Password Value Required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>You must enter a valid password to continue.</source>
        <translation>Sie müssen ein gültiges Passwort eingeben, um fortzufahren.</translation>
    </message>
</context>
<context>
    <name>corvane::app::PictureControl</name>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Draw with the mouse; the right button (or Delete) clears the picture</source>
        <translation>Mit der Maus zeichnen; die rechte Maustaste (oder Entf) löscht das Bild</translation>
    </message>
</context>
<context>
    <name>corvane::app::PopupListEditor</name>
    <message>
        <source>Edit Popup List: %1</source>
        <translation>Auswahlliste bearbeiten: %1</translation>
    </message>
    <message>
        <source>Double-click an item to rename it; drag items to reorder them.</source>
        <translation>Doppelklicken Sie auf einen Eintrag, um ihn umzubenennen; ziehen Sie Einträge, um sie neu anzuordnen.</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>&amp;Sortieren</translation>
    </message>
    <message>
        <source>Outdent: one level up (Ctrl+Left)</source>
        <translation>Ausrücken: eine Ebene höher (Strg+Links)</translation>
    </message>
    <message>
        <source>Outdent</source>
        <translation>Ausrücken</translation>
    </message>
    <message>
        <source>Indent: under the item above (Ctrl+Right)</source>
        <translation>Einrücken: unter den Eintrag darüber (Strg+Rechts)</translation>
    </message>
    <message>
        <source>Indent</source>
        <translation>Einrücken</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>New Popup Item</source>
        <translation>Neuer Listeneintrag</translation>
    </message>
    <message>
        <source>1 record uses</source>
        <translation>1 Datensatz verwendet</translation>
    </message>
    <message numerus="yes">
        <source>%n records use</source>
        <translation>
            <numerusform>%n Datensatz verwendet</numerusform>
            <numerusform>%n Datensätze verwenden</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete this popup item?</source>
        <translation>Diesen Listeneintrag löschen?</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;. Deleting the item leaves it without a value in the field &quot;%3&quot;.</source>
        <translation>%1 „%2“. Löschen des Eintrags lässt ihn ohne Wert im Feld „%3“.</translation>
    </message>
    <message numerus="yes">
        <source>%1 &quot;%2&quot;. Deleting the item leaves them without a value in the field &quot;%3&quot;.</source>
        <translation>
            <numerusform>%1 „%2“. Löschen des Eintrags lässt ihn ohne Wert im Feld „%3“.</numerusform>
            <numerusform>%1 „%2“. Löschen des Eintrags lässt sie ohne Wert im Feld „%3“.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete Popup Item</source>
        <translation>Listeneintrag löschen</translation>
    </message>
    <message>
        <source>Sort Popup List</source>
        <translation>Auswahlliste sortieren</translation>
    </message>
    <message>
        <source>Outdent Popup Item</source>
        <translation>Listeneintrag ausrücken</translation>
    </message>
    <message>
        <source>Indent Popup Item</source>
        <translation>Listeneintrag einrücken</translation>
    </message>
    <message>
        <source>Rename Popup Item</source>
        <translation>Listeneintrag umbenennen</translation>
    </message>
    <message>
        <source>Move Popup Item</source>
        <translation>Listeneintrag verschieben</translation>
    </message>
</context>
<context>
    <name>corvane::app::PopupTree</name>
    <message>
        <source>Popup list</source>
        <translation>Auswahlliste</translation>
    </message>
</context>
<context>
    <name>corvane::app::PreferencesWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>&amp;Allgemein</translation>
    </message>
    <message>
        <source>D&amp;evices</source>
        <translation>&amp;Geräte</translation>
    </message>
    <message>
        <source>&amp;Save a database automatically when its window closes</source>
        <translation>Datenbank beim Schließen ihres Fensters automatisch &amp;speichern</translation>
    </message>
    <message>
        <source>As&amp;k before deleting a record</source>
        <translation>&amp;Vor dem Löschen eines Datensatzes nachfragen</translation>
    </message>
    <message>
        <source>Offer the install window after eve&amp;ry save (not once a file)</source>
        <translation>Installationsfenster nach &amp;jedem Speichern anbieten (nicht nur einmal je Datei)</translation>
    </message>
    <message>
        <source>Date format</source>
        <translation>Datumsformat</translation>
    </message>
    <message>
        <source>Time format</source>
        <translation>Zeitformat</translation>
    </message>
    <message>
        <source>Decimal separator</source>
        <translation>Dezimaltrennzeichen</translation>
    </message>
    <message>
        <source>Delimiter</source>
        <translation>Feldtrennzeichen</translation>
    </message>
    <message>
        <source>Rows for note fields in the record view</source>
        <translation>Zeilen für Notizfelder im Datensatzformular</translation>
    </message>
    <message>
        <source>&amp;Date format:</source>
        <translation>&amp;Datumsformat:</translation>
    </message>
    <message>
        <source>&amp;Time format:</source>
        <translation>&amp;Zeitformat:</translation>
    </message>
    <message>
        <source>De&amp;cimal separator:</source>
        <translation>Dezimal&amp;trennzeichen:</translation>
    </message>
    <message>
        <source>De&amp;limiter:</source>
        <translation>&amp;Feldtrennzeichen:</translation>
    </message>
    <message>
        <source>&amp;Note field rows in the record view:</source>
        <translation>Zeilen für &amp;Notizfelder im Datensatzformular:</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Device type</source>
        <translation>Geräteart</translation>
    </message>
    <message>
        <source>Show this device in the launch &amp;window</source>
        <translation>Dieses Gerät i&amp;m Startfenster zeigen</translation>
    </message>
    <message>
        <source>Install folder</source>
        <translation>Installationsordner</translation>
    </message>
    <message>
        <source>Folder of the database files</source>
        <translation>Ordner der Datenbankdateien</translation>
    </message>
    <message>
        <source>C&amp;hange…</source>
        <translation>&amp;Ändern…</translation>
    </message>
    <message>
        <source>Change the install folder</source>
        <translation>Den Installationsordner ändern</translation>
    </message>
    <message>
        <source>Ch&amp;ange…</source>
        <translation>Änd&amp;ern…</translation>
    </message>
    <message>
        <source>Change the folder of the database files</source>
        <translation>Den Ordner der Datenbankdateien ändern</translation>
    </message>
    <message>
        <source>De&amp;vice:</source>
        <translation>Ge&amp;rät:</translation>
    </message>
    <message>
        <source>T&amp;ype:</source>
        <translation>T&amp;yp:</translation>
    </message>
    <message>
        <source>&amp;Install folder:</source>
        <translation>&amp;Installationsordner:</translation>
    </message>
    <message>
        <source>Database f&amp;older:</source>
        <translation>Datenbank&amp;ordner:</translation>
    </message>
    <message>
        <source>Devices are added when a handheld is first synchronised.</source>
        <translation>Geräte kommen hinzu, wenn ein Handheld zum ersten Mal synchronisiert wird.</translation>
    </message>
    <message>
        <source>Database folder</source>
        <translation>Datenbankordner</translation>
    </message>
    <message>
        <source>MM/DD/YYYY</source>
        <translation>MM/TT/JJJJ</translation>
    </message>
    <message>
        <source>DD/MM/YYYY</source>
        <translation>TT/MM/JJJJ</translation>
    </message>
    <message>
        <source>MM.DD.YYYY</source>
        <translation>MM.TT.JJJJ</translation>
    </message>
    <message>
        <source>DD.MM.YYYY</source>
        <translation>TT.MM.JJJJ</translation>
    </message>
    <message>
        <source>MM-DD-YYYY</source>
        <translation>MM-TT-JJJJ</translation>
    </message>
    <message>
        <source>DD-MM-YYYY</source>
        <translation>TT-MM-JJJJ</translation>
    </message>
    <message>
        <source>MM/DD/YY</source>
        <translation>MM/TT/JJ</translation>
    </message>
    <message>
        <source>DD/MM/YY</source>
        <translation>TT/MM/JJ</translation>
    </message>
    <message>
        <source>MM.DD.YY</source>
        <translation>MM.TT.JJ</translation>
    </message>
    <message>
        <source>DD.MM.YY</source>
        <translation>TT.MM.JJ</translation>
    </message>
    <message>
        <source>MM-DD-YY</source>
        <translation>MM-TT-JJ</translation>
    </message>
    <message>
        <source>DD-MM-YY</source>
        <translation>TT-MM-JJ</translation>
    </message>
    <message>
        <source>HH:MM:SS am/pm</source>
        <translation>HH:MM:SS am/pm</translation>
    </message>
    <message>
        <source>HH:MM:SS</source>
        <translation>HH:MM:SS</translation>
    </message>
    <message>
        <source>HH:MM am/pm</source>
        <translation>HH:MM am/pm</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation>HH:MM</translation>
    </message>
    <message>
        <source>, (comma)</source>
        <translation>, (Komma)</translation>
    </message>
    <message>
        <source>. (period)</source>
        <translation>. (Punkt)</translation>
    </message>
    <message>
        <source>    (tab)</source>
        <translation>    (Tabulator)</translation>
    </message>
    <message>
        <source>; (semi-colon)</source>
        <translation>; (Semikolon)</translation>
    </message>
    <message>
        <source>Unknown device type</source>
        <translation>Unbekannte Geräteart</translation>
    </message>
</context>
<context>
    <name>corvane::app::PropertiesFieldsPage</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Shown</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>Exported</source>
        <translation>Exportiert</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Add Field…</source>
        <translation>Feld hinzufügen…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Umbenennen…</translation>
    </message>
    <message>
        <source>Change Type…</source>
        <translation>Typ ändern…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Size…</source>
        <translation>Größe…</translation>
    </message>
    <message>
        <source>Column Width…</source>
        <translation>Spaltenbreite…</translation>
    </message>
    <message>
        <source>Show/Hide on Form</source>
        <translation>Im Formular zeigen/verbergen</translation>
    </message>
    <message>
        <source>Export On/Off</source>
        <translation>Export ein/aus</translation>
    </message>
    <message>
        <source>Popup Items…</source>
        <translation>Listeneinträge…</translation>
    </message>
    <message>
        <source>Default…</source>
        <translation>Vorgabe…</translation>
    </message>
    <message>
        <source>Formula…</source>
        <translation>Formel…</translation>
    </message>
    <message>
        <source> (enciphered)</source>
        <translation> (verschlüsselt)</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>%1 field “%2”</source>
        <translation>%1-Feld „%2“</translation>
    </message>
    <message>
        <source>Field Settings</source>
        <translation>Feldeinstellungen</translation>
    </message>
    <message>
        <source>%1 value(s) would be cut:</source>
        <translation>%1 Wert(e) würde(n) gekürzt:</translation>
    </message>
    <message>
        <source>Cut Them</source>
        <translation>Kürzen</translation>
    </message>
    <message>
        <source>Add Field</source>
        <translation>Feld hinzufügen</translation>
    </message>
    <message>
        <source>Give the new field a name.</source>
        <translation>Geben Sie dem neuen Feld einen Namen.</translation>
    </message>
    <message>
        <source>Rename Field</source>
        <translation>Feld umbenennen</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Delete Field</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>Delete the field “%1” and every value it holds?</source>
        <translation>Das Feld „%1“ und alle seine Werte löschen?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Move Field</source>
        <translation>Feld verschieben</translation>
    </message>
    <message>
        <source>Change Type</source>
        <translation>Typ ändern</translation>
    </message>
    <message>
        <source>%1 value(s) do not convert to %2 and would be left empty:</source>
        <translation>%1 Wert(e) lässt/lassen sich nicht in %2 umwandeln und bliebe(n) leer:</translation>
    </message>
    <message>
        <source>Convert Anyway</source>
        <translation>Trotzdem umwandeln</translation>
    </message>
    <message>
        <source>Rule, e.g. If Qty &gt; 10 then &quot;bulk&quot; else &quot;few&quot;:</source>
        <translation>Regel, z. B. If Menge &gt; 10 then &quot;viele&quot; else &quot;wenige&quot;:</translation>
    </message>
    <message>
        <source>Decimal places:</source>
        <translation>Nachkommastellen:</translation>
    </message>
    <message>
        <source>Size in bytes:</source>
        <translation>Größe in Bytes:</translation>
    </message>
    <message>
        <source>Most characters:</source>
        <translation>Höchstzahl der Zeichen:</translation>
    </message>
    <message>
        <source>Column Width</source>
        <translation>Spaltenbreite</translation>
    </message>
    <message>
        <source>Width in pixels (0 hides the column):</source>
        <translation>Breite in Pixeln (0 verbirgt die Spalte):</translation>
    </message>
    <message>
        <source>Show on Form</source>
        <translation>Im Formular zeigen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Popup Items</source>
        <translation>Listeneinträge</translation>
    </message>
    <message>
        <source>One item a line (at most 60):</source>
        <translation>Ein Eintrag je Zeile (höchstens 60):</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Value of a new record (empty for none):</source>
        <translation>Wert eines neuen Datensatzes (leer für keinen):</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>Formel</translation>
    </message>
    <message>
        <source>Only Calculated and Conditional fields have a formula.</source>
        <translation>Nur Felder vom Typ Calculated und Conditional haben eine Formel.</translation>
    </message>
    <message>
        <source>Formula, e.g. (Price * Qty) + 5:</source>
        <translation>Formel, z. B. (Preis * Menge) + 5:</translation>
    </message>
    <message>
        <source>Rule, e.g. If Status = &quot;Yes&quot; then &quot;Paid&quot; else &quot;Open&quot;:</source>
        <translation>Regel, z. B. If Status = &quot;Ja&quot; then &quot;Bezahlt&quot; else &quot;Offen&quot;:</translation>
    </message>
</context>
<context>
    <name>corvane::app::PropertiesProtectionPage</name>
    <message>
        <source>Open the database</source>
        <translation>Datenbank öffnen</translation>
    </message>
    <message>
        <source>Add records</source>
        <translation>Datensätze hinzufügen</translation>
    </message>
    <message>
        <source>Edit records</source>
        <translation>Datensätze bearbeiten</translation>
    </message>
    <message>
        <source>Delete records</source>
        <translation>Datensätze löschen</translation>
    </message>
    <message>
        <source>Change properties</source>
        <translation>Eigenschaften ändern</translation>
    </message>
    <message>
        <source>Delete the database</source>
        <translation>Datenbank löschen</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Erlaubt</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>Not allowed</source>
        <translation>Nicht erlaubt</translation>
    </message>
    <message>
        <source>View only</source>
        <translation>Nur ansehen</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Verschlüsselung</translation>
    </message>
    <message>
        <source>Now:</source>
        <translation>Derzeit:</translation>
    </message>
    <message>
        <source>Whole records</source>
        <translation>Ganze Datensätze</translation>
    </message>
    <message>
        <source>The fields checked below, deciphered all at once</source>
        <translation>Die unten angekreuzten Felder, alle auf einmal entschlüsselt</translation>
    </message>
    <message>
        <source>The fields checked below, deciphered when a record is opened</source>
        <translation>Die unten angekreuzten Felder, beim Öffnen eines Datensatzes entschlüsselt</translation>
    </message>
    <message>
        <source>Encipher:</source>
        <translation>Verschlüsseln:</translation>
    </message>
    <message>
        <source>Fields:</source>
        <translation>Felder:</translation>
    </message>
    <message>
        <source>Set Password…</source>
        <translation>Passwort festlegen…</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>The setting and the fields take effect with the password.</source>
        <translation>Die Einstellung und die Felder gelten ab dem Festlegen des Passworts.</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>Clear Password</source>
        <translation>Passwort entfernen</translation>
    </message>
    <message>
        <source>Permission password:</source>
        <translation>Berechtigungspasswort:</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>Permission</source>
        <translation>Berechtigung</translation>
    </message>
    <message>
        <source>No encryption</source>
        <translation>Keine Verschlüsselung</translation>
    </message>
    <message>
        <source>Whole records enciphered</source>
        <translation>Ganze Datensätze verschlüsselt</translation>
    </message>
    <message>
        <source>Enciphered: %1 (deciphered %2)</source>
        <translation>Verschlüsselt: %1 (entschlüsselt %2)</translation>
    </message>
    <message>
        <source>all at once</source>
        <translation>alle auf einmal</translation>
    </message>
    <message>
        <source>when a record is opened</source>
        <translation>beim Öffnen eines Datensatzes</translation>
    </message>
    <message>
        <source> – the records are locked (open the database with its password to change this)</source>
        <translation> – die Datensätze sind gesperrt (öffnen Sie die Datenbank mit ihrem Passwort, um das zu ändern)</translation>
    </message>
    <message>
        <source>not set</source>
        <translation>nicht festgelegt</translation>
    </message>
    <message>
        <source>set</source>
        <translation>festgelegt</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Neues Passwort:</translation>
    </message>
    <message>
        <source>The same again:</source>
        <translation>Passwort wiederholen:</translation>
    </message>
    <message>
        <source>The two passwords differ; nothing was changed.</source>
        <translation>Die beiden Passwörter unterscheiden sich; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The password holds a character that a database cannot store; nothing was changed.</source>
        <translation>Das Passwort enthält ein Zeichen, das eine Datenbank nicht speichern kann; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Encryption Password</source>
        <translation>Verschlüsselungspasswort</translation>
    </message>
    <message>
        <source>Check the fields to encipher first.</source>
        <translation>Kreuzen Sie zuerst die zu verschlüsselnden Felder an.</translation>
    </message>
    <message>
        <source>Turn Off Encryption</source>
        <translation>Verschlüsselung ausschalten</translation>
    </message>
    <message>
        <source>Permission Password</source>
        <translation>Berechtigungspasswort</translation>
    </message>
    <message>
        <source>Clear Permission Password</source>
        <translation>Berechtigungspasswort entfernen</translation>
    </message>
</context>
<context>
    <name>corvane::app::PropertiesViewsPage</name>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Sorted by</source>
        <translation>Sortiert nach</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Ansichten</translation>
    </message>
    <message>
        <source>Add View…</source>
        <translation>Ansicht hinzufügen…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Umbenennen…</translation>
    </message>
    <message>
        <source>Copy…</source>
        <translation>Kopieren…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Make Active</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Quick search field:</source>
        <translation>Schnellsuchfeld:</translation>
    </message>
    <message>
        <source>Quick Search Field</source>
        <translation>Schnellsuchfeld</translation>
    </message>
    <message>
        <source>  (active)</source>
        <translation>  (aktiv)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keines</translation>
    </message>
    <message>
        <source>Add View</source>
        <translation>Ansicht hinzufügen</translation>
    </message>
    <message>
        <source>Name of the new view (it holds what the database shows now):</source>
        <translation>Name der neuen Ansicht (sie übernimmt, was die Datenbank jetzt zeigt):</translation>
    </message>
    <message>
        <source>Rename View</source>
        <translation>Ansicht umbenennen</translation>
    </message>
    <message>
        <source>New name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Copy View</source>
        <translation>Ansicht kopieren</translation>
    </message>
    <message>
        <source>Name of the copy:</source>
        <translation>Name der Kopie:</translation>
    </message>
    <message>
        <source>Delete View</source>
        <translation>Ansicht löschen</translation>
    </message>
    <message>
        <source>Make View Active</source>
        <translation>Ansicht aktivieren</translation>
    </message>
</context>
<context>
    <name>corvane::app::RecordCommands</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Sorry, You have reached the maximum allowed records for a database!</source>
        <translation>Leider ist die höchste erlaubte Zahl von Datensätzen einer Datenbank erreicht!</translation>
    </message>
    <message>
        <source>New Record</source>
        <translation>Neuer Datensatz</translation>
    </message>
    <message>
        <source>The record could not be added.</source>
        <translation>Der Datensatz konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>The new record is not shown by this view.</source>
        <translation>Diese Ansicht zeigt den neuen Datensatz nicht.</translation>
    </message>
    <message>
        <source>The record was not deleted.</source>
        <translation>Der Datensatz wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>Delete Record</source>
        <translation>Datensatz löschen</translation>
    </message>
    <message>
        <source>Delete this record?</source>
        <translation>Diesen Datensatz löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this record? Edit &gt; Undo brings it back.</source>
        <translation>Möchten Sie diesen Datensatz wirklich löschen? Bearbeiten &gt; Rückgängig holt ihn zurück.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Do not ask again</source>
        <translation>Nicht mehr fragen</translation>
    </message>
    <message>
        <source>This value cannot be changed.</source>
        <translation>Dieser Wert kann nicht geändert werden.</translation>
    </message>
    <message>
        <source>This field is not edited in the table.</source>
        <translation>Dieses Feld wird nicht in der Tabelle bearbeitet.</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>The records were not sorted.</source>
        <translation>Die Datensätze wurden nicht sortiert.</translation>
    </message>
    <message>
        <source>The records cannot be sorted by the field &quot;%1&quot;.</source>
        <translation>Die Datensätze können nicht nach dem Feld „%1“ sortiert werden.</translation>
    </message>
    <message>
        <source>Nothing to Recalculate</source>
        <translation>Nichts neu zu berechnen</translation>
    </message>
    <message>
        <source>This database has no Calculated or Conditional field.</source>
        <translation>Diese Datenbank hat kein Feld vom Typ Calculated oder Conditional.</translation>
    </message>
    <message>
        <source>Recalculate</source>
        <translation>Neu berechnen</translation>
    </message>
    <message>
        <source>Every calculated value was up to date.</source>
        <translation>Alle berechneten Werte waren aktuell.</translation>
    </message>
    <message>
        <source>Recalculated: 1 record changed.</source>
        <translation>Neu berechnet: 1 Datensatz geändert.</translation>
    </message>
    <message numerus="yes">
        <source>Recalculated: %n records changed.</source>
        <translation>
            <numerusform>Neu berechnet: %n Datensatz geändert.</numerusform>
            <numerusform>Neu berechnet: %n Datensätze geändert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>corvane::app::RecordForm</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Save the record and close the form (Enter)</source>
        <translation>Den Datensatz speichern und das Formular schließen (Eingabe)</translation>
    </message>
    <message>
        <source>Close the form without saving (Escape)</source>
        <translation>Das Formular ohne Speichern schließen (Esc)</translation>
    </message>
    <message>
        <source>Save the record and start a new one</source>
        <translation>Den Datensatz speichern und einen neuen beginnen</translation>
    </message>
    <message>
        <source>Previous record</source>
        <translation>Vorheriger Datensatz</translation>
    </message>
    <message>
        <source>Save and go to the previous record (Page Up)</source>
        <translation>Speichern und zum vorherigen Datensatz gehen (Bild auf)</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Nächster Datensatz</translation>
    </message>
    <message>
        <source>Save and go to the next record (Page Down)</source>
        <translation>Speichern und zum nächsten Datensatz gehen (Bild ab)</translation>
    </message>
    <message>
        <source>New record</source>
        <translation>Neuer Datensatz</translation>
    </message>
    <message>
        <source>%1: New Record</source>
        <translation>%1: Neuer Datensatz</translation>
    </message>
    <message>
        <source>Record %1 of %2</source>
        <translation>Datensatz %1 von %2</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Datensatz %1</translation>
    </message>
    <message>
        <source>%1: Record</source>
        <translation>%1: Datensatz</translation>
    </message>
    <message>
        <source>The record was not saved.</source>
        <translation>Der Datensatz wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>Add Record</source>
        <translation>Datensatz hinzufügen</translation>
    </message>
    <message>
        <source>Save Record</source>
        <translation>Datensatz speichern</translation>
    </message>
    <message>
        <source>The record could not be saved.</source>
        <translation>Der Datensatz konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The record could not be stored.</source>
        <translation>Der Datensatz konnte nicht abgelegt werden.</translation>
    </message>
    <message>
        <source>Save the changes to this record?</source>
        <translation>Die Änderungen an diesem Datensatz speichern?</translation>
    </message>
    <message>
        <source>The record has changes that are not saved. Discarding them closes the form as Cancel does.</source>
        <translation>Der Datensatz hat ungesicherte Änderungen. Verwerfen schließt das Formular wie „Abbrechen“.</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Sorry, You have reached the maximum allowed records for a database!</source>
        <translation>Leider ist die höchste erlaubte Zahl von Datensätzen einer Datenbank erreicht!</translation>
    </message>
    <message>
        <source>The record could not be added.</source>
        <translation>Der Datensatz konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>This record cannot be opened.</source>
        <translation>Dieser Datensatz kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Delete this record?</source>
        <translation>Diesen Datensatz löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this record?</source>
        <translation>Möchten Sie diesen Datensatz wirklich löschen?</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The record was not deleted.</source>
        <translation>Der Datensatz wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Would you like to delete the linked records also?</source>
        <translation>Möchten Sie auch die verknüpften Datensätze löschen?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Delete Record</source>
        <translation>Datensatz löschen</translation>
    </message>
    <message>
        <source>The popup list cannot be changed.</source>
        <translation>Die Auswahlliste kann nicht geändert werden.</translation>
    </message>
</context>
<context>
    <name>corvane::app::RecordFormCommands</name>
    <message>
        <source>This record cannot be opened.</source>
        <translation>Dieser Datensatz kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>%1 linked records deleted; they are written when this database is saved.</source>
        <translation>%1 verknüpfte Datensätze gelöscht; sie werden geschrieben, wenn diese Datenbank gespeichert wird.</translation>
    </message>
    <message>
        <source>Could not save the file.</source>
        <translation>Die Datei konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The linked records could not be deleted in:
%1</source>
        <translation>Die verknüpften Datensätze konnten nicht gelöscht werden in:
%1</translation>
    </message>
    <message>
        <source>This database file is damaged, so the record is shown read-only: it cannot be changed or saved.</source>
        <translation>Diese Datenbankdatei ist beschädigt, daher wird der Datensatz schreibgeschützt gezeigt: Er kann nicht geändert oder gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>corvane::app::RecordFormRows</name>
    <message>
        <source>No Value</source>
        <translation>Kein Wert</translation>
    </message>
    <message>
        <source>The text was cut.</source>
        <translation>Der Text wurde gekürzt.</translation>
    </message>
    <message>
        <source>The text is %1 characters long; %2 holds at most %3, so only the first %3 were kept.</source>
        <translation>Der Text ist %1 Zeichen lang; %2 fasst höchstens %3, daher wurden nur die ersten %3 behalten.</translation>
    </message>
</context>
<context>
    <name>corvane::app::SortPanel</name>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Primary sort field</source>
        <translation>Erstes Sortierfeld</translation>
    </message>
    <message>
        <source>Secondary sort field</source>
        <translation>Zweites Sortierfeld</translation>
    </message>
    <message>
        <source>Tertiary sort field</source>
        <translation>Drittes Sortierfeld</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source> forward</source>
        <translation> aufsteigend</translation>
    </message>
    <message>
        <source> reverse</source>
        <translation> absteigend</translation>
    </message>
    <message>
        <source>Sort &amp;by:</source>
        <translation>&amp;Sortieren nach:</translation>
    </message>
    <message>
        <source>&amp;Then by:</source>
        <translation>&amp;Dann nach:</translation>
    </message>
    <message>
        <source>Then b&amp;y:</source>
        <translation>Dann &amp;nach:</translation>
    </message>
</context>
<context>
    <name>corvane::app::SyncDirectionView</name>
    <message>
        <source>Sync direction</source>
        <translation>Synchronisierungsrichtung</translation>
    </message>
    <message>
        <source>Device to desktop</source>
        <translation>Gerät zum Desktop</translation>
    </message>
    <message>
        <source>Desktop to device</source>
        <translation>Desktop zum Gerät</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Leerlauf</translation>
    </message>
</context>
<context>
    <name>corvane::app::SyncPreviewWindow</name>
    <message>
        <source>&amp;Sync</source>
        <translation>&amp;Synchronisieren</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Sync Preview: %1</source>
        <translation>Synchronisierungsvorschau: %1</translation>
    </message>
    <message>
        <source>Reading the databases of %1…</source>
        <translation>Die Datenbanken von %1 werden gelesen…</translation>
    </message>
    <message>
        <source>Preview headline</source>
        <translation>Überschrift der Vorschau</translation>
    </message>
    <message>
        <source>Preview notes</source>
        <translation>Hinweise zur Vorschau</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Datenbank</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Handheld Copy</source>
        <translation>Handheld-Kopie</translation>
    </message>
    <message>
        <source>Desktop Copy</source>
        <translation>Desktop-Kopie</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>Konflikte</translation>
    </message>
    <message>
        <source>What the sync would do</source>
        <translation>Was die Synchronisierung täte</translation>
    </message>
    <message>
        <source>The preview could not be made: %1</source>
        <translation>Die Vorschau konnte nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>%1 has no databases to sync. Nothing has been changed.</source>
        <translation>%1 hat keine Datenbanken zum Synchronisieren. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>What a sync of %1 would do. Nothing has been changed yet.</source>
        <translation>Was eine Synchronisierung von %1 täte. Es wurde noch nichts geändert.</translation>
    </message>
    <message>
        <source>Merge (no changes)</source>
        <translation>Zusammenführen (keine Änderungen)</translation>
    </message>
    <message>
        <source>Merge to handheld</source>
        <translation>Zusammenführen zum Handheld</translation>
    </message>
    <message>
        <source>Merge to desktop</source>
        <translation>Zusammenführen zum Desktop</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Zusammenführen</translation>
    </message>
    <message>
        <source>Fetch from handheld</source>
        <translation>Vom Handheld holen</translation>
    </message>
    <message>
        <source>Send to handheld</source>
        <translation>Zum Handheld senden</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archivieren</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Leave alone</source>
        <translation>Unverändert lassen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>Cannot sync</source>
        <translation>Nicht synchronisierbar</translation>
    </message>
    <message numerus="yes">
        <source>%n added</source>
        <translation>
            <numerusform>%n hinzugefügt</numerusform>
            <numerusform>%n hinzugefügt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n replaced</source>
        <translation>
            <numerusform>%n ersetzt</numerusform>
            <numerusform>%n ersetzt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n deleted</source>
        <translation>
            <numerusform>%n gelöscht</numerusform>
            <numerusform>%n gelöscht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n popup item(s)</source>
        <translation>
            <numerusform>%n Listeneintrag</numerusform>
            <numerusform>%n Listeneinträge</numerusform>
        </translation>
    </message>
    <message>
        <source>fields replaced</source>
        <translation>Felder ersetzt</translation>
    </message>
    <message>
        <source>no change</source>
        <translation>keine Änderung</translation>
    </message>
    <message>
        <source>then emptied</source>
        <translation>danach geleert</translation>
    </message>
    <message>
        <source>The preview stopped before the last database.</source>
        <translation>Die Vorschau wurde vor der letzten Datenbank abgebrochen.</translation>
    </message>
</context>
<context>
    <name>corvane::app::SyncSessionWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Synchronizing </source>
        <translation>Synchronisierung von </translation>
    </message>
    <message>
        <source>Starting Sync..</source>
        <translation>Synchronisierung beginnt…</translation>
    </message>
    <message>
        <source>Headline</source>
        <translation>Überschrift</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%v of %m databases</source>
        <translation>%v von %m Datenbanken</translation>
    </message>
    <message>
        <source>Databases synchronized</source>
        <translation>Synchronisierte Datenbanken</translation>
    </message>
    <message>
        <source>Current transfer</source>
        <translation>Aktuelle Übertragung</translation>
    </message>
    <message>
        <source>Session log</source>
        <translation>Sitzungsprotokoll</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Wird abgebrochen…</translation>
    </message>
    <message>
        <source>No databases</source>
        <translation>Keine Datenbanken</translation>
    </message>
    <message>
        <source>No transfer</source>
        <translation>Keine Übertragung</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>&amp;Review Conflicts…</source>
        <translation>Konflikte &amp;prüfen…</translation>
    </message>
    <message>
        <source>%1: 1 record changed on both sides within the same minute</source>
        <translation>%1: 1 Datensatz wurde auf beiden Seiten in derselben Minute geändert</translation>
    </message>
    <message>
        <source>%1: %2 records changed on both sides within the same minute</source>
        <translation>%1: %2 Datensätze wurden auf beiden Seiten in derselben Minute geändert</translation>
    </message>
    <message>
        <source>; both versions were kept.</source>
        <translation>; beide Versionen wurden behalten.</translation>
    </message>
    <message>
        <source>1 record changed on both the handheld and the desktop within the same minute.</source>
        <translation>1 Datensatz wurde auf dem Handheld und auf dem Desktop in derselben Minute geändert.</translation>
    </message>
    <message>
        <source>%1 records changed on both the handheld and the desktop within the same minute.</source>
        <translation>%1 Datensätze wurden auf dem Handheld und auf dem Desktop in derselben Minute geändert.</translation>
    </message>
    <message>
        <source>Review them to choose the version to keep.</source>
        <translation>Prüfen Sie sie, um die Version zu wählen, die bleiben soll.</translation>
    </message>
</context>
<context>
    <name>corvane::app::SyncSessions</name>
    <message>
        <source>Desktop copy</source>
        <translation>Desktop-Kopie</translation>
    </message>
    <message>
        <source>Handheld copy</source>
        <translation>Handheld-Kopie</translation>
    </message>
</context>
<context>
    <name>corvane::app::SyncSettingsWindow</name>
    <message>
        <source>Use the Default Settings for this Database</source>
        <translation>Die Standardeinstellungen für diese Datenbank verwenden</translation>
    </message>
    <message>
        <source>Sync Mode</source>
        <translation>Synchronisierungsart</translation>
    </message>
    <message>
        <source>Delete Handheld Records after a Sync</source>
        <translation>Handheld-Datensätze nach einer Synchronisierung löschen</translation>
    </message>
    <message>
        <source>Delete Desktop Records after a Sync</source>
        <translation>Desktop-Datensätze nach einer Synchronisierung löschen</translation>
    </message>
    <message>
        <source>Sharing</source>
        <translation>Freigabe</translation>
    </message>
    <message>
        <source>Share this Database</source>
        <translation>Diese Datenbank freigeben</translation>
    </message>
    <message>
        <source>Share With All Users</source>
        <translation>Für alle Benutzer freigeben</translation>
    </message>
    <message>
        <source>Share With Selected Users</source>
        <translation>Für gewählte Benutzer freigeben</translation>
    </message>
    <message>
        <source>&amp;Delete Settings…</source>
        <translation>Einstellungen &amp;löschen…</translation>
    </message>
    <message>
        <source>Sync Settings for </source>
        <translation>Synchronisierungseinstellungen für </translation>
    </message>
    <message>
        <source>Databases</source>
        <translation>Datenbanken</translation>
    </message>
    <message>
        <source>&amp;Add Shared Database…</source>
        <translation>Freigegebene Datenbank &amp;hinzufügen…</translation>
    </message>
    <message>
        <source>Share a database file that belongs to no user</source>
        <translation>Eine Datenbankdatei freigeben, die keinem Benutzer gehört</translation>
    </message>
    <message>
        <source>Number of Backups</source>
        <translation>Anzahl der Sicherungen</translation>
    </message>
    <message>
        <source>Users sharing the database</source>
        <translation>Benutzer, die die Datenbank teilen</translation>
    </message>
    <message>
        <source>Number of Backups to Keep:</source>
        <translation>Anzahl aufzubewahrender Sicherungen:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Default Settings for </source>
        <translation>Standardeinstellungen für </translation>
    </message>
    <message>
        <source>Previously Synced Databases (%d)</source>
        <translation>Bisher synchronisierte Datenbanken (%d)</translation>
    </message>
    <message>
        <source>Shared Databases (%d)</source>
        <translation>Freigegebene Datenbanken (%d)</translation>
    </message>
    <message>
        <source>Available Shared Databases (%d)</source>
        <translation>Verfügbare freigegebene Datenbanken (%d)</translation>
    </message>
    <message>
        <source>Select the default settings or a database.</source>
        <translation>Wählen Sie die Standardeinstellungen oder eine Datenbank.</translation>
    </message>
    <message>
        <source>Default settings of %1&apos;s databases</source>
        <translation>Standardeinstellungen der Datenbanken von %1</translation>
    </message>
    <message>
        <source>Settings for %1</source>
        <translation>Einstellungen für %1</translation>
    </message>
    <message>
        <source>Cannot Remove Sharing from a Shared Only Database.</source>
        <translation>Die Freigabe einer nur freigegebenen Datenbank kann nicht aufgehoben werden.</translation>
    </message>
    <message>
        <source>Cannot Remove Owner from Sharing Database.</source>
        <translation>Der Eigentümer kann nicht aus der Freigabe entfernt werden.</translation>
    </message>
    <message>
        <source>The selected iPhone/iPad/iPod touch user is the owner of that database file and can&apos;t be removed from the group sharing that file.</source>
        <translation>Der gewählte iPhone/iPad/iPod-touch-Benutzer ist Eigentümer dieser Datenbankdatei und kann nicht aus der Gruppe entfernt werden, die diese Datei teilt.</translation>
    </message>
    <message>
        <source>Share a database file</source>
        <translation>Datenbankdatei freigeben</translation>
    </message>
    <message>
        <source>Corvane databases (*.pdb *.PDB);;All files (*)</source>
        <translation>Corvane-Datenbanken (*.pdb *.PDB);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Not a Corvane database file.</source>
        <translation>Keine Corvane-Datenbankdatei.</translation>
    </message>
    <message>
        <source>The selected file is not a Corvane database file.</source>
        <translation>Die gewählte Datei ist keine Corvane-Datenbankdatei.</translation>
    </message>
    <message>
        <source>Delete this Database&apos;s Sync Settings?</source>
        <translation>Die Synchronisierungseinstellungen dieser Datenbank löschen?</translation>
    </message>
    <message>
        <source>If you delete these settings, the database itself won&apos;t be deleted from the desktop, but you will lose the synchronization settings.  Are you sure you want to continue?</source>
        <translation>Wenn Sie diese Einstellungen löschen, wird die Datenbank selbst nicht vom Desktop gelöscht, aber die Synchronisierungseinstellungen gehen verloren. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>corvane::app::TransferCommands</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Exportieren…</translation>
    </message>
    <message>
        <source>Could not export the records.</source>
        <translation>Die Datensätze konnten nicht exportiert werden.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Include field names on the first line?</source>
        <translation>Feldnamen in die erste Zeile schreiben?</translation>
    </message>
    <message>
        <source>Do you want the first line of the exported data to have the name of the fields in the database?</source>
        <translation>Soll die erste Zeile der exportierten Daten die Namen der Felder der Datenbank enthalten?</translation>
    </message>
    <message>
        <source>Surround data with quotes?</source>
        <translation>Daten in Anführungszeichen setzen?</translation>
    </message>
    <message>
        <source>Do you want the exported data to be surrounded by quotes, like this?

</source>
        <translation>Sollen die exportierten Daten so in Anführungszeichen stehen?

</translation>
    </message>
    <message>
        <source>Which character set?</source>
        <translation>Welcher Zeichensatz?</translation>
    </message>
    <message>
        <source>Write the text in Windows-1252, the character set the handheld reads, or in UTF-8 for other programs?</source>
        <translation>Den Text in Windows-1252 schreiben, dem Zeichensatz, den das Handheld liest, oder in UTF-8 für andere Programme?</translation>
    </message>
    <message>
        <source>Windows-1252</source>
        <translation>Windows-1252</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Comma-delimited text (*.csv)</source>
        <translation>Text mit Kommas getrennt (*.csv)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Exported %1 records to %2.</source>
        <translation>%1 Datensätze nach %2 exportiert.</translation>
    </message>
    <message>
        <source>Export cancelled; nothing was written.</source>
        <translation>Export abgebrochen; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Could not export the database.</source>
        <translation>Die Datenbank konnte nicht exportiert werden.</translation>
    </message>
    <message>
        <source>Importing…</source>
        <translation>Importieren…</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Could not import into this database.</source>
        <translation>Import in diese Datenbank nicht möglich.</translation>
    </message>
    <message>
        <source>Append or replace?</source>
        <translation>Anhängen oder ersetzen?</translation>
    </message>
    <message>
        <source>Do you want to append the imported data to the data that is already in the database, or do you want to replace the existing data in the database?</source>
        <translation>Möchten Sie die importierten Daten an die Daten anhängen, die schon in der Datenbank sind, oder die vorhandenen Daten der Datenbank ersetzen?</translation>
    </message>
    <message>
        <source>Append</source>
        <translation>Anhängen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>First line has field names?</source>
        <translation>Enthält die erste Zeile Feldnamen?</translation>
    </message>
    <message>
        <source>Does the first line of the imported data have the name of the fields in the database?  Or, is the first line a record of data?</source>
        <translation>Enthält die erste Zeile der importierten Daten die Namen der Felder der Datenbank? Oder ist die erste Zeile ein Datensatz?</translation>
    </message>
    <message>
        <source>Field names</source>
        <translation>Feldnamen</translation>
    </message>
    <message>
        <source>Record of data</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>Data surrounded by quotes?</source>
        <translation>Daten in Anführungszeichen?</translation>
    </message>
    <message>
        <source>Is the data that you are importing surrounded by quotes, like this?

</source>
        <translation>Stehen die Daten, die Sie importieren, so in Anführungszeichen?

</translation>
    </message>
    <message>
        <source>;;All files (*)</source>
        <translation>;;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Appending</source>
        <translation>Angehängt wird</translation>
    </message>
    <message>
        <source>Replacing every record with</source>
        <translation>Alle Datensätze werden ersetzt durch</translation>
    </message>
    <message>
        <source>Imported %1 records; %2 characters replaced by “%3”.</source>
        <translation>%1 Datensätze importiert; %2 Zeichen durch „%3“ ersetzt.</translation>
    </message>
    <message>
        <source>Imported %1 records.</source>
        <translation>%1 Datensätze importiert.</translation>
    </message>
    <message>
        <source>Import cancelled; the database is as it was.</source>
        <translation>Import abgebrochen; die Datenbank ist unverändert.</translation>
    </message>
    <message>
        <source>Could not import the file.</source>
        <translation>Die Datei konnte nicht importiert werden.</translation>
    </message>
</context>
<context>
    <name>corvane::app::UsersWindow</name>
    <message>
        <source>&amp;Sync</source>
        <translation>&amp;Synchronisieren</translation>
    </message>
    <message>
        <source>Se&amp;ttings…</source>
        <translation>&amp;Einstellungen…</translation>
    </message>
    <message>
        <source>View &amp;Log…</source>
        <translation>&amp;Protokoll ansehen…</translation>
    </message>
    <message>
        <source>&amp;Delete…</source>
        <translation>&amp;Löschen…</translation>
    </message>
    <message>
        <source>iPhone/iPad/iPod touch Users</source>
        <translation>iPhone/iPad/iPod-touch-Benutzer</translation>
    </message>
    <message>
        <source>Android Users</source>
        <translation>Android-Benutzer</translation>
    </message>
    <message>
        <source>iPhone/iPad/iPod touch devices with a partnership:</source>
        <translation>iPhone/iPad/iPod-touch-Geräte mit Partnerschaft:</translation>
    </message>
    <message>
        <source>Android devices with a partnership:</source>
        <translation>Android-Geräte mit Partnerschaft:</translation>
    </message>
    <message>
        <source>Sync users</source>
        <translation>Synchronisierungsbenutzer</translation>
    </message>
    <message>
        <source>Last sync</source>
        <translation>Letzte Synchronisierung</translation>
    </message>
    <message>
        <source>&amp;New…</source>
        <translation>&amp;Neu…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Last Sync: </source>
        <translation>Letzte Synchronisierung: </translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>%1 is being synchronized.</source>
        <translation>%1 wird gerade synchronisiert.</translation>
    </message>
    <message>
        <source>Wait for the sync to finish before deleting the partnership.</source>
        <translation>Warten Sie, bis die Synchronisierung fertig ist, bevor Sie die Partnerschaft löschen.</translation>
    </message>
    <message>
        <source>Delete Partnership</source>
        <translation>Partnerschaft löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The partnership could not be deleted.</source>
        <translation>Die Partnerschaft konnte nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>corvane::app::ViewChooser</name>
    <message>
        <source>View %1</source>
        <translation>Ansicht %1</translation>
    </message>
    <message>
        <source>No views</source>
        <translation>Keine Ansichten</translation>
    </message>
    <message>
        <source>This database has no views; add one in Database Properties.</source>
        <translation>Diese Datenbank hat keine Ansichten; fügen Sie in den Datenbankeigenschaften eine hinzu.</translation>
    </message>
</context>
<context>
    <name>corvane::app::ViewFiltersBox</name>
    <message>
        <source>Filters</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Verknüpfung</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Hinzufügen…</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Ändern…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Add Filter</source>
        <translation>Filter hinzufügen</translation>
    </message>
    <message>
        <source>Change Filter</source>
        <translation>Filter ändern</translation>
    </message>
    <message>
        <source>Remove Filter</source>
        <translation>Filter entfernen</translation>
    </message>
    <message>
        <source>Move Filter</source>
        <translation>Filter verschieben</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>ODER</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>UND</translation>
    </message>
    <message>
        <source>%1 of “%2”</source>
        <translation>%1 von „%2“</translation>
    </message>
    <message>
        <source>Add a view to give it filters and sort keys.</source>
        <translation>Fügen Sie eine Ansicht hinzu, um ihr Filter und Sortierschlüssel zu geben.</translation>
    </message>
    <message>
        <source>No filters: the view shows every record.</source>
        <translation>Keine Filter: Die Ansicht zeigt alle Datensätze.</translation>
    </message>
    <message>
        <source>Shows the records where %1.</source>
        <translation>Zeigt die Datensätze, bei denen %1.</translation>
    </message>
</context>
<context>
    <name>corvane::app::ViewSortBox</name>
    <message>
        <source>Sort keys</source>
        <translation>Sortierschlüssel</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Reihenfolge</translation>
    </message>
    <message>
        <source>Add Key</source>
        <translation>Schlüssel hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>The first key orders the records; each key after it orders those that the keys before it leave tied.</source>
        <translation>Der erste Schlüssel ordnet die Datensätze; jeder weitere ordnet die, bei denen die Schlüssel davor gleich sind.</translation>
    </message>
    <message>
        <source>Add Sort Key</source>
        <translation>Sortierschlüssel hinzufügen</translation>
    </message>
    <message>
        <source>Remove Sort Key</source>
        <translation>Sortierschlüssel entfernen</translation>
    </message>
    <message>
        <source>Move Sort Key</source>
        <translation>Sortierschlüssel verschieben</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Sortieren nach</translation>
    </message>
    <message>
        <source>then</source>
        <translation>dann</translation>
    </message>
    <message>
        <source>Sort Keys</source>
        <translation>Sortierschlüssel</translation>
    </message>
    <message>
        <source>%1 of “%2”</source>
        <translation>%1 von „%2“</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
</TS>
