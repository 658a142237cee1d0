#!/usr/bin/env python3
"""Writes a macro-enabled workbook (.xlsm) whose VBA project holds one standard module.

    ClasseurVBA.py FICHIER MODULE_SOURCE [THISWORKBOOK_SOURCE]

The workbook has one sheet "Feuil1" with "Compte" in A1. The VBA project (xl/vbaProject.bin) is a
compound file holding the project's "dir" stream and the module's source, compressed as VBA
stores them (literal tokens only), with no compiled code: the program that opens it reads the
source. The module is named Module1; the workbook's own module ThisWorkbook (its events, such as
Workbook_Open) is added when its source is given.
"""

import struct
import sys
import zipfile

FIN = 0xFFFFFFFE
LIBRE = 0xFFFFFFFF
SECTEUR_FAT = 0xFFFFFFFD
AUCUN = 0xFFFFFFFF


def compresser(donnees):
    """The VBA compression of the data, every token a literal."""
    sortie = bytearray([0x01])
    for debut in range(0, max(len(donnees), 1), 4096):
        morceau = donnees[debut:debut + 4096]
        corps = bytearray()
        for i in range(0, len(morceau), 8):
            corps.append(0)
            corps += morceau[i:i + 8]
        # Header: size - 3 on 12 bits, signature 0b011, compressed flag.
        sortie += struct.pack("<H", (len(corps) + 2 - 3) | 0x3000 | 0x8000)
        sortie += corps
    return bytes(sortie)


def enregistrement(ident, donnees):
    return struct.pack("<HI", ident, len(donnees)) + donnees


def enregistrements_module(module, document):
    nom = module.encode("cp1252")
    unicode = module.encode("utf-16-le")
    d = bytearray()
    d += enregistrement(0x0019, nom)
    d += enregistrement(0x0047, unicode)
    d += enregistrement(0x001A, nom) + enregistrement(0x0032, unicode)
    d += enregistrement(0x001C, b"") + enregistrement(0x0048, b"")
    d += enregistrement(0x0031, struct.pack("<I", 0))
    d += enregistrement(0x001E, struct.pack("<I", 0))
    d += enregistrement(0x002C, struct.pack("<H", 0xFFFF))
    d += enregistrement(0x0022 if document else 0x0021, b"")
    d += enregistrement(0x002B, b"")
    return bytes(d)


def flux_dir(modules):
    d = bytearray()
    d += enregistrement(0x0001, struct.pack("<I", 1))
    d += enregistrement(0x0002, struct.pack("<I", 0x409))
    d += enregistrement(0x0014, struct.pack("<I", 0x409))
    d += enregistrement(0x0003, struct.pack("<H", 1252))
    d += enregistrement(0x0004, b"VBAProject")
    d += enregistrement(0x0005, b"") + enregistrement(0x0040, b"")
    d += enregistrement(0x0006, b"") + enregistrement(0x003D, b"")
    d += enregistrement(0x0007, struct.pack("<I", 0))
    d += enregistrement(0x0008, struct.pack("<I", 0))
    d += struct.pack("<HIIH", 0x0009, 4, 1, 0)
    d += enregistrement(0x000C, b"") + enregistrement(0x003C, b"")
    d += enregistrement(0x000F, struct.pack("<H", len(modules)))
    d += enregistrement(0x0013, struct.pack("<H", 0xFFFF))
    for module, document in modules:
        d += enregistrements_module(module, document)
    d += enregistrement(0x0010, b"")
    return compresser(bytes(d))


def cle(nom):
    return (len(nom), nom.upper())


