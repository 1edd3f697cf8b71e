<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BatchDetector</name>
    <message numerus="yes">
        <source>Found %n panorama(s)</source>
        <translation>
            <numerusform>Found %n panorama</numerusform>
            <numerusform>Found %n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No panorama in %1: no two of its %n photo(s) overlap as a panorama&apos;s do.</source>
        <translation>
            <numerusform>No panorama in %1: its %n photo is no panorama.</numerusform>
            <numerusform>No panorama in %1: no two of its %n photos overlap as a panorama&apos;s do.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Looking for panoramas among %n photo(s)</source>
        <translation>
            <numerusform>Looking for panoramas among %n photo</numerusform>
            <numerusform>Looking for panoramas among %n photos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ColourProfile</name>
    <message numerus="yes">
        <source>The colour profiles of %n photos cannot be used: their colours are taken as sRGB.</source>
        <translation>
            <numerusform>The colour profile of %n photo cannot be used: its colours are taken as sRGB.</numerusform>
            <numerusform>The colour profiles of %n photos cannot be used: their colours are taken as sRGB.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s).</source>
        <translation>
            <numerusform>Found %n panorama.</numerusform>
            <numerusform>Found %n panoramas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n panorama(s)</source>
        <translation>
            <numerusform>%n panorama</numerusform>
            <numerusform>%n panoramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Wrote %1 of %n panorama(s) to %2.</source>
        <translation>
            <numerusform>Wrote %1 of %n panorama to %2.</numerusform>
            <numerusform>Wrote %1 of %n panoramas to %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n panorama(s).</source>
        <translation>
            <numerusform>Wrote %n panorama.</numerusform>
            <numerusform>Wrote %n panoramas.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImageListWidget</name>
    <message numerus="yes">
        <source>Not in a panorama: %n photo(s)</source>
        <translation>
            <numerusform>Not in a panorama: %n photo</numerusform>
            <numerusform>Not in a panorama: %n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Not grouped yet: %n photo(s)</source>
        <translation>
            <numerusform>Not grouped yet: %n photo</numerusform>
            <numerusform>Not grouped yet: %n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Panorama %1: %n photo(s)</source>
        <translation>
            <numerusform>Panorama %1: %n photo</numerusform>
            <numerusform>Panorama %1: %n photos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StitchAllDlg</name>
    <message numerus="yes">
        <source>Stitch %n panorama(s) one after another and save each in this folder, named after its first photo.</source>
        <translation>
            <numerusform>Stitch %n panorama and save it in this folder, named after its first photo.</numerusform>
            <numerusform>Stitch %n panoramas one after another and save each in this folder, named after its first photo.</numerusform>
        </translation>
    </message>
</context>
</TS>
