<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL" sourcelanguage="en">
<context>
    <name>BatchDetector</name>
    <message>
        <source>%1 of %2 panoramas could not be written.</source>
        <translation>%1 van %2 panorama&apos;s konden niet worden geschreven.</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>Panorama %1 van %2</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s)</source>
        <translation>
            <numerusform>%n panorama gevonden</numerusform>
            <numerusform>%n panorama&apos;s gevonden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No panorama in %1: no two of its %n photo(s) overlap as a panorama&apos;s do.</source>
        <translation>
            <numerusform>Geen panorama in %1: de %n foto is geen panorama.</numerusform>
            <numerusform>Geen panorama in %1: geen twee van de %n foto&apos;s overlappen zoals die van een panorama.</numerusform>
        </translation>
    </message>
    <message>
        <source>Left out %1: it is not a photo that can be read.</source>
        <translation>%1 weggelaten: het is geen foto die gelezen kan worden.</translation>
    </message>
    <message>
        <source>Comparing photos</source>
        <translation>Foto&apos;s vergelijken</translation>
    </message>
    <message>
        <source>Reading photos</source>
        <translation>Foto&apos;s lezen</translation>
    </message>
    <message numerus="yes">
        <source>Looking for panoramas among %n photo(s)</source>
        <translation>
            <numerusform>Panorama&apos;s zoeken tussen %n foto</numerusform>
            <numerusform>Panorama&apos;s zoeken tussen %n foto&apos;s</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder %1 to write the panoramas into.</source>
        <translation>Geen map %1 om de panorama&apos;s in te schrijven.</translation>
    </message>
    <message>
        <source>No folder %1.</source>
        <translation>Geen map %1.</translation>
    </message>
</context>
<context>
    <name>AdjustPanel</name>
    <message>
        <source>Plane</source>
        <translation>Vlak</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>Cilindervormig</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>Bolvormig</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>Visoog</translation>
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
        <translation>Waterpas</translation>
    </message>
    <message>
        <source>Level the horizon from the cameras</source>
        <translation>De horizon waterpas zetten aan de hand van de camera&apos;s</translation>
    </message>
    <message>
        <source>Turn Left</source>
        <translation>Naar links draaien</translation>
    </message>
    <message>
        <source>Turn Right</source>
        <translation>Naar rechts draaien</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Passend maken</translation>
    </message>
    <message>
        <source>Centre the photos and fit the surface to them</source>
        <translation>De foto&apos;s centreren en het oppervlak erop passend maken</translation>
    </message>
    <message>
        <source>Straighten</source>
        <translation>Rechtzetten</translation>
    </message>
    <message>
        <source>Draw a line along something that should be level or upright</source>
        <translation>Trek een lijn langs iets dat waterpas of rechtop hoort te staan</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Toepassen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Surface:</source>
        <translation>Oppervlak:</translation>
    </message>
    <message>
        <source>Yaw:</source>
        <translation>Gieren:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Stampen:</translation>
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
        <translation>%1 geschreven: %2 x %3 pixels uit %4 van %5 foto&apos;s.</translation>
    </message>
    <message>
        <source>Reading %1 photos</source>
        <translation>%1 foto&apos;s worden gelezen</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps none of the others.</source>
        <translation>%1 weggelaten: de foto overlapt met geen van de andere.</translation>
    </message>
    <message>
        <source>Left out %1: it is too small.</source>
        <translation>%1 weggelaten: de foto is te klein.</translation>
    </message>
    <message>
        <source>Left out %1: it holds too little texture to match.</source>
        <translation>%1 weggelaten: de foto heeft te weinig structuur om te vergelijken.</translation>
    </message>
    <message>
        <source>Left out %1: the overlap found with the others is too small.</source>
        <translation>%1 weggelaten: de gevonden overlap met de andere is te klein.</translation>
    </message>
    <message>
        <source>Left out %1: its matches with another photo fail the geometric check.</source>
        <translation>%1 weggelaten: de overeenkomsten met een andere foto doorstaan de geometrische controle niet.</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps only photos that are left out too.</source>
        <translation>%1 weggelaten: de foto overlapt alleen foto's die ook weggelaten zijn.</translation>
    </message>
    <message>
        <source>The filled area is too thin to crop to: writing the whole panorama.</source>
        <translation>Het gevulde gebied is te smal om op bij te snijden: het hele panorama wordt geschreven.</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>Kenmerken zoeken (%1 van %2)</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>Foto&apos;s vergelijken (paar %1 van %2)</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>Foto&apos;s koppelen (paar %1 van %2)</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>Camera&apos;s schatten</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>Naden zoeken</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>Overvloeien (%1 van %2)</translation>
    </message>
    <message>
        <source>Reading the project %1</source>
        <translation>Project %1 lezen</translation>
    </message>
    <message>
        <source>Saved the project %1.</source>
        <translation>Project %1 opgeslagen.</translation>
    </message>
    <message>
        <source>Left out %1.</source>
        <translation>%1 weggelaten.</translation>
    </message>
    <message>
        <source>Left out %1: it is a copy of %2.</source>
        <translation>%1 weggelaten: het is een kopie van %2.</translation>
    </message>
