#!/usr/bin/env python3
# Reads back a workbook written by a grid's export: prints the number of sheets, then the number
# of rows of the first sheet, then its first and last rows as tab-separated cells.
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"

with zipfile.ZipFile(sys.argv[1]) as classeur:
    feuilles = [n for n in classeur.namelist() if n.startswith("xl/worksheets/sheet")]
    partages = []
    if "xl/sharedStrings.xml" in classeur.namelist():
        for si in ET.parse(classeur.open("xl/sharedStrings.xml")).getroot().iter(NS + "si"):
            partages.append("".join(t.text or "" for t in si.iter(NS + "t")))
    lignes = 0
    premiere = derniere = None
    for _, element in ET.iterparse(classeur.open("xl/worksheets/sheet1.xml")):
        if element.tag != NS + "row":
            continue
        cellules = []
        for c in element.iter(NS + "c"):
            if c.get("t") == "s":
                cellules.append(partages[int(c.find(NS + "v").text)])
            else:
                cellules.append("".join(t.text or "" for t in c.iter(NS + "t")) or (c.findtext(NS + "v") or ""))
        lignes += 1
        if premiere is None:
            premiere = cellules
        derniere = cellules
        element.clear()
    print(len(feuilles))
    print(lignes)
    print("\t".join(premiere or []))
    print("\t".join(derniere or []))
