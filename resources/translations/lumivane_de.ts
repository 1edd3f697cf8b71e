<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>BatchDetector</name>
    <message>
        <source>%1 of %2 panoramas could not be written.</source>
        <translation>%1 von %2 Panoramen konnten nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>Panorama %1 von %2</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s)</source>
        <translation>
            <numerusform>%n Panorama gefunden</numerusform>
            <numerusform>%n Panoramen gefunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No panorama in %1: no two of its %n photo(s) overlap as a panorama&apos;s do.</source>
        <translation>
            <numerusform>Kein Panorama in %1: Sein %n Foto ist kein Panorama.</numerusform>
            <numerusform>Kein Panorama in %1: Keine zwei seiner %n Fotos überlappen wie die eines Panoramas.</numerusform>
        </translation>
    </message>
    <message>
        <source>Left out %1: it is not a photo that can be read.</source>
        <translation>%1 ausgelassen: Es ist kein lesbares Foto.</translation>
    </message>
    <message>
        <source>Comparing photos</source>
        <translation>Fotos werden verglichen</translation>
    </message>
    <message>
        <source>Reading photos</source>
        <translation>Fotos werden gelesen</translation>
    </message>
    <message numerus="yes">
        <source>Looking for panoramas among %n photo(s)</source>
        <translation>
            <numerusform>Suche nach Panoramen unter %n Foto</numerusform>
            <numerusform>Suche nach Panoramen unter %n Fotos</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder %1 to write the panoramas into.</source>
        <translation>Kein Ordner %1, in den die Panoramen geschrieben werden können.</translation>
    </message>
    <message>
        <source>No folder %1.</source>
        <translation>Kein Ordner %1.</translation>
    </message>
</context>
<context>
    <name>AdjustPanel</name>
    <message>
        <source>Plane</source>
        <translation>Flach</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>Zylindrisch</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>Kugelförmig</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>Fischauge</translation>
    </message>
    <message>
        <source>Stereographic</source>
        <translation>Stereografisch</translation>
    </message>
    <message>
        <source>Mercator</source>
        <translation>Mercator</translation>
    </message>
    <message>
        <source>Panini</source>
        <translation>Panini</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>Level the horizon from the cameras</source>
        <translation>Den Horizont anhand der Kameras ausrichten</translation>
    </message>
    <message>
        <source>Turn Left</source>
        <translation>Nach links drehen</translation>
    </message>
    <message>
        <source>Turn Right</source>
        <translation>Nach rechts drehen</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Centre the photos and fit the surface to them</source>
        <translation>Die Fotos zentrieren und die Fläche an sie anpassen</translation>
    </message>
    <message>
        <source>Straighten</source>
        <translation>Begradigen</translation>
    </message>
    <message>
        <source>Draw a line along something that should be level or upright</source>
        <translation>Eine Linie entlang von etwas ziehen, das waagerecht oder senkrecht sein soll</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Surface:</source>
        <translation>Fläche:</translation>
    </message>
    <message>
        <source>Yaw:</source>
        <translation>Gieren:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Nicken:</translation>
    </message>
    <message>
        <source>Roll:</source>
        <translation>Rollen:</translation>
    </message>
