<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL" sourcelanguage="en">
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
        <source>Cannot stitch, the panorama is too large.</source>
        <translation>Kan niet samenvoegen, het panorama is te groot.</translation>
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
</context>
</TS>