</context>
<context>
    <name>ColourProfile</name>
    <message>
        <source>The colour profile of %1 cannot be used: its colours are taken as sRGB.</source>
        <translation>Het kleurprofiel van %1 is niet bruikbaar: de kleuren worden als sRGB genomen.</translation>
    </message>
    <message numerus="yes">
        <source>The colour profiles of %n photos cannot be used: their colours are taken as sRGB.</source>
        <translation>
            <numerusform>Het kleurprofiel van %n foto is niet bruikbaar: de kleuren worden als sRGB genomen.</numerusform>
            <numerusform>De kleurprofielen van %n foto&apos;s zijn niet bruikbaar: hun kleuren worden als sRGB genomen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>-o with --detect needs --stitch.</source>
        <translation>-o met --detect heeft --stitch nodig.</translation>
    </message>
    <message>
        <source>--stitch --detect needs the folder to write into: -o FOLDER.</source>
        <translation>--stitch --detect heeft de map nodig om in te schrijven: -o MAP.</translation>
    </message>
    <message>
        <source>--detect takes a folder, not photos.</source>
        <translation>--detect neemt een map, geen foto&apos;s.</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>map</translation>
    </message>
    <message>
        <source>Find the panoramas among the photos in &lt;folder&gt; and print them, one line per panorama with its photos separated by tabs, then one line per other photo; with --stitch, write each panorama into the -o folder.</source>
        <translation>De panorama&apos;s tussen de foto&apos;s in &lt;map&gt; vinden en afdrukken, één regel per panorama met de foto&apos;s gescheiden door tabs, daarna één regel per overige foto; met --stitch elk panorama in de map van -o schrijven.</translation>
    </message>
    <message>
        <source>Stitch the photos into a panorama without opening a window.</source>
        <translation>De foto&apos;s samenvoegen tot een panorama zonder een venster te openen.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>bestand</translation>
    </message>
    <message>
        <source>key</source>
        <translation>vlak</translation>
    </message>
    <message>
        <source>Keep the whole panorama instead of cropping it to the largest filled rectangle.</source>
        <translation>Het hele panorama behouden in plaats van het bij te snijden tot de grootste gevulde rechthoek.</translation>
    </message>
    <message>
        <source>JPEG quality from 10 to 100 (default: 80).</source>
        <translation>JPEG-kwaliteit van 10 tot 100 (standaard: 80).</translation>
    </message>
    <message>
        <source>quality</source>
        <translation>kwaliteit</translation>
    </message>
    <message>
        <source>Joins overlapping photographs into one panorama.</source>
        <translation>Voegt overlappende foto&apos;s samen tot één panorama.</translation>
    </message>
    <message>
        <source>[photo...]</source>
        <translation>[foto...]</translation>
    </message>
    <message>
        <source>--stitch needs the file to write: -o FILE.</source>
        <translation>--stitch heeft het te schrijven bestand nodig: -o BESTAND.</translation>
    </message>
    <message>
        <source>The quality must be a whole number from 10 to 100.</source>
        <translation>De kwaliteit moet een geheel getal van 10 tot 100 zijn.</translation>
    </message>
    <message>
        <source>Memory a stitch may use, in megabytes (default: what the system has free). Photos too many to match in it, or a panorama too large to compose in it, are refused before the work starts.</source>
        <translation>Geheugen dat een samenvoeging mag gebruiken, in megabytes (standaard: wat het systeem vrij heeft). Te veel foto&apos;s om daarin te koppelen, of een panorama te groot om daarin samen te stellen, worden geweigerd voordat het werk begint.</translation>
    </message>
    <message>
        <source>megabytes</source>
        <translation>megabytes</translation>
    </message>
    <message>
        <source>--memory needs a whole number of megabytes, not %1.</source>
        <translation>--memory vraagt een geheel aantal megabytes, niet %1.</translation>
    </message>
    <message>
        <source>A panorama needs at least two photos.</source>
        <translation>Een panorama heeft minstens twee foto&apos;s nodig.</translation>
    </message>
    <message>
        <source>Projection surface: plane, cylindrical, spherical, fisheye, stereographic, mercator or panini (default: spherical; for --project: the project&apos;s).</source>
        <translation>Projectievlak: plane, cylindrical, spherical, fisheye, stereographic, mercator of panini (standaard: spherical; bij --project: dat van het project).</translation>
    </message>
    <message>
        <source>With --stitch, also save the panorama as a project in &lt;file&gt; (*.lumivane).</source>
        <translation>Met --stitch het panorama ook als project in &lt;file&gt; opslaan (*.lumivane).</translation>
    </message>
    <message>
        <source>Draw the panorama of the project &lt;file&gt; without opening a window; the photos are not aligned again.</source>
        <translation>Het panorama van project &lt;file&gt; tekenen zonder venster; de foto&apos;s worden niet opnieuw uitgelijnd.</translation>
    </message>
    <message>
        <source>With --project, turn the panorama&apos;s view to &lt;degrees&gt; right (negative: left).</source>
        <translation>Met --project de kijkrichting van het panorama &lt;degrees&gt; naar rechts draaien (negatief: naar links).</translation>
    </message>
    <message>
        <source>degrees</source>
        <translation>graden</translation>
    </message>
    <message>
        <source>With --project, tilt the view to &lt;degrees&gt; up (negative: down).</source>
        <translation>Met --project de kijkrichting &lt;degrees&gt; omhoog kantelen (negatief: omlaag).</translation>
    </message>
    <message>
        <source>With --project, roll the view &lt;degrees&gt; clockwise (negative: anticlockwise).</source>
        <translation>Met --project het beeld &lt;degrees&gt; met de klok mee kantelen (negatief: tegen de klok in).</translation>
    </message>
    <message>
        <source>Photos to list in the window, or to stitch with --stitch; or a project (*.lumivane) to open in the window.</source>
        <translation>Foto&apos;s voor de lijst in het venster, of om samen te voegen met --stitch; of een project (*.lumivane) om in het venster te openen.</translation>
    </message>
    <message>
        <source>Unknown surface %1: use plane, cylindrical, spherical, fisheye, stereographic, mercator or panini.</source>
        <translation>Onbekend vlak %1: gebruik plane, cylindrical, spherical, fisheye, stereographic, mercator of panini.</translation>
    </message>
    <message>
        <source>--project needs the file to write: -o FILE.</source>
        <translation>--project heeft het te schrijven bestand nodig: -o BESTAND.</translation>
    </message>
    <message>
        <source>--%1 needs an angle in degrees, not %2.</source>
        <translation>--%1 heeft een hoek in graden nodig, niet %2.</translation>
    </message>
    <message>
        <source>--project draws the photos its project names: name no photos with it.</source>
        <translation>--project tekent de foto&apos;s die het project noemt: geef er geen foto&apos;s bij op.</translation>
    </message>
    <message>
        <source>Write the panorama to &lt;file&gt;; its extension names the format (jpg, png, tif or bmp). A file that exists is not replaced without --force, and never one of the photos. With --detect, the folder to write the panoramas into.</source>
        <translation>Het panorama naar &lt;bestand&gt; schrijven; de extensie bepaalt het formaat (jpg, png, tif of bmp). Een bestaand bestand wordt alleen met --force vervangen, een van de foto&apos;s nooit. Met --detect de map waarin de panorama&apos;s worden geschreven.</translation>
    </message>
    <message>
        <source>Replace output files that exist already (the panorama, the project, or with --detect the panoramas). A photo being read, a link, a folder or anything else but a plain file is never replaced.</source>
        <translation>Uitvoerbestanden die al bestaan vervangen (het panorama, het project, of met --detect de panorama&apos;s). Een foto die wordt gelezen, een koppeling, een map of iets anders dan een gewoon bestand wordt nooit vervangen.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Images</source>
        <translation>Afbeeldingen toevoegen</translation>
    </message>
    <message>
        <source>Add images</source>
        <translation>Afbeeldingen toevoegen</translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation>Geselecteerde afbeelding verwijderen</translation>
    </message>
    <message>
        <source>Remove selected file from the list</source>
        <translation>Geselecteerd bestand uit de lijst verwijderen</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Lijst wissen</translation>
    </message>
    <message>
        <source>Remove all files from the list</source>
        <translation>Alle bestanden uit de lijst verwijderen</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Opslaan als...</translation>
    </message>
    <message>
        <source>Save the image under a new name</source>
        <translation>Afbeelding onder een nieuwe naam opslaan</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>De toepassing afsluiten</translation>
    </message>
    <message>
        <source>Stitch</source>
        <translation>Samenvoegen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Bijsnijden</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Inzoomen</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Normale weergave</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Uitzoomen</translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation>Aan venster aanpassen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>Informatie over de toepassing weergeven</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Show the application&apos;s Help</source>
        <translation>De help van de toepassing weergeven</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Beeld</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Afbeeldingen</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Gereed</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Afbeelding openen</translation>
    </message>
    <message>
        <source>Cannot read file %1.</source>
        <translation>Kan bestand %1 niet lezen.</translation>
    </message>
    <message>
        <source>Stitching...</source>
        <translation>Bezig met samenvoegen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough key points.</source>
        <translation>Kan niet samenvoegen, niet genoeg sleutelpunten.</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough memory for a panorama this large.</source>
        <translation>Kan niet samenvoegen, niet genoeg geheugen voor zo&apos;n groot panorama.</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough free disk space for a panorama this large: it needs %1 in %2.</source>
        <translation>Kan niet samenvoegen, niet genoeg vrije schijfruimte voor zo&apos;n groot panorama: het heeft %1 nodig in %2.</translation>
    </message>
    <message>
        <source>Cannot stitch, the panorama is too large.</source>
        <translation>Kan niet samenvoegen, het panorama is te groot.</translation>
    </message>
    <message>
        <source>Cannot stitch, matching this many photos at once would need about %L1 MB of memory, more than the %L2 MB free. Stitch them in smaller sets.</source>
        <translation>Kan niet samenvoegen, zoveel foto&apos;s tegelijk koppelen zou ongeveer %L1 MB geheugen vragen, meer dan de %L2 MB die vrij is. Voeg ze in kleinere sets samen.</translation>
    </message>
    <message>
        <source>Cannot stitch, the stitching library failed: %1</source>
        <translation>Kan niet samenvoegen, fout in de samenvoegbibliotheek: %1</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Opslaan als</translation>
    </message>
    <message>
        <source>Cannot write file %1.</source>
        <translation>Kan bestand %1 niet opslaan.</translation>
    </message>
    <message>
        <source>File saved</source>
        <translation>Bestand opgeslagen</translation>
    </message>
    <message>
        <source>The image has been modified.