</context>
<context>
    <name>BatchStitcher</name>
    <message>
        <source>Wrote %1: %2 x %3 pixels from %4 of %5 photos.</source>
        <translation>%1 geschrieben: %2 x %3 Pixel aus %4 von %5 Fotos.</translation>
    </message>
    <message>
        <source>Reading %1 photos</source>
        <translation>%1 Fotos werden gelesen</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps none of the others.</source>
        <translation>%1 ausgelassen: Es überlappt mit keinem der anderen.</translation>
    </message>
    <message>
        <source>Left out %1: it is too small.</source>
        <translation>%1 ausgelassen: Es ist zu klein.</translation>
    </message>
    <message>
        <source>Left out %1: it holds too little texture to match.</source>
        <translation>%1 ausgelassen: Es hat zu wenig Struktur zum Abgleichen.</translation>
    </message>
    <message>
        <source>Left out %1: the overlap found with the others is too small.</source>
        <translation>%1 ausgelassen: Die gefundene Überlappung mit den anderen ist zu klein.</translation>
    </message>
    <message>
        <source>Left out %1: its matches with another photo fail the geometric check.</source>
        <translation>%1 ausgelassen: Seine Übereinstimmungen mit einem anderen Foto bestehen die geometrische Prüfung nicht.</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps only photos that are left out too.</source>
        <translation>%1 ausgelassen: Es überlappt nur Fotos, die ebenfalls ausgelassen sind.</translation>
    </message>
    <message>
        <source>The filled area is too thin to crop to: writing the whole panorama.</source>
        <translation>Der gefüllte Bereich ist zu schmal zum Zuschneiden: Das ganze Panorama wird geschrieben.</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>Merkmale werden gesucht (%1 von %2)</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>Fotos werden verglichen (Paar %1 von %2)</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>Fotos werden abgeglichen (Paar %1 von %2)</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>Kameras werden geschätzt</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>Nähte werden gesucht</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>Überblenden (%1 von %2)</translation>
    </message>
    <message>
        <source>Reading the project %1</source>
        <translation>Lese das Projekt %1</translation>
    </message>
    <message>
        <source>Saved the project %1.</source>
        <translation>Projekt %1 gespeichert.</translation>
    </message>
    <message>
        <source>Left out %1.</source>
        <translation>%1 ausgelassen.</translation>
    </message>
    <message>
        <source>Left out %1: it is a copy of %2.</source>
        <translation>%1 ausgelassen: Es ist eine Kopie von %2.</translation>
    </message>