def fichier_compose(arbre):
    """A compound file (version 3) of the storages and streams of arbre: {name: bytes or dict}.
    Every stream is below 4096 bytes and lives in the mini stream."""
    entrees = []  # [name, type, children, data]

    def ajouter(nom, contenu):
        index = len(entrees)
        if isinstance(contenu, dict):
            entrees.append([nom, 1, [], b""])
            enfants = [ajouter(n, c) for n, c in sorted(contenu.items(), key=lambda e: cle(e[0]))]
            entrees[index][2] = enfants
        else:
            entrees.append([nom, 2, [], contenu])
        return index

    racine = ajouter("Root Entry", arbre)
    entrees[racine][1] = 5
    # The mini stream: each stream on whole 64-byte sectors.
    mini = bytearray()
    minifat = []
    debuts = {}
    for i, (nom, genre, enfants, donnees) in enumerate(entrees):
        if genre != 2:
            continue
        if not donnees:
            debuts[i] = FIN
            continue
        nb = (len(donnees) + 63) // 64
        premier = len(mini) // 64
        debuts[i] = premier
        mini += donnees + b"\0" * (nb * 64 - len(donnees))
        minifat += [premier + k + 1 for k in range(nb - 1)] + [FIN]
    secteurs_mini = (len(mini) + 511) // 512
    mini += b"\0" * (secteurs_mini * 512 - len(mini))
    octets_minifat = b"".join(struct.pack("<I", v) for v in minifat)
    secteurs_minifat = (len(octets_minifat) + 511) // 512
    octets_minifat += struct.pack("<I", LIBRE) * ((secteurs_minifat * 512 - len(octets_minifat)) // 4)
    secteurs_dir = (len(entrees) * 128 + 511) // 512
    # Sectors: FAT (one), directory, mini FAT, mini stream.
    debut_dir = 1
    debut_minifat = debut_dir + secteurs_dir
    debut_mini = debut_minifat + secteurs_minifat
    total = debut_mini + secteurs_mini
    fat = [SECTEUR_FAT]

    def chaine(debut, nb):
        return [debut + k + 1 for k in range(nb - 1)] + [FIN]

    fat += chaine(debut_dir, secteurs_dir) + chaine(debut_minifat, secteurs_minifat) + chaine(debut_mini, secteurs_mini)
    assert len(fat) == total <= 128
    fat += [LIBRE] * (128 - len(fat))
    octets_fat = b"".join(struct.pack("<I", v) for v in fat)

    repertoire = bytearray()
    for i, (nom, genre, enfants, donnees) in enumerate(entrees):
        nom16 = nom.encode("utf-16-le") + b"\0\0"
        # Siblings as a chain to the right, in the order of the comparison: a valid search tree.
        droite = AUCUN
        for parent in entrees:
            if i in parent[2]:
                position = parent[2].index(i)
                droite = parent[2][position + 1] if position + 1 < len(parent[2]) else AUCUN
        enfant = enfants[0] if enfants else AUCUN
        if genre == 5:
            debut, taille = (debut_mini, len(mini)) if mini else (FIN, 0)
        elif genre == 2:
            debut, taille = debuts[i], len(donnees)
        else:
            debut, taille = 0, 0
        repertoire += nom16 + b"\0" * (64 - len(nom16))
        repertoire += struct.pack("<HBBIII", len(nom16), genre, 1, AUCUN, droite, enfant)
        repertoire += b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16
        repertoire += struct.pack("<IQ", debut, taille)
    repertoire += b"\0" * (secteurs_dir * 512 - len(repertoire))
    for k in range(len(entrees), secteurs_dir * 4):
        repertoire[k * 128 + 68:k * 128 + 80] = struct.pack("<III", AUCUN, AUCUN, AUCUN)

    entete = bytearray(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16)
    entete += struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6)
    entete += b"\0" * 6
    entete += struct.pack("<IIIIIIIII", 0, 1, debut_dir, 0, 4096, debut_minifat if secteurs_minifat else FIN,
                          secteurs_minifat, FIN, 0)
    entete += struct.pack("<I", 0) + struct.pack("<I", LIBRE) * 108
    assert len(entete) == 512
    return bytes(entete) + octets_fat + bytes(repertoire) + octets_minifat + bytes(mini)


def source_module(module, source):
    return ('Attribute VB_Name = "%s"\r\n' % module + source.replace("\r\n", "\n").replace("\n", "\r\n")).encode("cp1252")


def projet(source, classeur):
    """The VBA project: Module1 of source; the workbook's document module ThisWorkbook of classeur
    when given."""
    modules = [("Module1", False)] + ([("ThisWorkbook", True)] if classeur is not None else [])
    lignes = ['ID="{00000000-0000-0000-0000-000000000000}"']
    lignes += ["Document=ThisWorkbook/&H00000000"] if classeur is not None else []
    lignes += ["Module=Module1", 'Name="VBAProject"', 'HelpContextID="0"', 'VersionCompatible32="393222000"', "",
               "[Host Extender Info]", "&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000", ""]
    wm = b"".join(m.encode("cp1252") + b"\0" + m.encode("utf-16-le") + b"\0\0" for m, _ in modules) + b"\0\0"
    vba = {"dir": flux_dir(modules), "Module1": compresser(source_module("Module1", source)),
           "_VBA_PROJECT": b"\xCC\x61\xFF\xFF\x00\x00\x00"}
    if classeur is not None:
        vba["ThisWorkbook"] = compresser(source_module("ThisWorkbook", classeur))
    return fichier_compose({"VBA": vba, "PROJECT": "\r\n".join(lignes).encode("cp1252"), "PROJECTwm": wm})


PARTIES = {
    "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.ms-excel.sheet.macroEnabled.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '</Types>',
    "_rels/.rels": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
    'Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<workbookPr codeName="ThisWorkbook"/><sheets><sheet name="Feuil1" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
    'Target="worksheets/sheet1.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.microsoft.com/office/2006/relationships/vbaProject" '
    'Target="vbaProject.bin"/></Relationships>',
    "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
    '<row r="1"><c r="A1" t="inlineStr"><is><t>Compte</t></is></c></row></sheetData></worksheet>',
}


def main():
    cible, source = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        code = f.read()
    classeur = None
    if len(sys.argv) > 3:
        with open(sys.argv[3], encoding="utf-8") as f:
            classeur = f.read()
    with zipfile.ZipFile(cible, "w", zipfile.ZIP_DEFLATED) as archive:
        for nom, contenu in PARTIES.items():
            archive.writestr(nom, contenu)
        archive.writestr("xl/vbaProject.bin", projet(code, classeur))


if __name__ == "__main__":
    main()