Do you want to save your changes?</source>
        <translation>De afbeelding is gewijzigd.
Wilt u de wijzigingen opslaan?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nee</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 pixels</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>%n foto</numerusform>
            <numerusform>%n foto&apos;s</numerusform>
        </translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Stop Loading</source>
        <translation>Laden stoppen</translation>
    </message>
    <message>
        <source>Stop adding photos; those already listed stay</source>
        <translation>Stoppen met foto&apos;s toevoegen; de foto&apos;s die al in de lijst staan blijven</translation>
    </message>
    <message>
        <source>Loading photos: %1 of %2</source>
        <translation>Foto&apos;s laden: %1 van %2</translation>
    </message>
    <message>
        <source>Loading stopped</source>
        <translation>Laden gestopt</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Bezig met annuleren...</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>Kenmerken zoeken (%1 van %2)</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>Foto&apos;s vergelijken (paar %1 van %2)</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>Foto&apos;s koppelen (paar %1 van %2)</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>Camera&apos;s schatten</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>Naden zoeken</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>Overvloeien (%1 van %2)</translation>
    </message>
    <message>
        <source>Stitched %1 of %2 photos.</source>
        <translation>%1 van %2 foto&apos;s samengevoegd.</translation>
    </message>
    <message>
        <source>The crop starts on the whole panorama: the filled area would keep less than half of it.</source>
        <translation>Het bijsnijden begint bij het hele panorama: het gevulde gebied zou er minder dan de helft van behouden.</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps none of the others</source>
        <translation>Niet in het panorama: overlapt met geen van de andere</translation>
    </message>
    <message>
        <source>Not in the panorama: it is too small to match (less than %1 pixels on a side)</source>
        <translation>Niet in het panorama: te klein om te vergelijken (minder dan %1 pixels aan een zijde)</translation>
    </message>
    <message>
        <source>Not in the panorama: it holds too little texture to match (sky, water or a plain wall)</source>
        <translation>Niet in het panorama: te weinig structuur om te vergelijken (lucht, water of een vlakke muur)</translation>
    </message>
    <message>
        <source>Not in the panorama: the overlap found with the others is too small to place it</source>
        <translation>Niet in het panorama: de gevonden overlap met de andere is te klein om de foto te plaatsen</translation>
    </message>
    <message>
        <source>Not in the panorama: it matched another photo, but the matches do not fit a turn of the camera</source>
        <translation>Niet in het panorama: de foto komt overeen met een andere, maar de overeenkomsten passen bij geen draaiing van de camera</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps only photos that are left out too</source>
        <translation>Niet in het panorama: de foto overlapt alleen foto's die ook weggelaten zijn</translation>
    </message>
    <message>
        <source>A panorama is being stitched.