</context>
<context>
    <name>ColourProfile</name>
    <message>
        <source>The colour profile of %1 cannot be used: its colours are taken as sRGB.</source>
        <translation>Das Farbprofil von %1 ist nicht verwendbar: Seine Farben werden als sRGB genommen.</translation>
    </message>
    <message numerus="yes">
        <source>The colour profiles of %n photos cannot be used: their colours are taken as sRGB.</source>
        <translation>
            <numerusform>Das Farbprofil von %n Foto ist nicht verwendbar: Seine Farben werden als sRGB genommen.</numerusform>
            <numerusform>Die Farbprofile von %n Fotos sind nicht verwendbar: Ihre Farben werden als sRGB genommen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>-o with --detect needs --stitch.</source>
        <translation>-o mit --detect braucht --stitch.</translation>
    </message>
    <message>
        <source>--stitch --detect needs the folder to write into: -o FOLDER.</source>
        <translation>--stitch --detect braucht den Ordner, in den geschrieben wird: -o ORDNER.</translation>
    </message>
    <message>
        <source>--detect takes a folder, not photos.</source>
        <translation>--detect nimmt einen Ordner, keine Fotos.</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Find the panoramas among the photos in &lt;folder&gt; and print them, one line per panorama with its photos separated by tabs, then one line per other photo; with --stitch, write each panorama into the -o folder.</source>
        <translation>Die Panoramen unter den Fotos in &lt;Ordner&gt; finden und ausgeben, eine Zeile je Panorama mit seinen Fotos durch Tabulatoren getrennt, dann eine Zeile je übrigem Foto; mit --stitch jedes Panorama in den Ordner von -o schreiben.</translation>
    </message>
    <message>
        <source>Stitch the photos into a panorama without opening a window.</source>
        <translation>Die Fotos ohne Fenster zu einem Panorama zusammenfügen.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>key</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Keep the whole panorama instead of cropping it to the largest filled rectangle.</source>
        <translation>Das ganze Panorama behalten, statt es auf das größte gefüllte Rechteck zuzuschneiden.</translation>
    </message>
    <message>
        <source>JPEG quality from 10 to 100 (default: 80).</source>
        <translation>JPEG-Qualität von 10 bis 100 (Vorgabe: 80).</translation>
    </message>
    <message>
        <source>quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Joins overlapping photographs into one panorama.</source>
        <translation>Fügt überlappende Fotos zu einem Panorama zusammen.</translation>
    </message>
    <message>
        <source>[photo...]</source>
        <translation>[Foto...]</translation>
    </message>
    <message>
        <source>--stitch needs the file to write: -o FILE.</source>
        <translation>--stitch braucht die zu schreibende Datei: -o DATEI.</translation>
    </message>
    <message>
        <source>The quality must be a whole number from 10 to 100.</source>
        <translation>Die Qualität muss eine ganze Zahl von 10 bis 100 sein.</translation>
    </message>
    <message>
        <source>Memory a stitch may use, in megabytes (default: what the system has free). Photos too many to match in it, or a panorama too large to compose in it, are refused before the work starts.</source>
        <translation>Arbeitsspeicher, den ein Zusammenfügen nutzen darf, in Megabyte (Standard: was das System frei hat). Zu viele Fotos, um sie darin abzugleichen, oder ein Panorama, zu groß, um es darin zusammenzusetzen, werden vor Beginn der Arbeit abgelehnt.</translation>
    </message>
    <message>
        <source>megabytes</source>
        <translation>Megabyte</translation>
    </message>
    <message>
        <source>--memory needs a whole number of megabytes, not %1.</source>
        <translation>--memory braucht eine ganze Zahl von Megabyte, nicht %1.</translation>
    </message>
    <message>
        <source>A panorama needs at least two photos.</source>
        <translation>Ein Panorama braucht mindestens zwei Fotos.</translation>
    </message>
    <message>
        <source>Projection surface: plane, cylindrical, spherical, fisheye, stereographic, mercator or panini (default: spherical; for --project: the project&apos;s).</source>
        <translation>Projektionsfläche: plane, cylindrical, spherical, fisheye, stereographic, mercator oder panini (Standard: spherical; bei --project: die des Projekts).</translation>
    </message>
    <message>
        <source>With --stitch, also save the panorama as a project in &lt;file&gt; (*.lumivane).</source>
        <translation>Mit --stitch das Panorama zusätzlich als Projekt in &lt;file&gt; speichern (*.lumivane).</translation>
    </message>
    <message>
        <source>Draw the panorama of the project &lt;file&gt; without opening a window; the photos are not aligned again.</source>
        <translation>Das Panorama des Projekts &lt;file&gt; ohne Fenster zeichnen; die Fotos werden nicht erneut ausgerichtet.</translation>
    </message>
    <message>
        <source>With --project, turn the panorama&apos;s view to &lt;degrees&gt; right (negative: left).</source>
        <translation>Mit --project die Blickrichtung des Panoramas um &lt;degrees&gt; nach rechts drehen (negativ: nach links).</translation>
    </message>
    <message>
        <source>degrees</source>
        <translation>Grad</translation>
    </message>
    <message>
        <source>With --project, tilt the view to &lt;degrees&gt; up (negative: down).</source>
        <translation>Mit --project den Blick um &lt;degrees&gt; nach oben neigen (negativ: nach unten).</translation>
    </message>
    <message>
        <source>With --project, roll the view &lt;degrees&gt; clockwise (negative: anticlockwise).</source>
        <translation>Mit --project den Blick um &lt;degrees&gt; im Uhrzeigersinn kippen (negativ: gegen den Uhrzeigersinn).</translation>
    </message>
    <message>
        <source>Photos to list in the window, or to stitch with --stitch; or a project (*.lumivane) to open in the window.</source>
        <translation>Fotos für die Liste im Fenster oder zum Zusammenfügen mit --stitch; oder ein Projekt (*.lumivane), das im Fenster geöffnet wird.</translation>
    </message>
    <message>
        <source>Unknown surface %1: use plane, cylindrical, spherical, fisheye, stereographic, mercator or panini.</source>
        <translation>Unbekannte Fläche %1: plane, cylindrical, spherical, fisheye, stereographic, mercator oder panini verwenden.</translation>
    </message>
    <message>
        <source>--project needs the file to write: -o FILE.</source>
        <translation>--project braucht die zu schreibende Datei: -o DATEI.</translation>
    </message>
    <message>
        <source>--%1 needs an angle in degrees, not %2.</source>
        <translation>--%1 braucht einen Winkel in Grad, nicht %2.</translation>
    </message>
    <message>
        <source>--project draws the photos its project names: name no photos with it.</source>
        <translation>--project zeichnet die Fotos, die sein Projekt nennt: keine Fotos dazu angeben.</translation>
    </message>
    <message>
        <source>Write the panorama to &lt;file&gt;; its extension names the format (jpg, png, tif or bmp). A file that exists is not replaced without --force, and never one of the photos. With --detect, the folder to write the panoramas into.</source>
        <translation>Das Panorama in &lt;Datei&gt; schreiben; die Endung bestimmt das Format (jpg, png, tif oder bmp). Eine vorhandene Datei wird nur mit --force ersetzt, eines der Fotos nie. Mit --detect der Ordner, in den die Panoramen geschrieben werden.</translation>
    </message>
    <message>
        <source>Replace output files that exist already (the panorama, the project, or with --detect the panoramas). A photo being read, a link, a folder or anything else but a plain file is never replaced.</source>
        <translation>Bereits vorhandene Ausgabedateien ersetzen (das Panorama, das Projekt oder mit --detect die Panoramen). Ein gelesenes Foto, eine Verknüpfung, ein Ordner oder alles andere als eine gewöhnliche Datei wird nie ersetzt.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Images</source>
        <translation>Bilder hinzufügen</translation>
    </message>
    <message>
        <source>Add images</source>
        <translation>Bilder hinzufügen</translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation>Ausgewähltes Bild entfernen</translation>
    </message>
    <message>
        <source>Remove selected file from the list</source>
        <translation>Ausgewählte Datei aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Remove all files from the list</source>
        <translation>Alle Dateien aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Save the image under a new name</source>
        <translation>Bild unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close this image</source>
        <translation>Dieses Bild schließen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>Anwendung beenden</translation>
    </message>
    <message>
        <source>Copy to Clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Copy image to clipboard</source>
        <translation>Bild in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Stitch</source>
        <translation>Zusammenfügen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Normalansicht</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation>In Fenster einpassen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>Informationen über die Anwendung anzeigen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Show the application&apos;s Help</source>
        <translation>Hilfe zur Anwendung anzeigen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Cannot read file %1.</source>
        <translation>Kann die Datei %1 nicht lesen.</translation>
    </message>
    <message>
        <source>Stitching...</source>
        <translation>Bilder werden zusammengefügt...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough key points.</source>
        <translation>Zusammenfügen nicht möglich, nicht genügend Schlüsselpunkte.</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough memory for a panorama this large.</source>
        <translation>Zusammenfügen nicht möglich, nicht genügend Arbeitsspeicher für ein so großes Panorama.</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough free disk space for a panorama this large: it needs %1 in %2.</source>
        <translation>Zusammenfügen nicht möglich, nicht genügend freier Speicherplatz für ein so großes Panorama: Es braucht %1 in %2.</translation>
    </message>
    <message>
        <source>Cannot stitch, the panorama is too large.</source>
        <translation>Zusammenfügen nicht möglich, das Panorama ist zu groß.</translation>
    </message>
    <message>
        <source>Cannot stitch, matching this many photos at once would need about %L1 MB of memory, more than the %L2 MB free. Stitch them in smaller sets.</source>
        <translation>Zusammenfügen nicht möglich, so viele Fotos auf einmal abzugleichen bräuchte etwa %L1 MB Arbeitsspeicher, mehr als die freien %L2 MB. Fügen Sie sie in kleineren Gruppen zusammen.</translation>
    </message>
    <message>
        <source>Cannot stitch, the stitching library failed: %1</source>
        <translation>Zusammenfügen nicht möglich, Fehler in der Bibliothek zum Zusammenfügen: %1</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Cannot write file %1.</source>
        <translation>Kann die Datei %1 nicht schreiben.</translation>
    </message>
    <message>
        <source>File saved</source>
        <translation>Datei wurde gespeichert</translation>
    </message>
    <message>
        <source>The image has been modified.
