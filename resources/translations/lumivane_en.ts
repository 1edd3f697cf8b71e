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
    <name>MainWindow</name>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
</context>
</TS>