Do you want to cancel it and close?</source>
        <translation>Er wordt een panorama samengevoegd.
Wilt u dit annuleren en afsluiten?</translation>
    </message>
    <message>
        <source>The settings will not be saved: %1 is locked or cannot be read.</source>
        <translation>De instellingen worden niet opgeslagen: %1 is vergrendeld of niet leesbaar.</translation>
    </message>
    <message>
        <source>The help page is not installed.</source>
        <translation>De helppagina is niet geïnstalleerd.</translation>
    </message>
    <message>
        <source>Untitled panorama</source>
        <translation>Naamloos panorama</translation>
    </message>
    <message>
        <source>The panorama has not been saved.
Do you want to save it?</source>
        <translation>Het panorama is nog niet opgeslagen.
Wilt u het opslaan?</translation>
    </message>
    <message>
        <source>%1 × %2 of %3 × %4 pixels</source>
        <translation>%1 × %2 van %3 × %4 pixels</translation>
    </message>
    <message>
        <source>Lumivane projects (*.%1)</source>
        <translation>Lumivane-projecten (*.%1)</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Project opslaan</translation>
    </message>
    <message>
        <source>Project saved</source>
        <translation>Project opgeslagen</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Project openen</translation>
    </message>
    <message>
        <source>Opening project...</source>
        <translation>Project wordt geopend...</translation>
    </message>
    <message>
        <source>Not in the panorama the project was saved with</source>
        <translation>Niet in het panorama waarmee het project is opgeslagen</translation>
    </message>
    <message>
        <source>Opened project %1.</source>
        <translation>Project %1 geopend.</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>Project openen...</translation>
    </message>
    <message>
        <source>Open a saved project and draw its panorama</source>
        <translation>Een opgeslagen project openen en het panorama ervan tekenen</translation>
    </message>
    <message>
        <source>Save Project...</source>
        <translation>Project opslaan...</translation>
    </message>
    <message>
        <source>Save the panorama&apos;s alignment, photos and frame as a project</source>
        <translation>De uitlijning, foto's en het kader van het panorama als project opslaan</translation>
    </message>
    <message>
        <source>Adjust Panorama</source>
        <translation>Panorama aanpassen</translation>
    </message>
    <message>
        <source>Turn, level, re-centre or re-project the panorama</source>
        <translation>Het panorama draaien, waterpas zetten, opnieuw centreren of opnieuw projecteren</translation>
    </message>
    <message>
        <source>Undo Adjustment</source>
        <translation>Aanpassing ongedaan maken</translation>
    </message>
    <message>
        <source>Take back the last applied adjustment</source>
        <translation>De laatst toegepaste aanpassing terugnemen</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Aanpassen</translation>
    </message>
    <message>
        <source>Preparing the preview...</source>
        <translation>Voorbeeld wordt voorbereid...</translation>
    </message>
    <message>
        <source>Applying the adjustment...</source>
        <translation>Aanpassing wordt toegepast...</translation>
    </message>
    <message>
        <source>Drag to re-centre, Shift+drag or right-drag to roll</source>
        <translation>Slepen centreert opnieuw, Shift+slepen of slepen met de rechterknop rolt</translation>
    </message>
    <message>
        <source>About %1 × %2 pixels when applied</source>
        <translation>Ongeveer %1 × %2 pixels na toepassen</translation>
    </message>
    <message>
        <source>Redo Adjustment</source>
        <translation>Aanpassing opnieuw uitvoeren</translation>
    </message>
    <message>
        <source>Apply again the adjustment last taken back</source>
        <translation>De laatst teruggenomen aanpassing opnieuw toepassen</translation>
    </message>
    <message>
        <source>Left out as copies of other photos in the list: %1.</source>
        <translation>Weggelaten als kopieën van andere foto&apos;s in de lijst: %1.</translation>
    </message>
    <message>
        <source>Not in the panorama again: a copy of photo %1 in the list (%2)</source>
        <translation>Niet nogmaals in het panorama: een kopie van foto %1 in de lijst (%2)</translation>
    </message>
    <message>
        <source>Cannot stitch, the photos are copies of one another: a panorama needs two different photos.</source>
        <translation>Kan niet samenvoegen, de foto&apos;s zijn kopieën van elkaar: een panorama heeft twee verschillende foto&apos;s nodig.</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Map toevoegen...</translation>
    </message>
    <message>
        <source>Add every photo of a folder and find the panoramas among them</source>
        <translation>Alle foto&apos;s van een map toevoegen en de panorama&apos;s ertussen vinden</translation>
    </message>
    <message>
        <source>Group into Panoramas</source>
        <translation>Groeperen in panorama&apos;s</translation>
    </message>
    <message>
        <source>Show the photos grouped into the panoramas found among them</source>
        <translation>De foto&apos;s gegroepeerd tonen in de panorama&apos;s die ertussen zijn gevonden</translation>
    </message>
    <message>
        <source>Merge Panoramas</source>
        <translation>Panorama&apos;s samenvoegen tot één</translation>
    </message>
    <message>
        <source>Make one panorama of the selected photos and the panoramas they are in</source>
        <translation>Eén panorama maken van de geselecteerde foto&apos;s en de panorama&apos;s waarin ze staan</translation>
    </message>
    <message>
        <source>Split Panorama</source>
        <translation>Panorama splitsen</translation>
    </message>
    <message>
        <source>Make the current photo and those after it in its panorama a panorama of their own</source>
        <translation>Van de huidige foto en de foto&apos;s erna in het panorama een eigen panorama maken</translation>
    </message>
    <message>
        <source>Stitch All...</source>
        <translation>Alles samenvoegen...</translation>
    </message>
    <message>
        <source>Stitch every panorama of the list and save each in a folder</source>
        <translation>Elk panorama van de lijst samenvoegen en elk in een map opslaan</translation>
    </message>
    <message>
        <source>Stop Finding Panoramas</source>
        <translation>Panorama&apos;s zoeken stoppen</translation>
    </message>
    <message>
        <source>Stop grouping the photos; they stay in the list</source>
        <translation>Stoppen met groeperen; de foto&apos;s blijven in de lijst</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Map toevoegen</translation>
    </message>
    <message>
        <source>No photos in %1.</source>
        <translation>Geen foto&apos;s in %1.</translation>
    </message>
    <message>
        <source>Finding panoramas: reading %1 of %2 photos</source>
        <translation>Panorama&apos;s zoeken: foto %1 van %2 lezen</translation>
    </message>
    <message>
        <source>Finding panoramas: comparing %1 of %2 pairs</source>
        <translation>Panorama&apos;s zoeken: paar %1 van %2 vergelijken</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s).</source>
        <translation>
            <numerusform>%n panorama gevonden.</numerusform>
            <numerusform>%n panorama&apos;s gevonden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Finding panoramas stopped</source>
        <translation>Panorama&apos;s zoeken gestopt</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>photos, panoramas</comment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n panorama(s)</source>
        <translation>
            <numerusform>%n panorama</numerusform>
            <numerusform>%n panorama&apos;s</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write into the folder %1.</source>
        <translation>Kan niet in de map %1 schrijven.</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>Panorama %1 van %2</translation>
    </message>
    <message>
        <source>Panorama %1 (%2): %3</source>
        <translation>Panorama %1 (%2): %3</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %1 of %n panorama(s) to %2.</source>
        <translation>
            <numerusform>%1 van %n panorama naar %2 geschreven.</numerusform>
            <numerusform>%1 van %n panorama&apos;s naar %2 geschreven.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stitch All was cancelled.</source>
        <translation>Alles samenvoegen is geannuleerd.</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n panorama(s).</source>
        <translation>
            <numerusform>%n panorama geschreven.</numerusform>
            <numerusform>%n panorama&apos;s geschreven.</numerusform>
        </translation>
    </message>
    <message>
        <source>A JPEG file holds at most %1 pixels on a side, and this panorama is %2 × %3 pixels. Save it as TIFF instead.</source>
        <translation>Een JPEG-bestand bevat hoogstens %1 pixels per zijde, en dit panorama is %2 × %3 pixels. Sla het in plaats daarvan op als TIFF.</translation>
    </message>
    <message>
        <source>This panorama is too large to save as %1 (%2 × %3 pixels). Save it as TIFF instead.</source>
        <translation>Dit panorama is te groot om als %1 op te slaan (%2 × %3 pixels). Sla het in plaats daarvan op als TIFF.</translation>
    </message>
    <message>
        <source>Saving %1...</source>
        <translation>%1 wordt opgeslagen...</translation>
    </message>
    <message>
        <source>This panorama is too large for the clipboard (%1 × %2 pixels). Crop it, or save it as a file.</source>
        <translation>Dit panorama is te groot voor het klembord (%1 × %2 pixels). Snijd het bij of sla het op als bestand.</translation>
    </message>