Do you want to save your changes?</source>
        <translation>Das Bild wurde geändert.
Möchten Sie die Änderungen speichern?</translation>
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
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 Pixel</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>%n Foto</numerusform>
            <numerusform>%n Fotos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1&#xa0;%</translation>
    </message>
    <message>
        <source>Stop Loading</source>
        <translation>Laden abbrechen</translation>
    </message>
    <message>
        <source>Stop adding photos; those already listed stay</source>
        <translation>Keine weiteren Fotos hinzufügen; die schon aufgeführten bleiben</translation>
    </message>
    <message>
        <source>Loading photos: %1 of %2</source>
        <translation>Fotos werden geladen: %1 von %2</translation>
    </message>
    <message>
        <source>Loading stopped</source>
        <translation>Laden abgebrochen</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>Merkmale suchen (%1 von %2)</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>Fotos vergleichen (Paar %1 von %2)</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>Fotos abgleichen (Paar %1 von %2)</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>Kameras schätzen</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>Nähte suchen</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>Überblenden (%1 von %2)</translation>
    </message>
    <message>
        <source>Stitched %1 of %2 photos.</source>
        <translation>%1 von %2 Fotos zusammengefügt.</translation>
    </message>
    <message>
        <source>The crop starts on the whole panorama: the filled area would keep less than half of it.</source>
        <translation>Der Zuschnitt beginnt mit dem ganzen Panorama: Die gefüllte Fläche würde weniger als die Hälfte davon behalten.</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps none of the others</source>
        <translation>Nicht im Panorama: Es überlappt keines der anderen Fotos</translation>
    </message>
    <message>
        <source>Not in the panorama: it is too small to match (less than %1 pixels on a side)</source>
        <translation>Nicht im Panorama: Es ist zu klein zum Abgleichen (weniger als %1 Pixel an einer Seite)</translation>
    </message>
    <message>
        <source>Not in the panorama: it holds too little texture to match (sky, water or a plain wall)</source>
        <translation>Nicht im Panorama: Es hat zu wenig Struktur zum Abgleichen (Himmel, Wasser oder eine glatte Wand)</translation>
    </message>
    <message>
        <source>Not in the panorama: the overlap found with the others is too small to place it</source>
        <translation>Nicht im Panorama: Die gefundene Überlappung mit den anderen ist zu klein, um es einzuordnen</translation>
    </message>
    <message>
        <source>Not in the panorama: it matched another photo, but the matches do not fit a turn of the camera</source>
        <translation>Nicht im Panorama: Es passt zu einem anderen Foto, aber die Übereinstimmungen entsprechen keiner Drehung der Kamera</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps only photos that are left out too</source>
        <translation>Nicht im Panorama: Es überlappt nur Fotos, die ebenfalls ausgelassen sind</translation>
    </message>
    <message>
        <source>A panorama is being stitched.