</context>
<context>
    <name>PhotoListDelegate</name>
    <message>
        <source>Not in the panorama</source>
        <translation>Niet in het panorama</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>Cannot open %1: it is not a Lumivane project.</source>
        <translation>Kan %1 niet openen: het is geen Lumivane-project.</translation>
    </message>
    <message>
        <source>Cannot open %1: it was saved by a newer version of Lumivane.</source>
        <translation>Kan %1 niet openen: het is opgeslagen door een nieuwere versie van Lumivane.</translation>
    </message>
    <message>
        <source>Cannot open %1: the project is damaged.</source>
        <translation>Kan %1 niet openen: het project is beschadigd.</translation>
    </message>
</context>
<context>
    <name>QualityDlg</name>
    <message>
        <source>Quality</source>
        <translation>Kwaliteit</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>StitcherDlg</name>
    <message>
        <source>Stitcher Properties</source>
        <translation>Eigenschappen voor samenvoegen</translation>
    </message>
    <message>
        <source>Warp surface</source>
        <translation>Projectievlak</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Vlak</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>Cilindervormig</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>Bolvormig</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>Visoog</translation>
    </message>
    <message>
        <source>Stereographic</source>
        <translation>Stereografisch</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Crop to the filled area</source>
        <translation>Bijsnijden tot het gevulde gebied</translation>
    </message>