Do you want to cancel it and close?</source>
        <translation>Ein Panorama wird gerade zusammengefügt.
Möchten Sie es abbrechen und schließen?</translation>
    </message>
    <message>
        <source>The settings will not be saved: %1 is locked or cannot be read.</source>
        <translation>Die Einstellungen werden nicht gespeichert: %1 ist gesperrt oder nicht lesbar.</translation>
    </message>
    <message>
        <source>The help page is not installed.</source>
        <translation>Die Hilfeseite ist nicht installiert.</translation>
    </message>
    <message>
        <source>Untitled panorama</source>
        <translation>Unbenanntes Panorama</translation>
    </message>
    <message>
        <source>The panorama has not been saved.
Do you want to save it?</source>
        <translation>Das Panorama wurde noch nicht gespeichert.
Möchten Sie es speichern?</translation>
    </message>
    <message>
        <source>%1 × %2 of %3 × %4 pixels</source>
        <translation>%1 × %2 von %3 × %4 Pixel</translation>
    </message>
    <message>
        <source>Lumivane projects (*.%1)</source>
        <translation>Lumivane-Projekte (*.%1)</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Project saved</source>
        <translation>Projekt gespeichert</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Opening project...</source>
        <translation>Projekt wird geöffnet...</translation>
    </message>
    <message>
        <source>Not in the panorama the project was saved with</source>
        <translation>Nicht im Panorama, mit dem das Projekt gespeichert wurde</translation>
    </message>
    <message>
        <source>Opened project %1.</source>
        <translation>Projekt %1 geöffnet.</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>Projekt öffnen...</translation>
    </message>
    <message>
        <source>Open a saved project and draw its panorama</source>
        <translation>Ein gespeichertes Projekt öffnen und sein Panorama zeichnen</translation>
    </message>
    <message>
        <source>Save Project...</source>
        <translation>Projekt speichern...</translation>
    </message>
    <message>
        <source>Save the panorama&apos;s alignment, photos and frame as a project</source>
        <translation>Ausrichtung, Fotos und Rahmen des Panoramas als Projekt speichern</translation>
    </message>
    <message>
        <source>Adjust Panorama</source>
        <translation>Panorama anpassen</translation>
    </message>
    <message>
        <source>Turn, level, re-centre or re-project the panorama</source>
        <translation>Das Panorama drehen, ausrichten, neu zentrieren oder neu projizieren</translation>
    </message>
    <message>
        <source>Undo Adjustment</source>
        <translation>Anpassung rückgängig machen</translation>
    </message>
    <message>
        <source>Take back the last applied adjustment</source>
        <translation>Die zuletzt angewendete Anpassung zurücknehmen</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Anpassen</translation>
    </message>
    <message>
        <source>Preparing the preview...</source>
        <translation>Vorschau wird vorbereitet...</translation>
    </message>
    <message>
        <source>Applying the adjustment...</source>
        <translation>Anpassung wird angewendet...</translation>
    </message>
    <message>
        <source>Drag to re-centre, Shift+drag or right-drag to roll</source>
        <translation>Ziehen zentriert neu, Umschalt+Ziehen oder Ziehen mit der rechten Maustaste rollt</translation>
    </message>
    <message>
        <source>About %1 × %2 pixels when applied</source>
        <translation>Etwa %1 × %2 Pixel nach dem Anwenden</translation>
    </message>
    <message>
        <source>Redo Adjustment</source>
        <translation>Anpassung wiederherstellen</translation>
    </message>
    <message>
        <source>Apply again the adjustment last taken back</source>
        <translation>Die zuletzt zurückgenommene Anpassung erneut anwenden</translation>
    </message>
    <message>
        <source>Left out as copies of other photos in the list: %1.</source>
        <translation>Als Kopien anderer Fotos der Liste ausgelassen: %1.</translation>
    </message>
    <message>
        <source>Not in the panorama again: a copy of photo %1 in the list (%2)</source>
        <translation>Nicht noch einmal im Panorama: eine Kopie von Foto %1 in der Liste (%2)</translation>
    </message>
    <message>
        <source>Cannot stitch, the photos are copies of one another: a panorama needs two different photos.</source>
        <translation>Zusammenfügen nicht möglich, die Fotos sind Kopien voneinander: Ein Panorama braucht zwei verschiedene Fotos.</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Ordner hinzufügen...</translation>
    </message>
    <message>
        <source>Add every photo of a folder and find the panoramas among them</source>
        <translation>Alle Fotos eines Ordners hinzufügen und die Panoramen darunter finden</translation>
    </message>
    <message>
        <source>Group into Panoramas</source>
        <translation>Nach Panoramen gruppieren</translation>
    </message>
    <message>
        <source>Show the photos grouped into the panoramas found among them</source>
        <translation>Die Fotos nach den darunter gefundenen Panoramen gruppiert zeigen</translation>
    </message>
    <message>
        <source>Merge Panoramas</source>
        <translation>Panoramen zusammenlegen</translation>
    </message>
    <message>
        <source>Make one panorama of the selected photos and the panoramas they are in</source>
        <translation>Aus den ausgewählten Fotos und ihren Panoramen ein Panorama machen</translation>
    </message>
    <message>
        <source>Split Panorama</source>
        <translation>Panorama teilen</translation>
    </message>
    <message>
        <source>Make the current photo and those after it in its panorama a panorama of their own</source>
        <translation>Das aktuelle Foto und die folgenden seines Panoramas zu einem eigenen Panorama machen</translation>
    </message>
    <message>
        <source>Stitch All...</source>
        <translation>Alle zusammenfügen...</translation>
    </message>
    <message>
        <source>Stitch every panorama of the list and save each in a folder</source>
        <translation>Jedes Panorama der Liste zusammenfügen und alle in einem Ordner speichern</translation>
    </message>
    <message>
        <source>Stop Finding Panoramas</source>
        <translation>Panoramasuche abbrechen</translation>
    </message>
    <message>
        <source>Stop grouping the photos; they stay in the list</source>
        <translation>Die Fotos nicht weiter gruppieren; sie bleiben in der Liste</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>No photos in %1.</source>
        <translation>Keine Fotos in %1.</translation>
    </message>
    <message>
        <source>Finding panoramas: reading %1 of %2 photos</source>
        <translation>Panoramen werden gesucht: Foto %1 von %2 wird gelesen</translation>
    </message>
    <message>
        <source>Finding panoramas: comparing %1 of %2 pairs</source>
        <translation>Panoramen werden gesucht: Paar %1 von %2 wird verglichen</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s).</source>
        <translation>
            <numerusform>%n Panorama gefunden.</numerusform>
            <numerusform>%n Panoramen gefunden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Finding panoramas stopped</source>
        <translation>Panoramasuche abgebrochen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>photos, panoramas</comment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n panorama(s)</source>
        <translation>
            <numerusform>%n Panorama</numerusform>
            <numerusform>%n Panoramen</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write into the folder %1.</source>
        <translation>Kann nicht in den Ordner %1 schreiben.</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>Panorama %1 von %2</translation>
    </message>
    <message>
        <source>Panorama %1 (%2): %3</source>
        <translation>Panorama %1 (%2): %3</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %1 of %n panorama(s) to %2.</source>
        <translation>
            <numerusform>%1 von %n Panorama in %2 geschrieben.</numerusform>
            <numerusform>%1 von %n Panoramen in %2 geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stitch All was cancelled.</source>
        <translation>Alle zusammenfügen wurde abgebrochen.</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n panorama(s).</source>
        <translation>
            <numerusform>%n Panorama geschrieben.</numerusform>
            <numerusform>%n Panoramen geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>A JPEG file holds at most %1 pixels on a side, and this panorama is %2 × %3 pixels. Save it as TIFF instead.</source>
        <translation>Eine JPEG-Datei fasst höchstens %1 Pixel je Seite, und dieses Panorama misst %2 × %3 Pixel. Speichern Sie es stattdessen als TIFF.</translation>
    </message>
    <message>
        <source>This panorama is too large to save as %1 (%2 × %3 pixels). Save it as TIFF instead.</source>
        <translation>Dieses Panorama ist zu groß, um es als %1 zu speichern (%2 × %3 Pixel). Speichern Sie es stattdessen als TIFF.</translation>
    </message>
    <message>
        <source>Saving %1...</source>
        <translation>%1 wird gespeichert...</translation>
    </message>
    <message>
        <source>This panorama is too large for the clipboard (%1 × %2 pixels). Crop it, or save it as a file.</source>
        <translation>Dieses Panorama ist zu groß für die Zwischenablage (%1 × %2 Pixel). Schneiden Sie es zu oder speichern Sie es als Datei.</translation>
    </message>
</context>
<context>
    <name>PhotoListDelegate</name>
    <message>
        <source>Not in the panorama</source>
        <translation>Nicht im Panorama</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>Cannot open %1: it is not a Lumivane project.</source>
        <translation>%1 kann nicht geöffnet werden: Es ist kein Lumivane-Projekt.</translation>
    </message>
    <message>
        <source>Cannot open %1: it was saved by a newer version of Lumivane.</source>
        <translation>%1 kann nicht geöffnet werden: Es wurde mit einer neueren Version von Lumivane gespeichert.</translation>
    </message>
    <message>
        <source>Cannot open %1: the project is damaged.</source>
        <translation>%1 kann nicht geöffnet werden: Das Projekt ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>QualityDlg</name>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>StitcherDlg</name>
    <message>
        <source>Stitcher Properties</source>
        <translation>Eigenschaften für das Zusammenfügen</translation>
    </message>
    <message>
        <source>Warp surface</source>
        <translation>Projektionsfläche</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Flach</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>Zylindrisch</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>Kugelförmig</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>Fischauge</translation>
    </message>
    <message>
        <source>Stereographic</source>
        <translation>Stereografisch</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Crop to the filled area</source>
        <translation>Auf die gefüllte Fläche zuschneiden</translation>
    </message>
</context>
<context>
    <name>StitchClock</name>
    <message>
        <source>Elapsed %1</source>
        <translation>Vergangen: %1</translation>
    </message>
    <message>
        <source>%1, about %2 left</source>
        <translation>%1, noch etwa %2</translation>
    </message>