</context>
<context>
    <name>StitchClock</name>
    <message>
        <source>Elapsed %1</source>
        <translation>Verstreken: %1</translation>
    </message>
    <message>
        <source>%1, about %2 left</source>
        <translation>%1, nog ongeveer %2</translation>
    </message>
</context>
<context>
    <name>OutputGuard</name>
    <message>
        <source>Will not write to %1: it is a symbolic link.</source>
        <translation>Er wordt niet naar %1 geschreven: het is een symbolische koppeling.</translation>
    </message>
    <message>
        <source>Will not write to %1: it is a folder.</source>
        <translation>Er wordt niet naar %1 geschreven: het is een map.</translation>
    </message>
    <message>
        <source>Will not write to %1: it is not a plain file.</source>
        <translation>Er wordt niet naar %1 geschreven: het is geen gewoon bestand.</translation>
    </message>
    <message>
        <source>Will not write over %1: it exists already (--force replaces it).</source>
        <translation>%1 wordt niet overschreven: het bestaat al (--force vervangt het).</translation>
    </message>
    <message>
        <source>Will not write over %1: it is one of the panorama&apos;s photos.</source>
        <translation>%1 wordt niet overschreven: het is een van de foto&apos;s van het panorama.</translation>
    </message>
    <message>
        <source>Will not write over %1: it is the project the panorama is drawn from.</source>
        <translation>%1 wordt niet overschreven: het is het project waaruit het panorama wordt getekend.</translation>
    </message>
    <message>
        <source>Will not write over %1: the panorama is written there.</source>
        <translation>%1 wordt niet overschreven: daar wordt het panorama naartoe geschreven.</translation>
    </message>
    <message>
        <source>Will not write over %1: another panorama is written there.</source>
        <translation>%1 wordt niet overschreven: daar wordt een ander panorama naartoe geschreven.</translation>
    </message>