</context>
<context>
    <name>OutputGuard</name>
    <message>
        <source>Will not write to %1: it is a symbolic link.</source>
        <translation>%1 wird nicht beschrieben: Es ist eine symbolische Verknüpfung.</translation>
    </message>
    <message>
        <source>Will not write to %1: it is a folder.</source>
        <translation>%1 wird nicht beschrieben: Es ist ein Ordner.</translation>
    </message>
    <message>
        <source>Will not write to %1: it is not a plain file.</source>
        <translation>%1 wird nicht beschrieben: Es ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>Will not write over %1: it exists already (--force replaces it).</source>
        <translation>%1 wird nicht überschrieben: Die Datei ist bereits vorhanden (--force ersetzt sie).</translation>
    </message>
    <message>
        <source>Will not write over %1: it is one of the panorama&apos;s photos.</source>
        <translation>%1 wird nicht überschrieben: Es ist eines der Fotos des Panoramas.</translation>
    </message>
    <message>
        <source>Will not write over %1: it is the project the panorama is drawn from.</source>
        <translation>%1 wird nicht überschrieben: Es ist das Projekt, aus dem das Panorama gezeichnet wird.</translation>
    </message>
    <message>
        <source>Will not write over %1: the panorama is written there.</source>
        <translation>%1 wird nicht überschrieben: Dorthin wird das Panorama geschrieben.</translation>
    </message>
    <message>
        <source>Will not write over %1: another panorama is written there.</source>
        <translation>%1 wird nicht überschrieben: Dorthin wird ein anderes Panorama geschrieben.</translation>
    </message>
</context>
<context>
    <name>ImageListWidget</name>
    <message numerus="yes">
        <source>Not in a panorama: %n photo(s)</source>
        <translation>
            <numerusform>Nicht in einem Panorama: %n Foto</numerusform>
            <numerusform>Nicht in einem Panorama: %n Fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Not grouped yet: %n photo(s)</source>
        <translation>
            <numerusform>Noch nicht gruppiert: %n Foto</numerusform>
            <numerusform>Noch nicht gruppiert: %n Fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Panorama %1: %n photo(s)</source>
        <translation>
            <numerusform>Panorama %1: %n Foto</numerusform>
            <numerusform>Panorama %1: %n Fotos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StitchAllDlg</name>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stitch All</source>
        <translation>Alle zusammenfügen</translation>
    </message>
    <message numerus="yes">
        <source>Stitch %n panorama(s) one after another and save each in this folder, named after its first photo.</source>
        <translation>
            <numerusform>%n Panorama zusammenfügen und in diesem Ordner speichern, benannt nach seinem ersten Foto.</numerusform>
            <numerusform>%n Panoramen nacheinander zusammenfügen und jedes in diesem Ordner speichern, benannt nach seinem ersten Foto.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save the Panoramas In</source>
        <translation>Panoramen speichern in</translation>
    </message>
</context>
</TS>