</context>
<context>
    <name>ImageListWidget</name>
    <message numerus="yes">
        <source>Not in a panorama: %n photo(s)</source>
        <translation>
            <numerusform>Niet in een panorama: %n foto</numerusform>
            <numerusform>Niet in een panorama: %n foto&apos;s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Not grouped yet: %n photo(s)</source>
        <translation>
            <numerusform>Nog niet gegroepeerd: %n foto</numerusform>
            <numerusform>Nog niet gegroepeerd: %n foto&apos;s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Panorama %1: %n photo(s)</source>
        <translation>
            <numerusform>Panorama %1: %n foto</numerusform>
            <numerusform>Panorama %1: %n foto&apos;s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StitchAllDlg</name>
    <message>
        <source>Browse...</source>
        <translation>Bladeren...</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formaat</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Stitch All</source>
        <translation>Alles samenvoegen</translation>
    </message>
    <message numerus="yes">
        <source>Stitch %n panorama(s) one after another and save each in this folder, named after its first photo.</source>
        <translation>
            <numerusform>%n panorama samenvoegen en in deze map opslaan, genoemd naar de eerste foto.</numerusform>
            <numerusform>%n panorama&apos;s na elkaar samenvoegen en elk in deze map opslaan, genoemd naar de eerste foto.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save the Panoramas In</source>
        <translation>Panorama&apos;s opslaan in</translation>
    </message>
</context>
</TS>
